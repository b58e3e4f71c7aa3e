// The scan of the selected precedents for placeholders without a value.

#include "ui/documents/model/NewDocumentViewModel.h"

#include "engine/DocumentEngineError.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "ui/documents/model/MissingFieldEnrichment.h"
#include "ui/documents/model/PrecedentPaths.h"

#include <QFuture>

QFuture<void> NewDocumentViewModel::scanForMissingFields()
{
    if (isProcessing())
        return QtFuture::makeReadyFuture();
    setIsProcessing(true);
    setErrorMessage(std::nullopt);
    setEngineFailure(std::nullopt);
    Logger::shared().info(QStringLiteral("Scanning ") + QString::number(m_selectedPrecedents.size())
                          + QStringLiteral(" precedents for missing fields"));

    // The engine sees the selection in path order, whatever order the set holds it in.
    const QStringList paths = PrecedentPaths::sortedByCodePoint(m_selectedPrecedents.values());
    const CancellationToken cancellation;
    setEngineCancellation(cancellation);
    return chainOnContext(this, m_services.engine.scanDocuments(m_matterContext, paths, cancellation),
                          [this](const DocumentEngine::Result<ScanResponse> &result) { return finishScan(result); });
}

QFuture<void> NewDocumentViewModel::finishScan(const DocumentEngine::Result<ScanResponse> &result)
{
    setEngineCancellation(std::nullopt);
    if (!result) {
        const DocumentEngineError *engineError = result.error().engineError();
        if (engineError && engineError->kind() == DocumentEngineError::Kind::Cancelled) {
            Logger::shared().info(QStringLiteral("Scan cancelled by user"));
        } else {
            Logger::shared().error(QStringLiteral("Failed to scan documents: ") + result.error().description());
            handleEngineError(result.error(), ProcessingPhase::scanning, QStringLiteral("scan documents"));
        }
        setCurrentStep(WizardStep::selectPrecedents);
        setIsProcessing(false);
        return QtFuture::makeReadyFuture();
    }

    setMissingFields(
        MissingFieldEnrichment::enrich(result->missingFields, m_resolvedTemplate, m_matterMetadata, m_matterContext));
    const qsizetype missing = m_missingFields.size();
    Logger::shared().info(QStringLiteral("Found ") + QString::number(missing) + QStringLiteral(" missing fields"));
    if (missing > 0 && !m_skipPreview) {
        Logger::shared().info(QString::number(missing) + QStringLiteral(" missing fields — going to preview"));
        generatePreviewData();
        setCurrentStep(WizardStep::previewDocuments);
        setIsProcessing(false);
        return QtFuture::makeReadyFuture();
    }
    if (missing == 0)
        Logger::shared().info(QStringLiteral("No missing fields found, proceeding to render"));
    // The render run takes the wizard on from the rendering phase.
    setProcessingPhase(ProcessingPhase::rendering);
    setIsProcessing(false);
    return renderDocuments();
}
