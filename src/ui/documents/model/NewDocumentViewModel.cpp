/*
 * Drives the New Document wizard by moving one shared NewDocumentState from step to step and
 * passing the real work to the step models that reference it. Loading a matter leads through
 * precedent discovery to the selection; generation then runs a scan and a render, with the preview
 * between them when needed. Each asynchronous entry point returns a future, and one that declines
 * to act returns a finished one. Outcomes are therefore read from the state, not from the future.
 * The shared processing flag becomes the model's busy state, which blocks a second load and
 * disables Next.
 */
#include "ui/documents/model/NewDocumentViewModel.h"

#include "engine/DocumentEngineError.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "platform/DialogService.h"
#include "ui/documents/model/PrecedentPaths.h"

#include <QDir>
#include <QFuture>

#include <utility>

using Step = NewDocumentState::WizardStep;
using Phase = NewDocumentState::ProcessingPhase;

// Members are built in the order the header declares them, not the order written here. The state
// must stay declared before the step models that hold a reference to it, the saver before the
// preview and cross-pack models, and the preview before the processing model.
NewDocumentViewModel::NewDocumentViewModel(const Services &services, std::optional<QString> matterFolder,
                                           std::optional<QString> preselectedPrecedentName, QObject *parent)
    : ViewModel(parent), m_dialogs(services.dialogs),
      m_matter({services.templates, services.engine, services.configuration, services.notionClients,
                services.notionMatters, services.clock},
               m_state),
      m_previewSaver(services.configuration, services.writeMetadata),
      m_precedents({services.configuration, services.presets, services.clock}, m_state),
      m_preview({services.clock, m_previewSaver}, m_state),
      m_crossPack({services.templates, services.engine, services.configuration, m_previewSaver, services.openDocument},
                  m_state),
      m_processing({services.engine, m_preview}, m_state)
{
    // isProcessing() reads the base's busy state, so without this link the guards in canAdvance()
    // and loadMatterData() would not see a run that a step model started.
    connect(&m_state, &NewDocumentState::processingChanged, this, [this] { setBusy(m_state.processing()); });
    connect(this, &ViewModel::busyChanged, this, &NewDocumentViewModel::isProcessingChanged);
    // Only records the folder; the metadata stays empty until loadMatterData() is called.
    m_state.setMatterFolder(matterFolder);
    m_precedents.setPreselectedPrecedentName(preselectedPrecedentName);
}

NewDocumentViewModel::~NewDocumentViewModel()
{
    // The engine's continuation and the enrichment's merges are bound to this object and are
    // dropped with it; the engine process itself is stopped here.
    m_state.cancelEngineWork();
}

// ---- The wizard's flow ----

bool NewDocumentViewModel::hasUnusedInput() const
{
    if (!m_state.selectedPrecedents().isEmpty())
        return true;
    for (const QString &value : m_state.missingFieldsData()) {
        // Whitespace alone is not input: a value of three spaces trims to empty and does not
        // count.
        if (!value.trimmed().isEmpty())
            return true;
    }
    return false;
}

bool NewDocumentViewModel::canAdvance() const
{
    if (isProcessing())
        return false;
    switch (m_state.currentStep()) {
    case Step::loadMatter:
        // The folder is not enough, because the constructor sets it before anything is loaded; the
        // metadata shows that a load succeeded.
        return m_state.matterMetadata().has_value();
    case Step::selectPrecedents:
        return !m_state.selectedPrecedents().isEmpty();
    case Step::previewDocuments:
        // Blank fields do not disable Next here; proceedFromPreview() asks about them instead.
        return true;
    case Step::processing:
    case Step::complete:
        return false;
    }
    // Reached only by a value outside the enum, since the switch handles every step.
    return false;
}

void NewDocumentViewModel::goBack()
{
    switch (m_state.currentStep()) {
    case Step::selectPrecedents:
        m_state.setCurrentStep(Step::loadMatter);
        break;
    case Step::processing:
    // The preview goes back past the processing step, which has no input of its own to return to.
    case Step::previewDocuments:
        m_state.setCurrentStep(Step::selectPrecedents);
        break;
    case Step::loadMatter:
    case Step::complete:
        break;
    }
}

// The matter folder, metadata, render context, resolved template and precedents folder are left as
// they are, so the next run needs no new load.
void NewDocumentViewModel::resetForNewRun()
{
    m_state.setCancellationNotice(std::nullopt);
    m_state.setRenderedDocuments({});
    m_state.setRenderErrors({});
    m_state.setIncompleteDocuments({});
    m_preview.clear();
    m_state.setMissingFields({});
    m_state.setEmptyFields({});
    m_state.setValidationErrors({});
    // Together with the emptied selection below, this makes hasUnusedInput() false again.
    m_state.setMissingFieldsData({});
    m_state.setSelectedPrecedents({});
    m_state.setErrorMessage(std::nullopt);
    m_state.setEngineFailure(std::nullopt);
    m_state.setProcessingPhase(Phase::scanning);
    m_state.setRenderProgress(std::nullopt);
    m_state.setSkipPreview(false);
    // The step changes last, so whatever reacts to it finds the old run already cleared.
    m_state.setCurrentStep(Step::selectPrecedents);
}

QFuture<void> NewDocumentViewModel::startGeneration()
{
    if (m_state.selectedPrecedents().isEmpty()) {
        m_state.setErrorMessage(QStringLiteral("Please select at least one precedent to generate"));
        return QtFuture::makeReadyFuture();
    }
    m_state.setCancellationNotice(std::nullopt);
    m_state.setCurrentStep(Step::processing);
    m_state.setProcessingPhase(Phase::scanning);
    return m_processing.scanForMissingFields();
}

QFuture<void> NewDocumentViewModel::proceedFromPreview()
{
    // The step stays on the preview while the question is open; confirmAndRender() is the path
    // that continues from it.
    if (!m_state.emptyFields().isEmpty()) {
        m_preview.setShowMissingFieldsConfirmation(true);
        return QtFuture::makeReadyFuture();
    }
    return confirmAndRender();
}

QFuture<void> NewDocumentViewModel::confirmAndRender()
{
    m_preview.setShowMissingFieldsConfirmation(false);
    m_state.setCurrentStep(Step::processing);
    m_state.setProcessingPhase(Phase::rendering);
    return m_processing.renderDocuments();
}

QFuture<void> NewDocumentViewModel::retryAfterFailure()
{
    if (!m_state.engineFailure())
        return QtFuture::makeReadyFuture();
    // Copied before the failure is cleared below, because clearing it destroys the object this
    // phase is read from.
    const Phase phase = m_state.engineFailure()->retryPhase;
    m_state.setErrorMessage(std::nullopt);
    m_state.setEngineFailure(std::nullopt);
    // A scan retry goes through startGeneration(), which checks again that something is selected.
    // A render retry starts at once and does not ask about blank fields again.
    if (phase == Phase::scanning)
        return startGeneration();
    m_state.setCurrentStep(Step::processing);
    m_state.setProcessingPhase(Phase::rendering);
    return m_processing.renderDocuments();
}

QFuture<void> NewDocumentViewModel::retryFailedDocuments()
{
    const QStringList failed = m_state.failedTemplateURLs();
    if (failed.isEmpty())
        return QtFuture::makeReadyFuture();
    // Replaces the selection rather than adding to it: if five precedents were selected and two
    // failed, only those two remain selected and are rendered.
    m_state.setSelectedPrecedents(QSet<QString>(failed.begin(), failed.end()));
    m_state.setCurrentStep(Step::processing);
    m_state.setProcessingPhase(Phase::rendering);
    return m_processing.renderDocuments();
}

// ---- The scan ----

QFuture<void> NewDocumentViewModel::scanForMissingFields()
{
    return m_processing.scanForMissingFields();
}

// ---- The matter ----

QFuture<void> NewDocumentViewModel::loadMatterData(const QString &folder)
{
    if (isProcessing())
        return QtFuture::makeReadyFuture();
    // Stays set through both the load and the precedent discovery, so each way out of the chain
    // below has to clear it.
    m_state.setProcessing(true);
    m_state.setErrorMessage(std::nullopt);
    m_state.setEngineFailure(std::nullopt);
    // The earlier matter's enrichment must not merge into the context this load builds.
    m_matter.stopNotionEnrichment();
    Logger::shared().info(QStringLiteral("Loading matter data from: ") + folder);
    // Discovery waits for a successful load, and the pre-selection waits for discovery because it
    // picks among the precedents found. After a failed load neither happens and the step does not
    // change.
    return chainOnContext(this, m_matter.load(folder), [this](bool loaded) {
        if (!loaded) {
            m_state.setProcessing(false);
            return QtFuture::makeReadyFuture();
        }
        return continueOnContext(this, m_precedents.discoverPrecedents(), [this] {
            if (const std::optional<QString> &preselected = m_precedents.preselectedPrecedentName())
                m_precedents.applyPrecedentPreselection(*preselected);
            m_state.setCurrentStep(Step::selectPrecedents);
            m_matter.startNotionEnrichment();
            Logger::shared().info(QStringLiteral("Matter data loaded successfully"));
            m_state.setProcessing(false);
        });
    });
}

void NewDocumentViewModel::selectMatterFolder()
{
    FilePanelRequest request;
    request.mode = FilePanelRequest::Mode::openFolder;
    request.title = QStringLiteral("Select Matter Folder");
    request.message = QStringLiteral("Select a matter folder created by Vellox Devoz");
    // When no folder comes back nothing is touched. The load's future is dropped here because its
    // outcome shows in the state.
    m_dialogs.choosePath(request, this, [this](const std::optional<QString> &folder) {
        if (folder)
            loadMatterData(*folder);
    });
}

void NewDocumentViewModel::tearDown()
{
    m_matter.stopNotionEnrichment();
    m_preview.stop();
    m_state.cancelEngineWork();
}
