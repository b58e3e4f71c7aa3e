// The scan of the selected precedents for placeholders without a value.

#include "ui/documents/model/NewDocumentViewModel.h"

#include "engine/DocumentEngineError.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "ui/documents/model/MissingFieldEnrichment.h"
#include "ui/documents/model/PrecedentPaths.h"

#include <QFuture>

using Step = NewDocumentState::WizardStep;
using Phase = NewDocumentState::ProcessingPhase;

// Starts the scan and returns; finishScan() takes the result on this object's context. The
// processing flag set here is cleared there, on every path.
QFuture<void> NewDocumentViewModel::scanForMissingFields()
{
    // A second scan would replace the stored cancellation token, and cancelEngineWork() could then
    // no longer reach the first run.
    if (isProcessing())
        return QtFuture::makeReadyFuture();
    m_state.setProcessing(true);
    m_state.setErrorMessage(std::nullopt);
    // Cleared with the message, so retryAfterFailure() cannot repeat a failure from before this
    // scan.
    m_state.setEngineFailure(std::nullopt);
    Logger::shared().info(QStringLiteral("Scanning ") + QString::number(m_state.selectedPrecedents().size())
                          + QStringLiteral(" precedents for missing fields"));

    // The engine sees the selection in path order, whatever order the set holds it in.
    const QStringList paths = PrecedentPaths::sortedByCodePoint(m_state.selectedPrecedents().values());
    // The state and the engine get the same token, which is how cancelEngineWork() stops this very
    // run.
    const CancellationToken cancellation;
    m_state.setEngineCancellation(cancellation);
    return chainOnContext(this, m_services.engine.scanDocuments(m_state.matterContext(), paths, cancellation),
                          [this](const DocumentEngine::Result<ScanResponse> &result) { return finishScan(result); });
}

QFuture<void> NewDocumentViewModel::finishScan(const DocumentEngine::Result<ScanResponse> &result)
{
    // Done before the outcome is examined, so canCancelEngineWork() turns false whether the scan
    // succeeded, failed or was cancelled.
    m_state.setEngineCancellation(std::nullopt);
    if (!result) {
        const DocumentEngineError *engineError = result.error().engineError();
        // A failure that carries no engine error gives a null pointer here and is reported like
        // any other failure; only a cancellation stays off the banner.
        if (engineError && engineError->kind() == DocumentEngineError::Kind::Cancelled) {
            Logger::shared().info(QStringLiteral("Scan cancelled by user"));
        } else {
            Logger::shared().error(QStringLiteral("Failed to scan documents: ") + result.error().description());
            m_state.handleEngineError(result.error(), Phase::scanning, QStringLiteral("scan documents"));
        }
        // Failure and cancellation both return to the selection, which is left intact for another
        // attempt.
        m_state.setCurrentStep(Step::selectPrecedents);
        m_state.setProcessing(false);
        return QtFuture::makeReadyFuture();
    }

    m_state.setMissingFields(MissingFieldEnrichment::enrich(result->missingFields, m_state.resolvedTemplate(),
                                                            m_state.matterMetadata(), m_state.matterContext()));
    const qsizetype missing = m_state.missingFields().size();
    Logger::shared().info(QStringLiteral("Found ") + QString::number(missing) + QStringLiteral(" missing fields"));
    // With three fields missing, the preview opens unless skipPreview is set, in which case the
    // render goes ahead with them blank. With none missing, the render follows either way.
    if (missing > 0 && !m_state.skipPreview()) {
        Logger::shared().info(QString::number(missing) + QStringLiteral(" missing fields — going to preview"));
        // Built before the step changes, so the preview has its data by the time
        // currentStepChanged is emitted.
        m_preview.generatePreviewData();
        m_state.setCurrentStep(Step::previewDocuments);
        m_state.setProcessing(false);
        return QtFuture::makeReadyFuture();
    }
    // Checked again because a skipped preview also gets here with fields still missing.
    if (missing == 0)
        Logger::shared().info(QStringLiteral("No missing fields found, proceeding to render"));
    // The render run takes the wizard on from the rendering phase.
    m_state.setProcessingPhase(Phase::rendering);
    m_state.setProcessing(false);
    return renderDocuments();
}
