// The scan of the selected precedents for placeholders without a value, and the rendering run:
// the selected precedents into the matter's "Working Documents", one engine run per precedent (per
// named beneficiary for a per-beneficiary precedent).

#include "ui/documents/model/ProcessingStepModel.h"

#include "engine/DocumentEngineError.h"
#include "foundation/concurrency/CancellationToken.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "ui/documents/model/DocumentRunParts.h"
#include "ui/documents/model/MissingFieldEnrichment.h"
#include "ui/documents/model/NewDocumentState.h"
#include "ui/documents/model/PerBeneficiaryContexts.h"
#include "ui/documents/model/PrecedentPaths.h"
#include "ui/documents/model/PreviewStepModel.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

using Step = NewDocumentState::WizardStep;
using Phase = NewDocumentState::ProcessingPhase;

namespace {

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

ProcessingStepModel::ProcessingStepModel(const Services &services, NewDocumentState &state, QObject *parent)
    : ViewModel(parent), m_services(services), m_state(state)
{ }

ProcessingStepModel::~ProcessingStepModel() = default;

// Keeps the shared processing flag and this model's busy flag in step. Both entry points refuse to
// start while the shared flag is set, so each path that ends a run has to come back here with
// false, or no later scan or render could begin.
void ProcessingStepModel::setRunning(bool running)
{
    m_state.setProcessing(running);
    setBusy(running);
}

// ---- The scan ----

QFuture<void> ProcessingStepModel::scanForMissingFields()
{
    // A call during a running scan or render changes nothing and gets a future that is already
    // finished, so a finished future does not prove that this call scanned anything.
    if (m_state.processing())
        return QtFuture::makeReadyFuture();
    setRunning(true);
    m_state.setErrorMessage(std::nullopt);
    m_state.setEngineFailure(std::nullopt);
    Logger::shared().info(QStringLiteral("Scanning ") + QString::number(m_state.selectedPrecedents().size())
                          + QStringLiteral(" precedents for missing fields"));

    // The engine sees the selection in path order, whatever order the set holds it in.
    const QStringList paths = PrecedentPaths::sortedByCodePoint(m_state.selectedPrecedents().values());
    // The same token goes to the shared state and to the engine, which lets code that holds only
    // the state cancel this scan. finishScan() takes it out of the state again.
    const CancellationToken cancellation;
    m_state.setEngineCancellation(cancellation);
    // finishScan() returns a future of its own, so the caller's future also covers the rendering
    // run when the scan leads straight into one.
    return chainOnContext(this, m_services.engine.scanDocuments(m_state.matterContext(), paths, cancellation),
                          [this](const DocumentEngine::Result<ScanResponse> &result) { return finishScan(result); });
}

// Decides where the wizard goes after a scan. Cancellation and failure both lead back to the
// selection, but only failure is passed to handleEngineError(). A successful scan leads to the
// preview when fields are missing and the preview is not skipped, and otherwise directly to
// rendering.
QFuture<void> ProcessingStepModel::finishScan(const DocumentEngine::Result<ScanResponse> &result)
{
    m_state.setEngineCancellation(std::nullopt);
    if (!result) {
        const DocumentEngineError *engineError = result.error().engineError();
        if (engineError && engineError->kind() == DocumentEngineError::Kind::Cancelled) {
            Logger::shared().info(QStringLiteral("Scan cancelled by user"));
        } else {
            Logger::shared().error(QStringLiteral("Failed to scan documents: ") + result.error().description());
            m_state.handleEngineError(result.error(), Phase::scanning, QStringLiteral("scan documents"));
        }
        m_state.setCurrentStep(Step::selectPrecedents);
        setRunning(false);
        return QtFuture::makeReadyFuture();
    }

    // Must be stored before generatePreviewData() runs, because the preview builds its records
    // from the missing fields held in the state.
    m_state.setMissingFields(MissingFieldEnrichment::enrich(result->missingFields, m_state.resolvedTemplate(),
                                                            m_state.matterMetadata(), m_state.matterContext()));
    // Counted from the enriched list in the state, not from the engine's raw result. With 3
    // missing fields the wizard opens the preview, or renders with those 3 still blank if
    // skipPreview() is set; with 0 it renders either way.
    const qsizetype missing = m_state.missingFields().size();
    Logger::shared().info(QStringLiteral("Found ") + QString::number(missing) + QStringLiteral(" missing fields"));
    if (missing > 0 && !m_state.skipPreview()) {
        Logger::shared().info(QString::number(missing) + QStringLiteral(" missing fields — going to preview"));
        // The records are built before the step changes, so the preview step finds them in place
        // when it opens.
        m_services.preview.generatePreviewData();
        m_state.setCurrentStep(Step::previewDocuments);
        setRunning(false);
        return QtFuture::makeReadyFuture();
    }
    if (missing == 0)
        Logger::shared().info(QStringLiteral("No missing fields found, proceeding to render"));
    // The render run takes the wizard on from the rendering phase.
    m_state.setProcessingPhase(Phase::rendering);
    // Needed before the call below: renderDocuments() returns at once while the processing flag is
    // set, so without this nothing would be rendered and the flag would stay on.
    setRunning(false);
    return renderDocuments();
}

// ---- The rendering run ----

// What one run works with, fixed when it starts, and how far it has come.
struct ProcessingStepModel::RenderRun
{
    QString outputFolder;
    QJsonObject context;
    std::optional<QString> precedentsRoot;
    // Standard precedents first, then the per-beneficiary ones, each in path order.
    QStringList precedents;
    // Also the index of the first per-beneficiary precedent in the list. With 2 standard
    // precedents and 1 per-beneficiary one it is 2, so indexes 0 and 1 get a single engine run
    // each and index 2 gets one per beneficiary.
    int standardCount = 0;
    // Index of the precedent to start next. It is advanced before the engine run starts, so while
    // a run is in flight the current precedent is at next - 1.
    int next = 0;
    // Set only when an engine run fails as a whole; a document reported as failed inside a
    // successful result does not set it.
    std::optional<DocumentEngineFailure> firstFailure;
};

// Prepares a run and hands it to renderNext(), which works through the precedents one engine run
// at a time. The run object is held by the continuations, so it lasts until the final one is done.
QFuture<void> ProcessingStepModel::renderDocuments()
{
    if (m_state.processing())
        return QtFuture::makeReadyFuture();
    setRunning(true);
    // The previous run's outcome has to go first: results are appended to these lists as they
    // arrive, and finishRender() judges the run by whether they are empty.
    m_state.setErrorMessage(std::nullopt);
    m_state.setEngineFailure(std::nullopt);
    m_state.setRenderErrors({});
    m_state.setRenderedDocuments({});
    m_state.setIncompleteDocuments({});
    // Checked after the lists are cleared, so a run that cannot start does not leave an earlier
    // run's documents on show. The wizard's step stays as it was.
    if (!m_state.matterFolder()) {
        m_state.setErrorMessage(QStringLiteral("Matter folder not found"));
        setRunning(false);
        return QtFuture::makeReadyFuture();
    }
    Logger::shared().info(QStringLiteral("Rendering ") + QString::number(m_state.selectedPrecedents().size())
                          + QStringLiteral(" documents"));

    auto run = std::make_shared<RenderRun>();
    run->outputFolder = QDir(*m_state.matterFolder()).filePath(DocumentRunParts::kWorkingDocuments);
    run->context = m_state.matterContext();
    run->precedentsRoot = m_state.precedentsRoot();
    QStringList perBeneficiary;
    // The input is already sorted, so splitting it into two lists keeps path order within each
    // group.
    for (const QString &precedent : PrecedentPaths::sortedByCodePoint(m_state.selectedPrecedents().values())) {
        if (PerBeneficiaryContexts::isPerBeneficiary(precedent))
            perBeneficiary.append(precedent);
        else
            run->precedents.append(precedent);
    }
    // Has to be taken before the per-beneficiary precedents are appended, while the list still
    // holds just the standard ones.
    run->standardCount = static_cast<int>(run->precedents.size());
    run->precedents.append(perBeneficiary);
    return renderNext(run);
}

// One turn of the run's loop: takes the next precedent, starts its engine work and is called again
// from the continuation when that work ends. Once the list is used up, or if it was empty from the
// start, the run is closed without a stop reason.
QFuture<void> ProcessingStepModel::renderNext(const std::shared_ptr<RenderRun> &run)
{
    if (run->next >= run->precedents.size()) {
        finishRender(run, std::nullopt);
        return QtFuture::makeReadyFuture();
    }
    const int index = run->next++;
    const QString &precedent = run->precedents.at(index);
    // The index is zero-based and set before the work starts, so it equals the number of
    // precedents already dealt with: three precedents report 0, 1 and 2 of 3.
    m_state.setRenderProgress(NewDocumentState::RenderProgress{index, static_cast<int>(run->precedents.size()),
                                                               QFileInfo(precedent).completeBaseName()});

    if (index >= run->standardCount) {
        const QList<QJsonObject> contexts = PerBeneficiaryContexts::contexts(run->context, precedent);
        // With no beneficiaries there is nothing to send to the engine, so the precedent gets an
        // error entry and the run moves on. firstFailure stays unset, so a run with only this
        // problem still ends on the complete step, with the error listed.
        if (contexts.isEmpty()) {
            QList<NewDocumentState::RenderError> errors = m_state.renderErrors();
            errors.append({precedent,
                           fileName(precedent)
                               + QStringLiteral(": no beneficiaries entered — add beneficiary names on "
                                                "the Details tab first")});
            m_state.setRenderErrors(errors);
            return renderNext(run);
        }
        return renderBeneficiaries(run, contexts);
    }

    // Cancellation ends the whole run and leaves the remaining precedents unstarted. Another
    // failure costs only this precedent: it is recorded and the next one starts. The lambda holds
    // its own copy of the path.
    return chainOnContext(this, startEngineRun(run, run->context, precedent),
                          [this, run, precedent](const DocumentEngine::Result<RenderResult> &result) {
                              if (result) {
                                  processResult(*result);
                              } else if (DocumentRunParts::isCancellation(result.error())) {
                                  finishRender(run, result.error());
                                  return QtFuture::makeReadyFuture();
                              } else {
                                  recordChunkFailure(result.error(), precedent, run);
                              }
                              return renderNext(run);
                          });
}

// Renders one precedent for its beneficiaries in turn, calling itself with a list that is one
// shorter each time. The list must not be empty, since takeFirst() needs an element; renderNext()
// checks this before the first call and the continuation before each later one. Three
// beneficiaries give runs with 2, 1 and 0 contexts left, and then renderNext() takes over.
QFuture<void> ProcessingStepModel::renderBeneficiaries(const std::shared_ptr<RenderRun> &run,
                                                       QList<QJsonObject> contexts)
{
    // renderNext() has already advanced the counter, so the precedent being worked on is one
    // behind it.
    const QString precedent = run->precedents.at(run->next - 1);
    const QJsonObject context = contexts.takeFirst();
    return chainOnContext(this, startEngineRun(run, context, precedent),
                          [this, run, precedent, contexts](const DocumentEngine::Result<RenderResult> &result) {
                              if (!result && DocumentRunParts::isCancellation(result.error())) {
                                  finishRender(run, result.error());
                                  return QtFuture::makeReadyFuture();
                              }
                              if (!result) {
                                  // The first failed beneficiary ends the precedent.
                                  recordChunkFailure(result.error(), precedent, run);
                                  // Documents already rendered for earlier beneficiaries stay in
                                  // the results. A document marked as failed inside a successful
                                  // result does not end the precedent; only a failed engine run
                                  // does.
                                  return renderNext(run);
                              }
                              processResult(*result);
                              return contexts.isEmpty() ? renderNext(run) : renderBeneficiaries(run, contexts);
                          });
}

// Each engine run gets a fresh token that replaces the previous one in the state, so a
// cancellation made through the state applies to the run in flight. The rest of the precedents are
// then dropped by the continuation that sees the cancelled result.
QFuture<DocumentEngine::Result<RenderResult>> ProcessingStepModel::startEngineRun(const std::shared_ptr<RenderRun> &run,
                                                                                  const QJsonObject &context,
                                                                                  const QString &precedent)
{
    const CancellationToken cancellation;
    m_state.setEngineCancellation(cancellation);
    return m_services.engine.renderDocuments(context, {precedent}, run->outputFolder, run->precedentsRoot, {},
                                             cancellation);
}

// Adds one engine run's documents to the results gathered so far. The lists are copied from the
// state, extended and written back once each, so the state is set once per list however many
// documents the result holds.
void ProcessingStepModel::processResult(const RenderResult &result)
{
    QStringList rendered = m_state.renderedDocuments();
    QList<NewDocumentState::IncompleteDoc> incomplete = m_state.incompleteDocuments();
    QList<NewDocumentState::RenderError> errors = m_state.renderErrors();
    for (const GeneratedDocument &document : result.generated) {
        if (document.success) {
            rendered.append(document.output);
            // An incomplete document still counts as rendered: it is in the rendered list and gets
            // an extra record here.
            if (const std::optional<NewDocumentState::IncompleteDoc> record =
                    NewDocumentState::IncompleteDoc::from(document))
                incomplete.append(*record);
            Logger::shared().info(QStringLiteral("Successfully rendered: ") + fileName(document.output));
        } else {
            const QString reason = document.error.value_or(QStringLiteral("Unknown error"));
            errors.append({document.templatePath, fileName(document.templatePath) + QStringLiteral(": ") + reason});
            Logger::shared().error(QStringLiteral("Failed to render ") + fileName(document.templatePath)
                                   + QStringLiteral(": ") + reason);
        }
    }
    m_state.setRenderedDocuments(rendered);
    m_state.setIncompleteDocuments(incomplete);
    m_state.setRenderErrors(errors);
}

// Notes an engine run that failed as a whole, without ending the rendering. The error entry uses
// the engine error's chunk message where there is one, while the log takes the failure's full
// description.
void ProcessingStepModel::recordChunkFailure(const DocumentEngineFailure &failure, const QString &templatePath,
                                             const std::shared_ptr<RenderRun> &run)
{
    const DocumentEngineError *engineError = failure.engineError();
    const QString reason = engineError ? engineError->chunkFailureMessage() : failure.description();
    QList<NewDocumentState::RenderError> errors = m_state.renderErrors();
    errors.append({templatePath, fileName(templatePath) + QStringLiteral(": ") + reason});
    m_state.setRenderErrors(errors);
    // Only the first failure is kept; finishRender() reports it if the run ends with nothing
    // rendered.
    if (!run->firstFailure)
        run->firstFailure = failure;
    Logger::shared().error(QStringLiteral("Failed to render ") + fileName(templatePath) + QStringLiteral(": ")
                           + failure.description());
}

// Closes the run on all its paths. `stop` carries the cancellation that ended it early and is
// empty when the precedents were worked through.
void ProcessingStepModel::finishRender(const std::shared_ptr<RenderRun> &run,
                                       const std::optional<DocumentEngineFailure> &stop)
{
    std::optional<DocumentEngineFailure> failure = stop;
    // Engine failures become the outcome of the whole run only when no document was rendered. If
    // one of three precedents fails and two render, the wizard reaches the complete step with a
    // message; if all three engine runs fail, the first failure is handled as the run's error and
    // the wizard returns to the selection.
    if (!failure && m_state.renderedDocuments().isEmpty() && run->firstFailure)
        failure = run->firstFailure;
    m_state.setEngineCancellation(std::nullopt);
    m_state.setRenderProgress(std::nullopt);
    if (!failure) {
        if (!m_state.renderErrors().isEmpty()) {
            m_state.setErrorMessage(QStringLiteral("Some documents failed to render. See details below."));
        } else {
            Logger::shared().info(QStringLiteral("All documents rendered successfully"));
        }
        m_state.setCurrentStep(Step::complete);
    } else if (DocumentRunParts::isCancellation(*failure)) {
        Logger::shared().info(QStringLiteral("Render cancelled by user"));
        // Documents rendered before the cancellation remain in the state's lists, as nothing here
        // clears them.
        m_state.noteCancellation();
        m_state.setCurrentStep(Step::selectPrecedents);
    } else {
        Logger::shared().error(QStringLiteral("Failed to render documents: ") + failure->description());
        m_state.handleEngineError(*failure, Phase::rendering, QStringLiteral("render documents"));
        m_state.setCurrentStep(Step::selectPrecedents);
    }
    // Comes last, so that code reacting to the end of processing finds the step, messages and
    // results already settled.
    setRunning(false);
}
