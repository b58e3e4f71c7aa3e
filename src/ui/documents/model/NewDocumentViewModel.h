#pragma once

#include "engine/DocumentEngine.h"
#include "engine/GeneratedDocument.h"
#include "engine/MissingField.h"
#include "engine/PrecedentPreset.h"
#include "foundation/concurrency/CancellationToken.h"
#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/time/Clock.h"
#include "foundation/viewmodel/ViewModel.h"
#include "records/MatterMetadata.h"
#include "templates/model/MatterTemplate.h"
#include "ui/documents/model/DocumentPreview.h"
#include "ui/documents/model/PrecedentNode.h"
#include "ui/documents/model/PrecedentSection.h"
#include "ui/documents/model/PreviewEditSaver.h"

#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class ConfigurationService;
class DialogService;
class NotionClientStore;
class NotionMatterStore;
class PrecedentPresetService;
class TemplateManager;

// The model behind the New Document wizard, one per wizard sheet: it loads a matter folder into one
// render context (the matter's metadata, its workbook, the template's computed fields and calendar
// dates, then its Notion details), offers the pack's precedents as a searchable tree with presets
// and the pre-selection of a regenerated document's precedent, and asks the document engine which
// placeholders of the selection have no value.
//
// Main thread only. Reads of files and the engine and Notion runs happen elsewhere; their results
// are applied here, and only while they are still current. A second load or scan while one runs is
// ignored. Destroying the model cancels its engine run and its Notion enrichment and waits for its
// file work.
class NewDocumentViewModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewDocumentViewModel)
    Q_PROPERTY(WizardStep currentStep READ currentStep NOTIFY currentStepChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY isProcessingChanged)
    Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(std::optional<QString> matterFolder READ matterFolder WRITE setMatterFolder NOTIFY matterFolderChanged)
    Q_PROPERTY(QJsonObject matterContext READ matterContext NOTIFY matterContextChanged)
    Q_PROPERTY(QStringList availablePrecedents READ availablePrecedents NOTIFY availablePrecedentsChanged)
    Q_PROPERTY(QSet<QString> selectedPrecedents READ selectedPrecedents WRITE setSelectedPrecedents NOTIFY
                   selectedPrecedentsChanged)
    Q_PROPERTY(std::optional<QString> preselectedPrecedentName READ preselectedPrecedentName WRITE
                   setPreselectedPrecedentName NOTIFY preselectedPrecedentNameChanged)
    Q_PROPERTY(int expandGeneration READ expandGeneration NOTIFY expandGenerationChanged)
    Q_PROPERTY(
        QStringList renderedDocuments READ renderedDocuments WRITE setRenderedDocuments NOTIFY renderedDocumentsChanged)
    Q_PROPERTY(std::optional<QString> cancellationNotice READ cancellationNotice NOTIFY cancellationNoticeChanged)
    Q_PROPERTY(ProcessingPhase processingPhase READ processingPhase NOTIFY processingPhaseChanged)
    Q_PROPERTY(bool skipPreview READ skipPreview WRITE setSkipPreview NOTIFY skipPreviewChanged)
    Q_PROPERTY(bool showingSavePreset READ showingSavePreset WRITE setShowingSavePreset NOTIFY showingSavePresetChanged)
    Q_PROPERTY(QString newPresetName READ newPresetName WRITE setNewPresetName NOTIFY newPresetNameChanged)
    Q_PROPERTY(QStringList emptyFields READ emptyFields WRITE setEmptyFields NOTIFY emptyFieldsChanged)
    Q_PROPERTY(bool canCancelEngineWork READ canCancelEngineWork NOTIFY canCancelEngineWorkChanged)
    Q_PROPERTY(int previewTotalIssues READ previewTotalIssues NOTIFY previewTotalIssuesChanged)
    Q_PROPERTY(bool showMissingFieldsConfirmation READ showMissingFieldsConfirmation WRITE
                   setShowMissingFieldsConfirmation NOTIFY showMissingFieldsConfirmationChanged)

public:
    enum class WizardStep {
        loadMatter,
        selectPrecedents,
        processing,
        previewDocuments,
        complete
    };
    Q_ENUM(WizardStep)

    enum class ProcessingPhase {
        scanning,
        rendering
    };
    Q_ENUM(ProcessingPhase)

    // The last failure of the document engine: what the user can do about it, the engine's own
    // words, and the phase a retry repeats.
    struct EngineFailure
    {
        QStringList recoverySuggestions;
        std::optional<QString> technicalDetails;
        ProcessingPhase retryPhase = ProcessingPhase::scanning;
    };

    // A precedent of a run that failed, with the message shown for it.
    struct RenderError
    {
        std::optional<QString> templateURL;
        QString message;
        bool operator==(const RenderError &) const = default;
    };

    struct RenderProgress
    {
        int completed = 0;
        int total = 0;
        QString currentName;
        bool operator==(const RenderProgress &) const = default;
    };

    // A written document that still lacks values or holds malformed tags.
    struct IncompleteDoc
    {
        QUuid id = QUuid::createUuid();
        QString url;
        QStringList droppedAnchors;
        QStringList missingKeys;
        QStringList malformedTags;
        bool operator==(const IncompleteDoc &) const = default;
    };

    // A previewed document's issues and readiness as the latest values stand.
    struct PreviewDocumentStats
    {
        int issueCount = 0;
        ReadinessStatus readiness = ReadinessStatus::ready;
        bool operator==(const PreviewDocumentStats &) const = default;
    };

    // What the model works with, made once by the composition root. The engine bridge is shared and
    // keeps no state between calls; Notion is asked only when the configuration says it is usable;
    // the dialogs choose the matter folder.
    struct Services
    {
        TemplateManager &templates;
        DocumentEngine &engine;
        PrecedentPresetService &presets;
        ConfigurationService &configuration;
        NotionClientStore &notionClients;
        NotionMatterStore &notionMatters;
        Clock &clock;
        DialogService &dialogs;
        // Writes the matter's metadata file when preview edits are saved.
        PreviewEditSaver::Writer writeMetadata = &PreviewEditSaver::atomicWrite;
        // Shows a document written for another pack's precedent in the desktop's application for it.
        std::function<void(const QString &file)> openDocument;
    };

    // How long the preview waits after the last edit before it saves the edits and refreshes its
    // statistics.
    static constexpr std::chrono::milliseconds kPreviewEditDelay{500};

    NewDocumentViewModel(Services services, std::optional<QString> matterFolder,
                         std::optional<QString> preselectedPrecedentName, QObject *parent = nullptr);
    ~NewDocumentViewModel() override;

    // ---- State ----

    WizardStep currentStep() const { return m_currentStep; }
    // A load, scan or render is running: the base's busy state.
    bool isProcessing() const { return busy(); }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const std::optional<QString> &message);
    const std::optional<EngineFailure> &engineFailure() const { return m_engineFailure; }
    // The banner was dismissed: the message and the engine failure go together.
    void dismissError();
    const std::optional<QString> &matterFolder() const { return m_matterFolder; }
    void setMatterFolder(const std::optional<QString> &folder);
    const std::optional<MatterMetadata> &matterMetadata() const { return m_matterMetadata; }
    // The field values handed to the document engine.
    const QJsonObject &matterContext() const { return m_matterContext; }
    const std::optional<MatterTemplate> &resolvedTemplate() const { return m_resolvedTemplate; }
    // The precedents folder of the last discovery that found one.
    const std::optional<QString> &precedentsRoot() const { return m_precedentsRoot; }
    // Why the last discovery found no precedents folder to read: gone, not a folder, or a link that
    // leads nowhere (back to itself); none when it read one.
    const std::optional<QString> &precedentsProblem() const { return m_precedentsProblem; }

    // Every precedent file of the pack, in code-point order of the path.
    const QStringList &availablePrecedents() const { return m_availablePrecedents; }
    // The browser's top level: folders first, then files.
    const QList<PrecedentNodePtr> &precedentHierarchy() const { return m_precedentHierarchy; }
    const QSet<QString> &selectedPrecedents() const { return m_selectedPrecedents; }
    void setSelectedPrecedents(const QSet<QString> &selected);
    const std::optional<QString> &preselectedPrecedentName() const { return m_preselectedPrecedentName; }
    void setPreselectedPrecedentName(const std::optional<QString> &name);
    // Raised by one after each change of the tree's expansion made through the model.
    int expandGeneration() const { return m_expandGeneration; }

    const QList<MissingField> &missingFields() const { return m_missingFields; }
    // Values typed for missing fields during the run.
    const QHash<QString, QString> &missingFieldsData() const { return m_missingFieldsData; }
    void setMissingFieldsData(const QHash<QString, QString> &data);
    // Field key to the message of a value that does not pass its check.
    const QHash<QString, QString> &validationErrors() const { return m_validationErrors; }
    void setValidationErrors(const QHash<QString, QString> &errors);
    const QStringList &emptyFields() const { return m_emptyFields; }
    void setEmptyFields(const QStringList &fields);

    // The documents the last run wrote, in the order written, and the precedents it failed on.
    const QStringList &renderedDocuments() const { return m_renderedDocuments; }
    void setRenderedDocuments(const QStringList &documents);
    const QList<RenderError> &renderErrors() const { return m_renderErrors; }
    void setRenderErrors(const QList<RenderError> &errors);
    const std::optional<RenderProgress> &renderProgress() const { return m_renderProgress; }
    const QList<IncompleteDoc> &incompleteDocuments() const { return m_incompleteDocuments; }
    const std::optional<QString> &cancellationNotice() const { return m_cancellationNotice; }
    void clearCancellationNotice() { setCancellationNotice(std::nullopt); }

    ProcessingPhase processingPhase() const { return m_processingPhase; }
    bool skipPreview() const { return m_skipPreview; }
    void setSkipPreview(bool skip);

    // The saved presets of the loaded matter's type, in the store's order.
    const QList<PrecedentPreset> &availablePresets() const { return m_availablePresets; }
    bool showingSavePreset() const { return m_showingSavePreset; }
    void setShowingSavePreset(bool showing);
    const QString &newPresetName() const { return m_newPresetName; }
    void setNewPresetName(const QString &name);

    // An engine run is awaited and cancelEngineWork() would stop it.
    bool canCancelEngineWork() const { return m_engineCancellation.has_value(); }

    // The confirmation that fields are still blank is shown (the missing-fields sheet).
    bool showMissingFieldsConfirmation() const { return m_showMissingFieldsConfirmation; }
    void setShowMissingFieldsConfirmation(bool show);

    // ---- The wizard's flow ----

    // Precedents are selected, or a value was typed for a missing field.
    bool hasUnusedInput() const;
    // Whether Next is enabled on the current step.
    bool canAdvance() const;
    // The step before: the matter from the selection, the selection from the processing and preview
    // steps. Changes nothing else.
    void goBack();
    // Clears the finished run for another one on the same matter and returns to the selection.
    void resetForNewRun();
    // Says what a cancelled run kept.
    void noteCancellation();
    // The failed precedents of the last run that lie in the precedents folder, once each, in path order.
    QStringList failedTemplateURLs() const;
    // The label the template gives a field key; the key itself when it gives none.
    QString displayLabel(const QString &key) const;
    // Records a failure of the engine phase `phase` for the user ("Failed to <action>: ...").
    void handleEngineError(const DocumentEngineFailure &failure, ProcessingPhase phase, const QString &action);
    // Scans the selection; with nothing selected only says so.
    QFuture<void> startGeneration();
    // Leaves the preview: asks first (showMissingFieldsConfirmation) while fields are blank, else renders.
    QFuture<void> proceedFromPreview();
    // Renders the selection now.
    QFuture<void> confirmAndRender();
    // Repeats the phase the recorded engine failure names: the whole scan, or the render of the
    // current selection. Does nothing without a recorded failure.
    QFuture<void> retryAfterFailure();
    // Renders again only the precedents of the last run that failed; does nothing when none did.
    QFuture<void> retryFailedDocuments();
    // Stops the engine run being awaited, if any; the run then ends as cancelled.
    void cancelEngineWork();
    // The sheet is going away: the Notion enrichment, the statistics refresh and the waiting save
    // stop, the waiting preview edits are saved at once, and the engine run is stopped.
    void tearDown();

    // ---- The matter ----

    // Loads the matter in `folder` and builds its render context, discovers the precedents, applies
    // the pre-selection and moves on to the selection; then fetches the Notion details in the
    // background. A failure leaves the earlier matter in place and says why in errorMessage().
    QFuture<void> loadMatterData(const QString &folder);
    // Asks the user for a matter folder and loads it.
    void selectMatterFolder();
    // The running fetch of the Notion details (finished when there is none).
    QFuture<void> notionEnrichment() const { return m_notionEnrichment; }

    // ---- The precedents ----

    // Finds the pack's precedents folder and reads its tree and flat list in the background.
    QFuture<void> discoverPrecedents();
    QList<PrecedentNodePtr> topLevelFolders() const;
    QList<PrecedentNodePtr> topLevelFiles() const;
    QList<PrecedentSection> precedentSections(const QString &searchText) const;
    void toggleExpanded(const PrecedentNodePtr &node);
    // Opens every folder at every depth; never closes one.
    void expandAllFolders();
    // Opens the folders leading to the file `url`, when the tree holds it.
    void revealPrecedent(const QString &url);
    // Deselects every file of the node when all are selected, else selects them all.
    void toggleFolder(const PrecedentNodePtr &node);
    void togglePrecedent(const QString &url);

    // ---- Presets and pre-selection ----

    void refreshAvailablePresets();
    // Keeps the selection as a preset named newPresetName() for the matter's type.
    void saveCurrentSelectionAsPreset();
    // Replaces the selection with the preset's precedents that still exist and are not excluded;
    // does nothing before a precedents folder was found.
    void applyPreset(const PrecedentPreset &preset);
    // Removes the preset from the store; the selection stays.
    void deletePreset(const PrecedentPreset &preset);
    // Selects the precedent a regenerate request names and reveals it.
    void applyPrecedentPreselection(const QString &name);

    // ---- The scan ----

    // Asks the engine which placeholders of the selection lack a value and moves on: to the preview
    // when fields are missing (unless the preview is skipped), else to rendering. A cancelled scan
    // returns quietly to the selection; a failed one says why.
    QFuture<void> scanForMissingFields();

    // ---- The preview ----

    // Per selected precedent (in path order), its missing placeholders with their values and
    // issues; the statistics follow later edits, the records do not.
    const QList<DocumentPreview> &documentPreviews() const { return m_documentPreviews; }
    // Template name to that document's issue count and readiness with the latest values.
    const QHash<QString, PreviewDocumentStats> &previewStats() const { return m_previewStats; }
    int previewTotalIssues() const { return m_previewTotalIssues; }
    // Builds the preview records from the scan's missing fields, the statistics and emptyFields().
    void generatePreviewData();
    // The render context's value for `key` as text ("" without one), not reformatted for display.
    QString currentDisplayValue(const QString &key) const;
    void recomputePreviewStats();
    // Refreshes the statistics kPreviewEditDelay after the last call.
    void schedulePreviewStatsRecompute();

    // ---- Preview edits ----

    // Edits not yet taken by a save, the last value of each key.
    const QHash<QString, QString> &pendingPreviewEdits() const { return m_pendingPreviewEdits; }
    // A value typed for a placeholder: into the render context and emptyFields() at once, into the
    // matter's metadata file kPreviewEditDelay after the last edit.
    void updatePreviewValue(const QString &key, const QString &value);
    // Starts saving the waiting edits now.
    void flushPendingPreviewEdits();
    // Adds `key` to, or removes it from, the context's sorted list of the keys the user typed.
    static void markUserEdited(const QString &key, QJsonObject &context);
    static void unmarkUserEdited(const QString &key, QJsonObject &context);

    // ---- Another pack's precedent ----

    // The packs of the other matter types that declare a precedents folder, in the library's order.
    const QList<MatterTemplate> &otherPacks() const { return m_otherPacks; }
    bool isLoadingOtherPacks() const { return m_isLoadingOtherPacks; }
    // The pack whose precedents are shown, and its tree's top level.
    const std::optional<MatterTemplate> &selectedOtherPack() const { return m_selectedOtherPack; }
    const QList<PrecedentNodePtr> &otherPackPrecedents() const { return m_otherPackPrecedents; }
    bool isLoadingOtherPackPrecedents() const { return m_isLoadingOtherPackPrecedents; }
    // The placeholders of the chosen precedent the matter cannot fill, in the engine's order, and the
    // value typed for each.
    const QList<MissingField> &crossPackMissingFields() const { return m_crossPackMissingFields; }
    const QHash<QString, QString> &crossPackFieldValues() const { return m_crossPackFieldValues; }
    void setCrossPackFieldValue(const QString &key, const QString &value);
    // The precedent the fields were asked for.
    const std::optional<QString> &crossPackTemplate() const { return m_crossPackTemplate; }
    bool showCrossPackFieldsModal() const { return m_showCrossPackFieldsModal; }
    // The other packs' section is open (the screen's own state, kept with the model).
    bool showOtherPacks() const { return m_showOtherPacks; }
    void setShowOtherPacks(bool show);

    // Reloads the template library and offers the other packs; ignored while a load runs.
    QFuture<void> loadOtherPacks();
    // Selects `pack` and reads its precedent tree in the background. A tree read for a pack that is
    // no longer selected is dropped.
    QFuture<void> loadOtherPackPrecedents(const MatterTemplate &pack);
    // Asks the engine which placeholders of `url` (a precedent of the selected pack) the matter
    // lacks: none renders it at once, else the fields sheet asks for them. Ignored while busy or
    // with no pack selected.
    QFuture<void> selectCrossPackTemplate(const QString &url);
    // Saves the values typed (empty ones left out) into the matter's field values and renders one
    // precedent into "Working Documents": `url`, else the one the fields were asked for.
    QFuture<void> generateCrossPackDocument(const std::optional<QString> &url = std::nullopt);
    // Closes the fields sheet, forgetting the fields, the values typed and the selected pack.
    void dismissCrossPackFields();
    // "client.given_name" reads "Client Given Name".
    static QString crossPackLabel(const QString &key);
    // The scanned fields as the sheet asks for them: labels and help from the pack's own field of
    // the key (its hidden fields winning over its blocks), else a label made from the key.
    static QList<MissingField> crossPackFields(const QList<MissingField> &scanned, const MatterTemplate &pack);

    // ---- Rendering ----

    // Renders the selection into the matter's "Working Documents", one engine run per precedent
    // (per named beneficiary for a per-beneficiary one) in path order, per-beneficiary ones last,
    // with progress; a failed precedent is recorded and the run goes on; a cancellation keeps what
    // was written and returns to the selection.
    QFuture<void> renderDocuments();

signals:
    void currentStepChanged();
    void isProcessingChanged();
    void errorMessageChanged();
    void engineFailureChanged();
    void matterFolderChanged();
    void matterMetadataChanged();
    void matterContextChanged();
    void availablePrecedentsChanged();
    void precedentsProblemChanged();
    void precedentHierarchyChanged();
    void selectedPrecedentsChanged();
    void preselectedPrecedentNameChanged();
    void expandGenerationChanged();
    void missingFieldsChanged();
    void missingFieldsDataChanged();
    void validationErrorsChanged();
    void emptyFieldsChanged();
    void renderedDocumentsChanged();
    void renderErrorsChanged();
    void renderProgressChanged();
    void incompleteDocumentsChanged();
    void cancellationNoticeChanged();
    void processingPhaseChanged();
    void skipPreviewChanged();
    void availablePresetsChanged();
    void showingSavePresetChanged();
    void newPresetNameChanged();
    void canCancelEngineWorkChanged();
    void documentPreviewsChanged();
    void previewStatsChanged();
    void previewTotalIssuesChanged();
    void pendingPreviewEditsChanged();
    void showMissingFieldsConfirmationChanged();
    void otherPacksChanged();
    void isLoadingOtherPacksChanged();
    void selectedOtherPackChanged();
    void otherPackPrecedentsChanged();
    void isLoadingOtherPackPrecedentsChanged();
    void crossPackMissingFieldsChanged();
    void crossPackFieldValuesChanged();
    void showCrossPackFieldsModalChanged();
    void showOtherPacksChanged();
    // A save of preview edits wrote these values into the metadata file in `folder`. An open
    // window of that matter takes them as its own edits, so that its next save keeps them.
    void previewValuesSaved(const QString &folder, const QHash<QString, QString> &values);

private:
    void setCurrentStep(WizardStep step);
    void setIsProcessing(bool processing);
    void setEngineFailure(const std::optional<EngineFailure> &failure);
    void setMatterMetadata(const std::optional<MatterMetadata> &metadata);
    void setMatterContext(const QJsonObject &context);
    void setAvailablePrecedents(const QStringList &precedents);
    void setPrecedentHierarchy(const QList<PrecedentNodePtr> &hierarchy);
    void setMissingFields(const QList<MissingField> &fields);
    void setRenderProgress(const std::optional<RenderProgress> &progress);
    void setIncompleteDocuments(const QList<IncompleteDoc> &documents);
    void setCancellationNotice(const std::optional<QString> &notice);
    void setProcessingPhase(ProcessingPhase phase);
    void setAvailablePresets(const QList<PrecedentPreset> &presets);
    void insertSelected(const QString &url);
    void removeSelected(const QString &url);
    void raiseExpandGeneration();
    void setEngineCancellation(const std::optional<CancellationToken> &cancellation);

    // The load's steps after the metadata was read.
    QFuture<void> continueLoad(const MatterMetadata &metadata, const QString &folder);
    QFuture<QJsonObject> mergeWorkbookContext(QJsonObject context, const QString &folder);

    // The Notion enrichment of the loaded matter; each load stops the one before.
    void startNotionEnrichment();
    void stopNotionEnrichment();
    QFuture<void> enrichContextFromNotion(std::uint64_t run, const QString &folder);
    bool isCurrentEnrichment(std::uint64_t run, const QString &folder) const;
    QFuture<QJsonObject> fetchNotionClientContext(const QString &clientPageId, std::uint64_t run,
                                                  const QString &folder);
    QFuture<QJsonObject> fetchNotionMatterContext(const QString &matterPageId, std::uint64_t run,
                                                  const QString &folder);

    QFuture<void> finishScan(const DocumentEngine::Result<ScanResponse> &result);

    void setDocumentPreviews(const QList<DocumentPreview> &previews);
    void setPendingPreviewEdits(const QHash<QString, QString> &edits);
    void runPreviewSave();
    // Takes the waiting edits as a batch and applies it to the record in memory.
    QHash<QString, QString> takePreviewBatch();
    // Queues the batch's save; its outcome is applied on the main thread while the model lives.
    enum class SaveKind {
        debounced,
        flush
    };
    void queuePreviewSave(const QHash<QString, QString> &batch, const QString &folder, SaveKind kind);
    void applyPreviewSaveOutcome(const QHash<QString, QString> &batch, const QString &folder, SaveKind kind,
                                 const PreviewEditSaver::Outcome &outcome);
    static void logPreviewSave(const QHash<QString, QString> &batch, SaveKind kind);

    struct RenderRun;
    QFuture<void> renderNext(const std::shared_ptr<RenderRun> &run);
    QFuture<void> renderBeneficiaries(const std::shared_ptr<RenderRun> &run, QList<QJsonObject> contexts);
    QFuture<DocumentEngine::Result<RenderResult>> startEngineRun(const std::shared_ptr<RenderRun> &run,
                                                                 const QJsonObject &context, const QString &precedent);
    void finishRender(const std::shared_ptr<RenderRun> &run, const std::optional<DocumentEngineFailure> &stop);
    void processResult(const RenderResult &result);
    // What a written document still lacks; none when it is complete.
    static std::optional<IncompleteDoc> incompleteDoc(const GeneratedDocument &document);
    void recordChunkFailure(const DocumentEngineFailure &failure, const QString &templatePath,
                            const std::shared_ptr<RenderRun> &run);

    void setOtherPacks(const QList<MatterTemplate> &packs);
    void setIsLoadingOtherPacks(bool loading);
    void setSelectedOtherPack(const std::optional<MatterTemplate> &pack);
    void setOtherPackPrecedents(const QList<PrecedentNodePtr> &nodes);
    void setIsLoadingOtherPackPrecedents(bool loading);
    void setCrossPackMissingFields(const QList<MissingField> &fields);
    void setCrossPackFieldValues(const QHash<QString, QString> &values);
    void setShowCrossPackFieldsModal(bool show);
    QFuture<void> finishCrossPackScan(const QString &url, const DocumentEngine::Result<ScanResponse> &result);
    // Writes the values typed into the matter's file; the render goes on whatever the outcome.
    QFuture<void> saveCrossPackValues(const QHash<QString, QString> &values);
    QFuture<void> renderCrossPack(const QString &url, const QJsonObject &context);
    void finishCrossPackRender(const QString &url, const DocumentEngine::Result<RenderResult> &result);

    Services m_services;

    WizardStep m_currentStep = WizardStep::loadMatter;
    std::optional<QString> m_errorMessage;
    std::optional<EngineFailure> m_engineFailure;
    std::optional<QString> m_matterFolder;
    std::optional<MatterMetadata> m_matterMetadata;
    QJsonObject m_matterContext;
    QStringList m_availablePrecedents;
    QList<PrecedentNodePtr> m_precedentHierarchy;
    QSet<QString> m_selectedPrecedents;
    std::optional<QString> m_preselectedPrecedentName;
    int m_expandGeneration = 0;
    QList<MissingField> m_missingFields;
    QHash<QString, QString> m_missingFieldsData;
    QHash<QString, QString> m_validationErrors;
    QStringList m_emptyFields;
    QStringList m_renderedDocuments;
    QList<RenderError> m_renderErrors;
    std::optional<RenderProgress> m_renderProgress;
    QList<IncompleteDoc> m_incompleteDocuments;
    std::optional<QString> m_cancellationNotice;
    ProcessingPhase m_processingPhase = ProcessingPhase::scanning;
    bool m_skipPreview = false;
    QList<PrecedentPreset> m_availablePresets;
    bool m_showingSavePreset = false;
    QString m_newPresetName;
    bool m_showMissingFieldsConfirmation = false;
    QList<DocumentPreview> m_documentPreviews;
    QHash<QString, PreviewDocumentStats> m_previewStats;
    int m_previewTotalIssues = 0;
    QHash<QString, QString> m_pendingPreviewEdits;
    ScheduledCallPtr m_previewStatsCall;
    ScheduledCallPtr m_previewSaveCall;
    // Saves whose outcome has not reached the model yet; the model going away hands them over.
    struct PendingSave
    {
        std::uint64_t id = 0;
        QFuture<PreviewEditSaver::Outcome> outcome;
        QHash<QString, QString> batch;
        QString folder;
        SaveKind kind = SaveKind::debounced;
    };
    QList<PendingSave> m_pendingSaves;
    std::uint64_t m_lastSaveId = 0;

    QList<MatterTemplate> m_otherPacks;
    bool m_isLoadingOtherPacks = false;
    std::optional<MatterTemplate> m_selectedOtherPack;
    QList<PrecedentNodePtr> m_otherPackPrecedents;
    bool m_isLoadingOtherPackPrecedents = false;
    // Raised by each pack load: only the latest one applies its tree.
    std::uint64_t m_otherPackLoad = 0;
    QList<MissingField> m_crossPackMissingFields;
    QHash<QString, QString> m_crossPackFieldValues;
    std::optional<QString> m_crossPackTemplate;
    bool m_showCrossPackFieldsModal = false;
    bool m_showOtherPacks = false;

    std::optional<MatterTemplate> m_resolvedTemplate;
    std::optional<QString> m_precedentsRoot;
    std::optional<QString> m_precedentsProblem;
    // Cancels the engine run being awaited.
    std::optional<CancellationToken> m_engineCancellation;
    // The enrichment that may still merge: its run number and the folder it fetches for.
    std::uint64_t m_enrichmentRun = 0;
    QFuture<void> m_notionEnrichment;

    // The serial queue of preview-edit saves: batches reach the file in the order they were taken.
    PreviewEditSaver m_previewSaver;
    // Last: the metadata reads and precedent scans are waited for before anything else goes.
    FutureSynchronizer m_work;
};
