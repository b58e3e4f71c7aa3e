#pragma once

#include "foundation/concurrency/CancellationToken.h"
#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/logging/Perf.h"
#include "foundation/numbers/Decimal.h"
#include "foundation/time/Clock.h"
#include "foundation/viewmodel/ViewModel.h"
#include "intake/IntakeMatter.h"
#include "matters/MatterBaseStore.h"
#include "matters/MatterSummaryPDFSnapshot.h"
#include "records/AddressVerificationSource.h"
#include "records/InvoiceDevoz.h"
#include "records/InvoiceRecord.h"
#include "records/Matter.h"
#include "records/MatterCalendar.h"
#include "records/MatterDestination.h"
#include "records/MatterInstitution.h"
#include "records/MatterMetadata.h"
#include "records/MatterMetadataLoadError.h"
#include "records/RecordFileError.h"
#include "records/templates/FieldValueText.h"
#include "records/templates/MatterTemplate.h"
#include "records/templates/PrecedentFile.h"
#include "records/templates/TemplateBlock.h"
#include "templates/FormStore.h"
#include "templates/MutationSource.h"
#include "ui/workspace/model/AutoSaveStatus.h"
#include "ui/workspace/model/CriticalDatesMatter.h"
#include "ui/workspace/model/EstateMatter.h"
#include "ui/workspace/model/MatterActionsSession.h"
#include "ui/workspace/model/MatterDesktop.h"
#include "ui/workspace/model/MatterDocument.h"
#include "ui/workspace/model/MatterLifecycle.h"
#include "ui/workspace/model/MatterRecordMerge.h"
#include "ui/workspace/model/MatterRecordServices.h"
#include "ui/workspace/model/MatterSaveState.h"
#include "ui/workspace/model/MatterViewError.h"
#include "ui/workspace/model/OpenMatter.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <tl/expected.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class ConfigurationService;
class CriticalDatesModel;
class DialogService;
class MatterEstateModel;
class MatterFeedbackModel;
class MatterManager;
class NotificationHub;
class RecentMattersService;
class SyncConflictModel;
class TemplateManager;
class UrlOpener;
struct WorkspaceServices;

// The model of one open matter, behind every section of its window: loads the matter folder off
// the main thread, takes every edit through updateField(), keeps the keys the user set by hand and
// the dirty flag, recomputes computed fields and critical dates, and saves itself 2.5 s after the
// last change, on command and before an update. Main thread only; properties notify only on a real
// change (metadata, formStore, saveError and generatedDocuments on every assignment). Destroying
// it drops its timers and waits for its own background work.
//
// Changes that the dirty test cannot see by comparing values with their baselines (a critical date
// toggled or overridden, an invoice recorded, the interview dismissed, any other change made to
// `metadata` in place) raise a change counter; the matter counts as changed while the counter
// differs from the one last saved, so a later edit that is reverted cannot make such a change look
// saved.
class MatterRecordModel final
    : public ViewModel
    , public IntakeMatter
    , public EstateMatter
    , public CriticalDatesMatter
    , public MatterActionsSession
    , public OpenMatter
    , public MatterSaveState
    , public MatterLifecycle
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterRecordModel)
    Q_PROPERTY(QString matterFolder READ matterFolder NOTIFY matterFolderChanged)
    Q_PROPERTY(std::optional<MatterMetadata> metadata READ metadata NOTIFY metadataChanged)
    Q_PROPERTY(std::optional<MatterTemplate> matterTemplate READ matterTemplate NOTIFY matterTemplateChanged)
    Q_PROPERTY(FieldValues formData READ formData NOTIFY formDataChanged)
    Q_PROPERTY(FormStore *formStore READ formStore NOTIFY formStoreChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(std::optional<MatterViewError> saveError READ saveError NOTIFY saveErrorChanged)
    Q_PROPERTY(bool pendingSaveRequested READ pendingSaveRequested NOTIFY pendingSaveRequestedChanged)
    Q_PROPERTY(bool documentsLoadFailed READ documentsLoadFailed NOTIFY documentsLoadFailedChanged)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY hasUnsavedChangesChanged)
    Q_PROPERTY(bool saveSucceeded READ saveSucceeded NOTIFY saveSucceededChanged)
    Q_PROPERTY(AutoSaveStatus autoSaveStatus READ autoSaveStatus NOTIFY autoSaveStatusChanged)
    Q_PROPERTY(QDateTime lastSavedDate READ lastSavedDate NOTIFY lastSavedDateChanged)
    Q_PROPERTY(QDateTime lastEditTime READ lastEditTime NOTIFY lastEditTimeChanged)
    Q_PROPERTY(bool isReadOnly READ isReadOnly WRITE setReadOnly NOTIFY isReadOnlyChanged)
    Q_PROPERTY(QList<MatterDocument> generatedDocuments READ generatedDocuments NOTIFY generatedDocumentsChanged)

public:
    // What the matter's model uses itself; its neighbours take theirs from the same WorkspaceServices.
    using Services = MatterRecordServices;

    // The waits of the model's own timers.
    static constexpr std::chrono::milliseconds kUpdateSavePoll{50};

    // `services` holds this model's services and those of the models it makes; each takes its own.
    // `feedback` is the matter's result banner, which outlives this model.
    MatterRecordModel(const WorkspaceServices &services, MatterFeedbackModel &feedback, QObject *parent = nullptr);
    ~MatterRecordModel() override;

    // ---- Beside the interfaces ----

    // The failure of the last load (the banner's record is error()).
    const std::optional<MatterMetadataLoadError> &loadError() const { return m_loadError; }
    bool pendingSaveRequested() const { return m_pendingSaveRequested; }
    bool saveSucceeded() const { return m_saveSucceeded; }
    // Numbers (from 1) of the clients whose address was edited since the load or the last save.
    const QSet<int> &clientAddressTouchedIndices() const { return m_clientAddressTouchedIndices; }
    void setUserEdited(bool edited, const QString &key);
    bool isWillsMatter() const;
    void updateComputedFields();

    // ---- The models the record is saved with ----

    // The matter's critical dates: the compiled calendar, its ticks and overrides, the export.
    CriticalDatesModel &criticalDates() const { return *m_criticalDates; }
    // The matter's institutions, grant, destinations and the figures they write into the form.
    MatterEstateModel &estate() const { return *m_estate; }

    // ---- Sync conflict copies ----

    // The banner of a conflict copy whose edits clash with the matter file.
    SyncConflictModel &syncConflict() const { return *m_syncConflict; }

signals:
    void matterFolderChanged();
    void metadataChanged();
    void matterTemplateChanged();
    void formDataChanged();
    void formStoreChanged();
    void isLoadingChanged();
    void isSavingChanged();
    void saveErrorChanged();
    void pendingSaveRequestedChanged();
    void documentsLoadFailedChanged();
    void hasUnsavedChangesChanged();
    void saveSucceededChanged();
    void autoSaveStatusChanged();
    void lastSavedDateChanged();
    void lastEditTimeChanged();
    void isReadOnlyChanged();
    void generatedDocumentsChanged();
    // The folder was renamed after a save: the window, its lock and the open-windows registry follow.
    void matterFolderRenamed(const QString &from, const QString &to);
    // A load read the file (`read`, as the file held it); sent before the load's future finishes.
    void loaded(const MatterMetadata &read);
    // A save wrote the file (`written`); `addressesEdited` numbers the clients whose address was
    // edited since the load or the save before.
    void fileWritten(const MatterMetadata &record, const QSet<int> &addressesEdited);

private:
    // The open matter as its neighbours, its window and its editing session hold it (OpenMatter,
    // MatterSaveState, MatterLifecycle): reached only through those.

    // ---- State ----

    const QString &matterFolder() const override { return m_matterFolder; }
    const QObject &lifetime() const override { return *this; }
    const std::optional<MatterMetadata> &metadata() const override { return m_metadata; }
    const std::optional<MatterTemplate> &matterTemplate() const override { return m_template; }
    const FieldValues &formData() const override { return m_formData; }
    FormStore *formStore() const override { return m_formStore.get(); }
    bool isLoading() const override { return m_isLoading; }
    const std::optional<ErrorInfo> &loadFailure() const override { return error(); }
    void dismissLoadFailure() override { clearError(); }
    bool isSaving() const override { return m_isSaving; }
    const std::optional<MatterViewError> &saveError() const override { return m_saveError; }
    // The description of the last save's failure, when it failed writing the file.
    const QString &saveErrorDescription() const override { return m_saveErrorDescription; }
    bool documentsLoadFailed() const override { return m_documentsLoadFailed; }
    bool hasUnsavedChanges() const override { return m_hasUnsavedChanges; }
    const AutoSaveStatus &autoSaveStatus() const override { return m_autoSaveStatus; }
    const QDateTime &lastSavedDate() const override { return m_lastSavedDate; }
    const QDateTime &lastEditTime() const override { return m_lastEditTime; }
    bool isReadOnly() const override { return m_isReadOnly; }
    // Set by the matter window while another user holds the editing lock.
    void setReadOnly(bool readOnly) override;
    const QList<MatterDocument> &generatedDocuments() const override { return m_generatedDocuments; }

    // ---- Derived ----

    QString matterNumber() const override;
    QString matterType() const override;
    // Every client's full name, in order, joined by " & ".
    QString clientNames() const override;
    // "property.address" when the form has that key, else "property.full_address", else empty.
    QString propertyAddress() const override;
    // The folder lies inside the configured finalised-matters root.
    bool isInFinalisedFolder() const override;

    void changeMetadata(const std::function<void(MatterMetadata &)> &change, Counted counted = Counted::yes) override;
    QMetaObject::Connection onChanged(OpenMatter::Change change, const QObject *context,
                                      std::function<void()> slot) override;
    QMetaObject::Connection onSaveStateChanged(MatterSaveState::Change change, const QObject *context,
                                               std::function<void()> slot) override;

    // ---- Load ----

    // Reads the matter folder into the model; the outcome is left in the model (error() on failure).
    // The future finishes when the load has ended.
    QFuture<void> load(const QString &folder) override;
    // Lists the matter's "Working Documents" again.
    QFuture<void> refreshGeneratedDocuments() override;
    // Reads the matter file again when it changed since this model last read or wrote it (another
    // computer saved it meanwhile): without unsaved edits the model takes the file as it is; with
    // them, the edits are laid over it (see MatterRecordMerge), and edits that clash with the file
    // stay unsaved and the next save says so. The future finishes when the model is up to date.
    QFuture<void> refreshFromDisk() override;
    // The matter's folder was found elsewhere, renamed or moved by another computer: reads and
    // saves go there from now on.
    void followMovedFolder(const QString &folder) override { setMatterFolder(folder); }

    // ---- Edits ----

    void updateField(const QString &key, const QString &value, MutationSource source) override;
    // Values another screen of this process typed for the matter and has already saved into its
    // file (the new-document preview): taken as the user's edits, so that this model's next save
    // writes them again instead of what it held before.
    void takeValuesSavedElsewhere(const QHash<QString, QString> &values) override;
    void recomputeUnsavedChanges() override;
    void restoreFieldForUndo(const QString &key, const QString &value, bool wasUserEdited) override;
    // Copies client `clientNumber` into the role block's fields under `prefix`.
    void copyPerson(int clientNumber, const QString &role, const QString &prefix) override;
    bool canGenerateMirrorWills() const override;

    // ---- Saving ----

    // Writes the matter; true when written. A save asked for while one runs is carried by one
    // follow-up save and answers that save's outcome. The file is written only while it still holds
    // what this model last read or wrote; when another computer saved it meanwhile, this model's
    // edits are laid over the file's record first (see MatterRecordMerge), and when both changed
    // the same field nothing is written and the save error names the fields.
    QFuture<bool> save(bool isAutoSave) override;
    // Asked before every save writes: whether the matter may be written now. The window answers,
    // taking back the editing lock it gave up while idle; false writes nothing. Without one, a
    // writable matter is always written.
    void setWritePermission(WritePermission permission) override { m_writePermission = std::move(permission); }
    void cancelPendingAutoSave() override;
    QFuture<bool> saveNow() override;
    bool hasPendingChanges() const override;
    // Saves what is pending before an application update, within 15 s; true when nothing is left.
    QFuture<bool> flushPendingChangesForUpdate() override;
    QMetaObject::Connection onLifecycleChanged(MatterLifecycle::Change change, const QObject *context,
                                               std::function<void()> slot) override;
    QMetaObject::Connection onFolderRenamed(const QObject *context,
                                            std::function<void(const QString &from, const QString &to)> slot) override;
    void updateInvoiceDevoz(const InvoiceDevoz &devoz) override;
    QFuture<bool> recordInvoice(const InvoiceRecord &invoice, const InvoiceDevoz &devoz) override;
    QFuture<bool> saveRecordedChange(const std::function<void(MatterMetadata &)> &change) override;

    void noteClientAddressEdited(int clientNumber) override;
    void takeValuesAsSaved(const FieldValues &values) override;
    QMetaObject::Connection onLoaded(const QObject *context,
                                     std::function<void(const MatterMetadata &read)> slot) override;
    QMetaObject::Connection onWritten(
        const QObject *context,
        std::function<void(const MatterMetadata &written, const QSet<int> &addressesEdited)> slot) override;

    // The form store reports applied changes here.
    void syncFromFormStore(const FieldValues &values, const QSet<QString> &userEditedKeys);
    void scheduleAutoSave();
    QFuture<bool> saveForUpdate(std::chrono::milliseconds within);
    // Lays the edits of the conflict copies a sync service left beside the matter file over the file
    // (MatterRecordMerge, against the version both started from: MatterBaseStore), writes the merged
    // record and moves each copy into the matter's "Conflicts" folder with a line in the log. A copy
    // whose edits clash with the file's stays where it is and the banner (syncConflict()) names what
    // clashes until the user chooses. Runs after every load, read again and save while the matter is
    // writable; the future finishes when the copies found are dealt with or wait for a choice.
    QFuture<void> absorbConflictCopies();

    // What a save wrote, to tell afterwards whether the model changed during the write.
    struct SaveSnapshot
    {
        FieldValues formData;
        QList<MatterInstitution> institutions;
        QList<MatterDestination> destinations;
        QSet<QString> userEditedKeys;
        QList<InvoiceRecord> invoices;
        std::optional<InvoiceDevoz> invoiceDevoz;
        quint64 changeCount = 0;
    };
    using SavePromises = QList<std::shared_ptr<QPromise<bool>>>;

    // Document intake's view of the matter (IntakeMatter).
    QObject &matterObject() override { return *this; }
    bool isUserEdited(const QString &key) const override;
    void writeIntakeValue(const QString &key, const QString &value) override;
    // Intake's institutions are the estate's.
    const QList<MatterInstitution> &institutions() const override;
    void addInstitution(const MatterInstitution &institution) override;
    void updateInstitution(const MatterInstitution &institution) override;
    void removeInstitution(const QUuid &id) override;

    // The estate's view of the matter (EstateMatter).
    void recordGrantIssuedAt(const std::optional<QDateTime> &date) override;

    // The actions' view of the matter (MatterActionsSession).
    QFuture<bool> saveNotionLink(const MatterMetadata::CRMMetadata &crm) override;

    // What the matter's forms call the field `key`; its words when no form names it.
    QString fieldLabel(const QString &key) const;

    // Setters of observed state.
    void setMatterFolder(const QString &folder);
    void setMetadata(const std::optional<MatterMetadata> &metadata);
    void setTemplate(const std::optional<MatterTemplate> &matterTemplate);
    void setFormData(const FieldValues &values);
    void setIsLoading(bool loading);
    void setIsSaving(bool saving);
    void setSaveError(const std::optional<MatterViewError> &error, const QString &description = {});
    void setPendingSaveRequested(bool pending);
    void setDocumentsLoadFailed(bool failed);
    void setHasUnsavedChanges(bool unsaved);
    void setSaveSucceeded(bool succeeded);
    void setAutoSaveStatus(const AutoSaveStatus &status);
    void setLastSavedDate(const QDateTime &date);
    void setLastEditTime(const QDateTime &time);
    void setGeneratedDocuments(const QList<MatterDocument> &documents);

    // A change the dirty test cannot see: marks the matter changed and schedules the autosave.
    void markChangedDirectly() override;
    void markUserEditedInMetadata(const QString &key, bool edited);
    // updateField() for one key.
    void applyFieldEdit(const QString &key, const QString &value, MutationSource source);
    // The save indicator after a save on command: saved (now), or failed.
    void showSaveOutcome(bool saved);
    void makeFormStore();
    FieldValues withFormValue(const QString &key, const QString &value) const;

    // Load steps after the metadata is read.
    void applyLoadedMetadata(const MatterMetadata &metadata);
    void completeLoad(const MatterMetadata &read, const std::shared_ptr<QPromise<void>> &done);
    void endLoad(const std::shared_ptr<QPromise<void>> &done);

    // Save steps.
    void startSave(bool isAutoSave, const SavePromises &promises);
    void finishWrite(bool isAutoSave, const MatterMetadata &written, const QString &folder,
                     const SaveSnapshot &snapshot, const SavePromises &promises, const Services::WriteResult &result);
    void afterRename(bool isAutoSave, bool renamed, const MatterMetadata &written, const SavePromises &promises);
    void finishSave();
    // The record a save writes, from the model as it is.
    MatterMetadata recordToWrite() const;
    // The file changed under a save: reads it, lays the edits over it and writes again, or fails
    // the save naming the fields both changed.
    void mergeWithDisk(bool isAutoSave, const SavePromises &promises);
    // Takes `theirs` (the file as it is now) as this model's base, with the model's unsaved edits
    // laid over it; the members both changed when they clash (then nothing changes).
    QStringList rebaseOnto(const MatterMetadata &theirs);
    // Stops the pending autosave and keeps an autosave already saving from touching the status.
    void cancelAutoSaveTask();
    QFuture<bool> autoRenameFolderIfNeeded(const MatterMetadata &written, const QString &folder);
    void pollForRunningSave(std::chrono::milliseconds deadline, const std::shared_ptr<QPromise<bool>> &done);
    void flushAfterWait(std::chrono::milliseconds deadline, const std::shared_ptr<QPromise<bool>> &done);

    static void resolve(const SavePromises &promises, bool result);

    // A sync service's conflict copy whose edits clash with the file's.
    struct PendingCopy
    {
        QString name;
        MatterMetadata copy;
        MatterMetadata file;
    };
    // A version of the matter file read or written: kept as a base of later merges.
    void noteVersion(const MatterMetadata &version);
    // Merges the copy with the choices made, writes the file and files the copy away.
    void mergeCopy(const PendingCopy &pending, const MatterRecordMerge::Choices &choices);
    void writeMergedCopy(const PendingCopy &pending, const MatterMetadata &merged);
    void fileCopyAway(const PendingCopy &pending, const MatterMetadata &written);
    // The labels of the conflicts, for the save error and the log.
    QStringList conflictLabels(const QList<MatterRecordMerge::Conflict> &conflicts) const;

    Services m_services;

    QString m_matterFolder;
    std::optional<MatterMetadata> m_metadata;
    std::optional<MatterTemplate> m_template;
    FieldValues m_formData;
    std::unique_ptr<FormStore> m_formStore;
    bool m_isLoading = false;
    std::optional<MatterMetadataLoadError> m_loadError;
    bool m_isSaving = false;
    std::optional<MatterViewError> m_saveError;
    QString m_saveErrorDescription;
    bool m_pendingSaveRequested = false;
    bool m_documentsLoadFailed = false;
    bool m_hasUnsavedChanges = false;
    bool m_saveSucceeded = false;
    AutoSaveStatus m_autoSaveStatus;
    QDateTime m_lastSavedDate;
    QDateTime m_lastEditTime;
    bool m_isReadOnly = false;
    QList<MatterDocument> m_generatedDocuments;

    // Baselines of the dirty test: as last loaded or saved.
    FieldValues m_originalFormData;
    QList<MatterInstitution> m_originalInstitutions;
    QList<MatterDestination> m_originalDestinations;
    QSet<QString> m_originalUserEditedKeys;
    // The file's record as this model last read or wrote it, with its digest: the base that another
    // computer's changes to the file are told apart from this model's by.
    std::optional<MatterMetadata> m_diskRecord;
    // The versions of the matter file this computer last read or wrote, the bases of merges.
    MatterBaseStore m_bases;
    QList<MatterMetadata> m_versions;
    std::optional<PendingCopy> m_pendingCopy;
    bool m_absorbing = false;
    // Merges of a changed file into the running save; past kDiskMergeLimit the save gives up.
    int m_diskMerges = 0;
    static constexpr int kDiskMergeLimit = 3;
    // Raised by every change the baselines cannot show; m_savedChangeCount is what the file holds.
    quint64 m_changeCount = 0;
    quint64 m_savedChangeCount = 0;

    ScheduledCallPtr m_autoSaveTask;
    ScheduledCallPtr m_autoSaveIdleTask;
    // Bumped by every new autosave request and every cancel: an autosave finding another number
    // after its save leaves the status alone.
    quint64 m_autoSaveGeneration = 0;
    bool m_isUpdatingComputedFields = false;
    QSet<int> m_clientAddressTouchedIndices;
    // Requests made while a save runs, answered by the follow-up save that carries them.
    SavePromises m_queuedSaves;
    WritePermission m_writePermission;
    Perf::IntervalState m_openInterval;

    // The banner this model and its models report to, owned by the matter's workspace.
    MatterFeedbackModel &m_feedback;
    // Made with the model; they hold the model, so they go before the rest of it.
    std::unique_ptr<CriticalDatesModel> m_criticalDates;
    std::unique_ptr<MatterEstateModel> m_estate;
    std::unique_ptr<SyncConflictModel> m_syncConflict;

    // Declared last so that it goes first: the model's background reads and writes end before
    // anything they report to is destroyed.
    FutureSynchronizer m_work;
};
