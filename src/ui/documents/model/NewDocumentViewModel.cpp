#include "ui/documents/model/NewDocumentViewModel.h"

#include "engine/DocumentEngineError.h"
#include "foundation/logging/Logger.h"
#include "ui/documents/model/PrecedentPaths.h"

#include <QDir>
#include <QFuture>

#include <utility>

NewDocumentViewModel::NewDocumentViewModel(Services services, std::optional<QString> matterFolder,
                                           std::optional<QString> preselectedPrecedentName, QObject *parent)
    : ViewModel(parent), m_services(services), m_notionEnrichment(QtFuture::makeReadyFuture()),
      m_previewSaver(services.configuration, services.writeMetadata)
{
    connect(this, &ViewModel::busyChanged, this, &NewDocumentViewModel::isProcessingChanged);
    setMatterFolder(matterFolder);
    setPreselectedPrecedentName(preselectedPrecedentName);
}

NewDocumentViewModel::~NewDocumentViewModel()
{
    // The engine's continuation and the enrichment's merges are bound to this object and are
    // dropped with it; the engine process itself is stopped here.
    if (m_engineCancellation)
        m_engineCancellation->cancel();
    // Saves already taken finish; an open window of the matter still learns what they wrote.
    m_previewSaver.waitForDone();
    for (const PendingSave &save : std::as_const(m_pendingSaves)) {
        if (save.outcome.resultCount() == 0 || !save.outcome.result())
            continue;
        logPreviewSave(save.batch, save.kind);
        if (*save.outcome.result())
            emit previewValuesSaved(save.folder, save.batch);
    }
}

// ---- Setters ----

void NewDocumentViewModel::setCurrentStep(WizardStep step)
{
    assign(m_currentStep, step, &NewDocumentViewModel::currentStepChanged);
}

void NewDocumentViewModel::setIsProcessing(bool processing)
{
    setBusy(processing);
}

void NewDocumentViewModel::setErrorMessage(const std::optional<QString> &message)
{
    assign(m_errorMessage, message, &NewDocumentViewModel::errorMessageChanged);
}

void NewDocumentViewModel::dismissError()
{
    setErrorMessage(std::nullopt);
    setEngineFailure(std::nullopt);
}

void NewDocumentViewModel::setEngineFailure(const std::optional<EngineFailure> &failure)
{
    // A failure has no equality: every write notifies.
    m_engineFailure = failure;
    emit engineFailureChanged();
}

void NewDocumentViewModel::setMatterFolder(const std::optional<QString> &folder)
{
    assign(m_matterFolder, folder, &NewDocumentViewModel::matterFolderChanged);
}

void NewDocumentViewModel::setMatterMetadata(const std::optional<MatterMetadata> &metadata)
{
    m_matterMetadata = metadata;
    emit matterMetadataChanged();
}

void NewDocumentViewModel::setMatterContext(const QJsonObject &context)
{
    m_matterContext = context;
    emit matterContextChanged();
}

void NewDocumentViewModel::setAvailablePrecedents(const QStringList &precedents)
{
    assign(m_availablePrecedents, precedents, &NewDocumentViewModel::availablePrecedentsChanged);
}

void NewDocumentViewModel::setPrecedentHierarchy(const QList<PrecedentNodePtr> &hierarchy)
{
    m_precedentHierarchy = hierarchy;
    emit precedentHierarchyChanged();
}

void NewDocumentViewModel::setSelectedPrecedents(const QSet<QString> &selected)
{
    assign(m_selectedPrecedents, selected, &NewDocumentViewModel::selectedPrecedentsChanged);
}

void NewDocumentViewModel::insertSelected(const QString &url)
{
    if (m_selectedPrecedents.contains(url))
        return;
    m_selectedPrecedents.insert(url);
    emit selectedPrecedentsChanged();
}

void NewDocumentViewModel::removeSelected(const QString &url)
{
    if (m_selectedPrecedents.remove(url))
        emit selectedPrecedentsChanged();
}

void NewDocumentViewModel::setPreselectedPrecedentName(const std::optional<QString> &name)
{
    assign(m_preselectedPrecedentName, name, &NewDocumentViewModel::preselectedPrecedentNameChanged);
}

void NewDocumentViewModel::raiseExpandGeneration()
{
    ++m_expandGeneration;
    emit expandGenerationChanged();
}

void NewDocumentViewModel::setMissingFields(const QList<MissingField> &fields)
{
    m_missingFields = fields;
    emit missingFieldsChanged();
}

void NewDocumentViewModel::setMissingFieldsData(const QHash<QString, QString> &data)
{
    assign(m_missingFieldsData, data, &NewDocumentViewModel::missingFieldsDataChanged);
}

void NewDocumentViewModel::setValidationErrors(const QHash<QString, QString> &errors)
{
    assign(m_validationErrors, errors, &NewDocumentViewModel::validationErrorsChanged);
}

void NewDocumentViewModel::setEmptyFields(const QStringList &fields)
{
    assign(m_emptyFields, fields, &NewDocumentViewModel::emptyFieldsChanged);
}

void NewDocumentViewModel::setRenderedDocuments(const QStringList &documents)
{
    assign(m_renderedDocuments, documents, &NewDocumentViewModel::renderedDocumentsChanged);
}

void NewDocumentViewModel::setRenderErrors(const QList<RenderError> &errors)
{
    assign(m_renderErrors, errors, &NewDocumentViewModel::renderErrorsChanged);
}

void NewDocumentViewModel::setRenderProgress(const std::optional<RenderProgress> &progress)
{
    assign(m_renderProgress, progress, &NewDocumentViewModel::renderProgressChanged);
}

void NewDocumentViewModel::setIncompleteDocuments(const QList<IncompleteDoc> &documents)
{
    assign(m_incompleteDocuments, documents, &NewDocumentViewModel::incompleteDocumentsChanged);
}

void NewDocumentViewModel::setCancellationNotice(const std::optional<QString> &notice)
{
    assign(m_cancellationNotice, notice, &NewDocumentViewModel::cancellationNoticeChanged);
}

void NewDocumentViewModel::setProcessingPhase(ProcessingPhase phase)
{
    assign(m_processingPhase, phase, &NewDocumentViewModel::processingPhaseChanged);
}

void NewDocumentViewModel::setSkipPreview(bool skip)
{
    assign(m_skipPreview, skip, &NewDocumentViewModel::skipPreviewChanged);
}

void NewDocumentViewModel::setAvailablePresets(const QList<PrecedentPreset> &presets)
{
    m_availablePresets = presets;
    emit availablePresetsChanged();
}

void NewDocumentViewModel::setShowingSavePreset(bool showing)
{
    assign(m_showingSavePreset, showing, &NewDocumentViewModel::showingSavePresetChanged);
}

void NewDocumentViewModel::setNewPresetName(const QString &name)
{
    assign(m_newPresetName, name, &NewDocumentViewModel::newPresetNameChanged);
}

void NewDocumentViewModel::setEngineCancellation(const std::optional<CancellationToken> &cancellation)
{
    const bool could = canCancelEngineWork();
    m_engineCancellation = cancellation;
    if (could != canCancelEngineWork())
        emit canCancelEngineWorkChanged();
}

// ---- The wizard's flow ----

bool NewDocumentViewModel::hasUnusedInput() const
{
    if (!m_selectedPrecedents.isEmpty())
        return true;
    for (const QString &value : m_missingFieldsData) {
        if (!value.trimmed().isEmpty())
            return true;
    }
    return false;
}

bool NewDocumentViewModel::canAdvance() const
{
    if (isProcessing())
        return false;
    switch (m_currentStep) {
    case WizardStep::loadMatter:
        return m_matterMetadata.has_value();
    case WizardStep::selectPrecedents:
        return !m_selectedPrecedents.isEmpty();
    case WizardStep::previewDocuments:
        return true;
    case WizardStep::processing:
    case WizardStep::complete:
        return false;
    }
    return false;
}

void NewDocumentViewModel::goBack()
{
    switch (m_currentStep) {
    case WizardStep::selectPrecedents:
        setCurrentStep(WizardStep::loadMatter);
        break;
    case WizardStep::processing:
    case WizardStep::previewDocuments:
        setCurrentStep(WizardStep::selectPrecedents);
        break;
    case WizardStep::loadMatter:
    case WizardStep::complete:
        break;
    }
}

void NewDocumentViewModel::resetForNewRun()
{
    setCancellationNotice(std::nullopt);
    setRenderedDocuments({});
    setRenderErrors({});
    setIncompleteDocuments({});
    setDocumentPreviews({});
    m_previewStats.clear();
    emit previewStatsChanged();
    assign(m_previewTotalIssues, 0, &NewDocumentViewModel::previewTotalIssuesChanged);
    setMissingFields({});
    setEmptyFields({});
    setValidationErrors({});
    setMissingFieldsData({});
    setSelectedPrecedents({});
    setErrorMessage(std::nullopt);
    setEngineFailure(std::nullopt);
    setProcessingPhase(ProcessingPhase::scanning);
    setRenderProgress(std::nullopt);
    setSkipPreview(false);
    setCurrentStep(WizardStep::selectPrecedents);
}

void NewDocumentViewModel::noteCancellation()
{
    const qsizetype kept = m_renderedDocuments.size();
    if (kept == 0)
        setCancellationNotice(std::nullopt);
    else if (kept == 1)
        setCancellationNotice(QStringLiteral("Cancelled — 1 document already rendered was kept in Working Documents."));
    else
        setCancellationNotice(QStringLiteral("Cancelled — ") + QString::number(kept)
                              + QStringLiteral(" documents already rendered were kept in Working Documents."));
}

QStringList NewDocumentViewModel::failedTemplateURLs() const
{
    // Inside the precedents folder means below it, folder by folder: a sibling folder whose name
    // merely begins with the same letters is another folder.
    const std::optional<QString> prefix =
        m_precedentsRoot ? std::optional(QDir::cleanPath(*m_precedentsRoot) + QLatin1Char('/')) : std::nullopt;
    QStringList failed;
    for (const RenderError &error : m_renderErrors) {
        if (!error.templateURL)
            continue;
        if (prefix && !QDir::cleanPath(*error.templateURL).startsWith(*prefix))
            continue;
        if (!failed.contains(*error.templateURL))
            failed.append(*error.templateURL);
    }
    return PrecedentPaths::sortedByCodePoint(failed);
}

QString NewDocumentViewModel::displayLabel(const QString &key) const
{
    if (!m_resolvedTemplate)
        return key;
    const std::optional<TemplateField> field = m_resolvedTemplate->field(key);
    return field ? field->label : key;
}

void NewDocumentViewModel::handleEngineError(const DocumentEngineFailure &failure, ProcessingPhase phase,
                                             const QString &action)
{
    const DocumentEngineError *engineError = failure.engineError();
    const QString message = engineError ? engineError->chunkFailureMessage() : failure.description();
    setErrorMessage(QStringLiteral("Failed to ") + action + QStringLiteral(": ") + message);
    if (!engineError)
        return;
    EngineFailure recorded;
    if (const std::optional<QString> suggestion = engineError->recoverySuggestion())
        recorded.recoverySuggestions.append(*suggestion);
    recorded.technicalDetails = trimmedEngineMessage(*engineError);
    recorded.retryPhase = phase;
    setEngineFailure(recorded);
}

QFuture<void> NewDocumentViewModel::startGeneration()
{
    if (m_selectedPrecedents.isEmpty()) {
        setErrorMessage(QStringLiteral("Please select at least one precedent to generate"));
        return QtFuture::makeReadyFuture();
    }
    setCancellationNotice(std::nullopt);
    setCurrentStep(WizardStep::processing);
    setProcessingPhase(ProcessingPhase::scanning);
    return scanForMissingFields();
}

QFuture<void> NewDocumentViewModel::proceedFromPreview()
{
    if (!m_emptyFields.isEmpty()) {
        setShowMissingFieldsConfirmation(true);
        return QtFuture::makeReadyFuture();
    }
    return confirmAndRender();
}

QFuture<void> NewDocumentViewModel::confirmAndRender()
{
    setShowMissingFieldsConfirmation(false);
    setCurrentStep(WizardStep::processing);
    setProcessingPhase(ProcessingPhase::rendering);
    return renderDocuments();
}

QFuture<void> NewDocumentViewModel::retryAfterFailure()
{
    if (!m_engineFailure)
        return QtFuture::makeReadyFuture();
    const ProcessingPhase phase = m_engineFailure->retryPhase;
    setErrorMessage(std::nullopt);
    setEngineFailure(std::nullopt);
    if (phase == ProcessingPhase::scanning)
        return startGeneration();
    setCurrentStep(WizardStep::processing);
    setProcessingPhase(ProcessingPhase::rendering);
    return renderDocuments();
}

QFuture<void> NewDocumentViewModel::retryFailedDocuments()
{
    const QStringList failed = failedTemplateURLs();
    if (failed.isEmpty())
        return QtFuture::makeReadyFuture();
    setSelectedPrecedents(QSet<QString>(failed.begin(), failed.end()));
    setCurrentStep(WizardStep::processing);
    setProcessingPhase(ProcessingPhase::rendering);
    return renderDocuments();
}

void NewDocumentViewModel::cancelEngineWork()
{
    if (m_engineCancellation)
        m_engineCancellation->cancel();
}

void NewDocumentViewModel::tearDown()
{
    stopNotionEnrichment();
    if (m_previewStatsCall) {
        m_previewStatsCall->cancel();
        m_previewStatsCall.reset();
    }
    if (m_previewSaveCall)
        m_previewSaveCall->cancel();
    flushPendingPreviewEdits();
    cancelEngineWork();
}
