#pragma once

#include "engine/DocumentEngine.h"
#include "engine/GeneratedDocument.h"
#include "engine/MissingField.h"
#include "foundation/concurrency/CancellationToken.h"
#include "records/MatterMetadata.h"
#include "records/templates/MatterTemplate.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// What every step of the New Document wizard shares: where the wizard stands and whether it is
// busy, the banner's message, the loaded matter and its render context, the selection, the fields
// the scan found missing, and what the last run wrote. The wizard's model owns it; each step's
// model works on it by reference. Each value notifies only on a real change (the records without
// equality notify on every write). Main thread only.
class NewDocumentState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewDocumentState)
    Q_PROPERTY(WizardStep currentStep READ currentStep WRITE setCurrentStep NOTIFY currentStepChanged)
    Q_PROPERTY(bool processing READ processing WRITE setProcessing NOTIFY processingChanged)
    Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(std::optional<QString> matterFolder READ matterFolder WRITE setMatterFolder NOTIFY matterFolderChanged)
    Q_PROPERTY(QJsonObject matterContext READ matterContext WRITE setMatterContext NOTIFY matterContextChanged)
    Q_PROPERTY(QSet<QString> selectedPrecedents READ selectedPrecedents WRITE setSelectedPrecedents NOTIFY
                   selectedPrecedentsChanged)
    Q_PROPERTY(
        QStringList renderedDocuments READ renderedDocuments WRITE setRenderedDocuments NOTIFY renderedDocumentsChanged)
    Q_PROPERTY(std::optional<QString> cancellationNotice READ cancellationNotice NOTIFY cancellationNoticeChanged)
    Q_PROPERTY(
        ProcessingPhase processingPhase READ processingPhase WRITE setProcessingPhase NOTIFY processingPhaseChanged)
    Q_PROPERTY(bool skipPreview READ skipPreview WRITE setSkipPreview NOTIFY skipPreviewChanged)
    Q_PROPERTY(QStringList emptyFields READ emptyFields WRITE setEmptyFields NOTIFY emptyFieldsChanged)
    Q_PROPERTY(bool canCancelEngineWork READ canCancelEngineWork NOTIFY canCancelEngineWorkChanged)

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
        // What a written document still lacks; none when it is complete.
        static std::optional<IncompleteDoc> from(const GeneratedDocument &document);
    };

    explicit NewDocumentState(QObject *parent = nullptr);
    ~NewDocumentState() override;

    // ---- Where the wizard stands ----

    WizardStep currentStep() const { return m_currentStep; }
    void setCurrentStep(WizardStep step);
    ProcessingPhase processingPhase() const { return m_processingPhase; }
    void setProcessingPhase(ProcessingPhase phase);
    // A load, scan or render is running (the wizard's model shows it as its busy state).
    bool processing() const { return m_processing; }
    void setProcessing(bool processing);

    // ---- The banner ----

    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const std::optional<QString> &message);
    const std::optional<EngineFailure> &engineFailure() const { return m_engineFailure; }
    void setEngineFailure(const std::optional<EngineFailure> &failure);
    // The banner was dismissed: the message and the engine failure go together.
    void dismissError();
    // Records a failure of the engine phase `phase` for the user ("Failed to <action>: ...").
    void handleEngineError(const DocumentEngineFailure &failure, ProcessingPhase phase, const QString &action);

    // ---- The engine run being awaited ----

    // An engine run is awaited and cancelEngineWork() would stop it.
    bool canCancelEngineWork() const { return m_engineCancellation.has_value(); }
    void setEngineCancellation(const std::optional<CancellationToken> &cancellation);
    // Stops the engine run being awaited, if any; the run then ends as cancelled.
    void cancelEngineWork();

    // ---- The matter ----

    const std::optional<QString> &matterFolder() const { return m_matterFolder; }
    void setMatterFolder(const std::optional<QString> &folder);
    const std::optional<MatterMetadata> &matterMetadata() const { return m_matterMetadata; }
    void setMatterMetadata(const std::optional<MatterMetadata> &metadata);
    // Stores `values` in the record in memory's field values (none loaded: nothing happens).
    void mergeIntoMetadata(const QHash<QString, QString> &values);
    // The field values handed to the document engine.
    const QJsonObject &matterContext() const { return m_matterContext; }
    void setMatterContext(const QJsonObject &context);
    const std::optional<MatterTemplate> &resolvedTemplate() const { return m_resolvedTemplate; }
    void setResolvedTemplate(const std::optional<MatterTemplate> &matterTemplate);
    // The label the template gives a field key; the key itself when it gives none.
    QString displayLabel(const QString &key) const;
    // Adds `key` to, or removes it from, the context's sorted list of the keys the user typed.
    static void markUserEdited(const QString &key, QJsonObject &context);
    static void unmarkUserEdited(const QString &key, QJsonObject &context);

    // ---- The selection and its scan ----

    // The precedents folder of the last discovery that found one.
    const std::optional<QString> &precedentsRoot() const { return m_precedentsRoot; }
    void setPrecedentsRoot(const std::optional<QString> &root);
    const QSet<QString> &selectedPrecedents() const { return m_selectedPrecedents; }
    void setSelectedPrecedents(const QSet<QString> &selected);
    void insertSelected(const QString &url);
    void removeSelected(const QString &url);
    bool skipPreview() const { return m_skipPreview; }
    void setSkipPreview(bool skip);
    const QList<MissingField> &missingFields() const { return m_missingFields; }
    void setMissingFields(const QList<MissingField> &fields);
    // Values typed for missing fields during the run.
    const QHash<QString, QString> &missingFieldsData() const { return m_missingFieldsData; }
    void setMissingFieldsData(const QHash<QString, QString> &data);
    // Field key to the message of a value that does not pass its check.
    const QHash<QString, QString> &validationErrors() const { return m_validationErrors; }
    void setValidationErrors(const QHash<QString, QString> &errors);
    const QStringList &emptyFields() const { return m_emptyFields; }
    void setEmptyFields(const QStringList &fields);

    // ---- What the last run wrote ----

    // The documents the last run wrote, in the order written, and the precedents it failed on.
    const QStringList &renderedDocuments() const { return m_renderedDocuments; }
    void setRenderedDocuments(const QStringList &documents);
    const QList<RenderError> &renderErrors() const { return m_renderErrors; }
    void setRenderErrors(const QList<RenderError> &errors);
    const std::optional<RenderProgress> &renderProgress() const { return m_renderProgress; }
    void setRenderProgress(const std::optional<RenderProgress> &progress);
    const QList<IncompleteDoc> &incompleteDocuments() const { return m_incompleteDocuments; }
    void setIncompleteDocuments(const QList<IncompleteDoc> &documents);
    const std::optional<QString> &cancellationNotice() const { return m_cancellationNotice; }
    void setCancellationNotice(const std::optional<QString> &notice);
    void clearCancellationNotice() { setCancellationNotice(std::nullopt); }
    // Says what a cancelled run kept.
    void noteCancellation();
    // The failed precedents of the last run that lie in the precedents folder, once each, in path order.
    QStringList failedTemplateURLs() const;

signals:
    void currentStepChanged();
    void processingPhaseChanged();
    void processingChanged();
    void errorMessageChanged();
    void engineFailureChanged();
    void canCancelEngineWorkChanged();
    void matterFolderChanged();
    void matterMetadataChanged();
    void matterContextChanged();
    void selectedPrecedentsChanged();
    void skipPreviewChanged();
    void missingFieldsChanged();
    void missingFieldsDataChanged();
    void validationErrorsChanged();
    void emptyFieldsChanged();
    void renderedDocumentsChanged();
    void renderErrorsChanged();
    void renderProgressChanged();
    void incompleteDocumentsChanged();
    void cancellationNoticeChanged();
    // A save of the wizard's values wrote these values into the metadata file in `folder`. An open
    // window of that matter takes them as its own edits, so that its next save keeps them.
    void previewValuesSaved(const QString &folder, const QHash<QString, QString> &values);

private:
    WizardStep m_currentStep = WizardStep::loadMatter;
    ProcessingPhase m_processingPhase = ProcessingPhase::scanning;
    bool m_processing = false;
    std::optional<QString> m_errorMessage;
    std::optional<EngineFailure> m_engineFailure;
    // Cancels the engine run being awaited.
    std::optional<CancellationToken> m_engineCancellation;
    std::optional<QString> m_matterFolder;
    std::optional<MatterMetadata> m_matterMetadata;
    QJsonObject m_matterContext;
    std::optional<MatterTemplate> m_resolvedTemplate;
    std::optional<QString> m_precedentsRoot;
    QSet<QString> m_selectedPrecedents;
    bool m_skipPreview = false;
    QList<MissingField> m_missingFields;
    QHash<QString, QString> m_missingFieldsData;
    QHash<QString, QString> m_validationErrors;
    QStringList m_emptyFields;
    QStringList m_renderedDocuments;
    QList<RenderError> m_renderErrors;
    std::optional<RenderProgress> m_renderProgress;
    QList<IncompleteDoc> m_incompleteDocuments;
    std::optional<QString> m_cancellationNotice;
};
