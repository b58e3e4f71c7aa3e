#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/errors/UserFacingError.h"
#include "foundation/viewmodel/ViewModel.h"
#include "matters/MatterLockManager.h"
#include "records/Client.h"
#include "records/MatterMetadata.h"
#include "records/templates/MatterTemplate.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Clock;
class NotificationHub;
class TemplateManager;

// Why the edit-details model did not load or save.
struct EditMatterDetailsError
{
    enum class Kind {
        templateNotFound, // with the matter type
        noMetadataLoaded,
        metadataChangedOnDisk,
    };

    Kind kind = Kind::noMetadataLoaded;
    QString matterType; // for templateNotFound

    QString description() const;
    QString recoverySuggestion() const;
    UserFacingError userFacingError() const { return {description(), recoverySuggestion()}; }

    bool operator==(const EditMatterDetailsError &) const = default;
};

// The edit-details sheet's model: loads a matter's record as one flat form and saves the form
// back into the record's clients and field values. It takes no editing lock; instead it keeps the
// metadata file's modification time from the load and refuses to save over a file whose time has
// moved since. The save writes the metadata file and nothing else. Main thread only; file work
// runs in background tasks.
class EditMatterDetailsViewModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditMatterDetailsViewModel)

public:
    using FieldValues = QHash<QString, QString>;

    // Hands the values a save changed to the open matter model showing `folder`, if there is one,
    // so that its next save keeps them; gives whether one took them.
    using HandOver = std::function<bool(const QString &folder, const FieldValues &changed)>;

    struct Services
    {
        TemplateManager &templates;
        MatterLockManager &locks;
        Clock &clock;
        NotificationHub &hub;
        HandOver handOver = {};
    };

    // The most numbered clients the form holds ("client1." to "client10.").
    static constexpr int kMaximumClients = 10;

private:
    Q_PROPERTY(std::optional<QString> matterFolder READ matterFolder NOTIFY matterFolderChanged)
    Q_PROPERTY(std::optional<MatterMetadata> metadata READ metadata NOTIFY metadataChanged)
    Q_PROPERTY(std::optional<MatterTemplate> matterTemplate READ matterTemplate NOTIFY matterTemplateChanged)
    Q_PROPERTY(EditMatterDetailsViewModel::FieldValues formData READ formData WRITE setFormData NOTIFY formDataChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY hasUnsavedChangesChanged)
    Q_PROPERTY(bool saveSucceeded READ saveSucceeded NOTIFY saveSucceededChanged)
    Q_PROPERTY(
        std::optional<MatterLockManager::LockInfo> conflictingLock READ conflictingLock NOTIFY conflictingLockChanged)

public:
    explicit EditMatterDetailsViewModel(const Services &services, QObject *parent = nullptr);
    ~EditMatterDetailsViewModel() override;

    const std::optional<QString> &matterFolder() const { return m_matterFolder; }
    const std::optional<MatterMetadata> &metadata() const { return m_metadata; }
    // The template of the matter's type; none when none resolves.
    const std::optional<MatterTemplate> &matterTemplate() const { return m_template; }
    const FieldValues &formData() const { return m_formData; }
    void setFormData(const FieldValues &data);
    bool isLoading() const { return m_isLoading; }
    bool isSaving() const { return m_isSaving; }
    bool hasUnsavedChanges() const { return m_hasUnsavedChanges; }
    bool saveSucceeded() const { return m_saveSucceeded; }
    // Another user's live editing lock on the folder, as read at the last load; it does not stop a save.
    const std::optional<MatterLockManager::LockInfo> &conflictingLock() const { return m_conflictingLock; }

    // Reads the lock, the record, its file's modification time and the template, and fills the
    // form. A failed read keeps the earlier record and form.
    QFuture<void> load(const QString &matterFolder);
    // hasUnsavedChanges becomes whether the form differs from what was last loaded or saved.
    void recomputeUnsavedChanges();
    // Returns the form to the values of the last load or save.
    void discardChanges();
    // Writes the form back into the metadata file, with the critical dates compiled again from it,
    // unless the file changed on disk since the last load or save; true when the file was written.
    // The values changed then go to the open matter model of the folder; with none open, the save
    // is announced (matterDidSave) as a matter window's is.
    QFuture<bool> save();

    // The modification time of the folder's metadata file, or none. Any thread.
    static std::optional<QDateTime> metadataModificationDate(const QString &folder);
    // The clients the form holds under "client1." to "client<count>.", in number order, a gap in
    // the numbers closed; else the one under "client.", if any.
    static QList<Client> clientsFromForm(const FieldValues &form, int count);

signals:
    void matterFolderChanged();
    void metadataChanged();
    void matterTemplateChanged();
    void formDataChanged();
    void isLoadingChanged();
    void isSavingChanged();
    void hasUnsavedChangesChanged();
    void saveSucceededChanged();
    void conflictingLockChanged();

private:
    void setIsLoading(bool loading);
    void setIsSaving(bool saving);
    void setHasUnsavedChanges(bool changed);
    void setSaveSucceeded(bool succeeded);
    // The field values a save stores: the form less the client-owned keys, and less the keys the
    // record itself gives whose value the user left as loaded.
    FieldValues customDataToStore() const;
    // The form's keys whose value differs from the last load or save (a removed key as empty text).
    FieldValues changedValues() const;
    void announceSave(const MatterMetadata &written, const QString &folder, const FieldValues &changed);

    Services m_services;
    std::optional<QString> m_matterFolder;
    std::optional<MatterMetadata> m_metadata;
    std::optional<MatterTemplate> m_template;
    FieldValues m_formData;
    FieldValues m_originalFormData;
    std::optional<QDateTime> m_loadedModificationDate;
    bool m_isLoading = false;
    bool m_isSaving = false;
    bool m_hasUnsavedChanges = false;
    bool m_saveSucceeded = false;
    std::optional<MatterLockManager::LockInfo> m_conflictingLock;

    FutureSynchronizer m_work; // last: stops the file work before the rest goes
};
