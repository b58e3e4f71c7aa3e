/*
 * Loads a matter's record into a flat form of keys and values, and writes the edited form back.
 * load() runs in steps: the lock held elsewhere, the record and its file date, the template, and
 * last the form with a snapshot of it. save() needs that state: it builds a new record from the
 * loaded one and the form, and writes it in the background only if the file date still matches.
 * The difference between form and snapshot decides the unsaved flag, which derived keys are stored
 * and which values are announced.
 */
#include "ui/newmatter/model/EditMatterDetailsViewModel.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/logging/Logger.h"
#include "matters/RecentMattersService.h"
#include "records/MatterMetadataLoadError.h"
#include "records/RecordFileError.h"
#include "reminders/MatterScheduleEngine.h"
#include "templates/TemplateManager.h"
#include "templates/TemplateResolutionRequest.h"

#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QStringList>
#include <QVariantMap>

#include <tl/expected.hpp>

#include <memory>
#include <variant>

namespace {

// The keys the flat form derives from the record itself rather than from its stored values.
const QStringList &recordDerivedKeys()
{
    // customDataToStore() walks this list. A key the flat form takes from the record but that is
    // absent here is stored by the next save, edited or not.
    static const QStringList keys{
        QStringLiteral("matter.matter_number"), QStringLiteral("matter.type"),         QStringLiteral("matter.re_line"),
        QStringLiteral("estate.grant_type"),    QStringLiteral("estate.grant_number"),
    };
    return keys;
}

struct Loaded
{
    tl::expected<MatterMetadata, MatterMetadataLoadError> metadata;
    std::optional<QDateTime> modified;
};

// What a save found and did in the background.
struct Written
{
    // The empty first alternative means the save went through. The model's own error stands for a
    // changed file, the record's for a write that failed.
    std::variant<std::monostate, EditMatterDetailsError, RecordFileError> failure;
    // Filled only after a successful write; it becomes the date the next save compares with.
    std::optional<QDateTime> modified;
};

} // namespace

QString EditMatterDetailsError::description() const
{
    switch (kind) {
    case Kind::templateNotFound:
        return QStringLiteral("Template not found for matter type: ") + matterType;
    case Kind::noMetadataLoaded:
        return QStringLiteral("No matter metadata loaded");
    case Kind::metadataChangedOnDisk:
        break;
    }
    return QStringLiteral("This matter was changed by someone else (or another window) since you opened Edit "
                          "Details. Your changes were NOT saved.");
}

QString EditMatterDetailsError::recoverySuggestion() const
{
    switch (kind) {
    case Kind::templateNotFound:
        return QStringLiteral("Ensure the template exists in your templates folder.");
    case Kind::noMetadataLoaded:
        return QStringLiteral("Please select a valid matter folder.");
    case Kind::metadataChangedOnDisk:
        break;
    }
    return QStringLiteral("Close and reopen Edit Details to load the latest data, then re-apply your changes.");
}

EditMatterDetailsViewModel::EditMatterDetailsViewModel(const Services &services, QObject *parent)
    : ViewModel(parent), m_services(services)
{ }

EditMatterDetailsViewModel::~EditMatterDetailsViewModel() = default;

void EditMatterDetailsViewModel::setFormData(const FieldValues &data)
{
    assign(m_formData, data, &EditMatterDetailsViewModel::formDataChanged);
}

void EditMatterDetailsViewModel::setIsLoading(bool loading)
{
    assign(m_isLoading, loading, &EditMatterDetailsViewModel::isLoadingChanged);
    // Busy covers both flags, so a load that ends while a save is still running does not clear it.
    setBusy(m_isLoading || m_isSaving);
}

void EditMatterDetailsViewModel::setIsSaving(bool saving)
{
    assign(m_isSaving, saving, &EditMatterDetailsViewModel::isSavingChanged);
    setBusy(m_isLoading || m_isSaving);
}

void EditMatterDetailsViewModel::setHasUnsavedChanges(bool changed)
{
    assign(m_hasUnsavedChanges, changed, &EditMatterDetailsViewModel::hasUnsavedChangesChanged);
}

void EditMatterDetailsViewModel::setSaveSucceeded(bool succeeded)
{
    assign(m_saveSucceeded, succeeded, &EditMatterDetailsViewModel::saveSucceededChanged);
}

// Empty when there is no metadata file to name or its date cannot be read. save() then has nothing
// to compare and skips its check for outside changes.
std::optional<QDateTime> EditMatterDetailsViewModel::metadataModificationDate(const QString &folder)
{
    const std::optional<QString> file = MatterMetadata::metadataFileURL(folder);
    if (!file)
        return std::nullopt;
    const QDateTime modified = QFileInfo(*file).lastModified();
    return modified.isValid() ? std::optional<QDateTime>(modified) : std::nullopt;
}

// Collects the clients at positions 1 to count and skips the positions that yield none. The list
// order alone carries the number afterwards, so a gap closes: with client1 and client3 filled,
// from holds client1, client3 and to holds client1, client2, and the renumbering is logged.
QList<Client> EditMatterDetailsViewModel::clientsFromForm(const FieldValues &form, int count)
{
    QList<Client> clients;
    QStringList from;
    for (int position = 1; position <= count; ++position) {
        if (std::optional<Client> client = Client::fromFields(form, position)) {
            clients.append(std::move(*client));
            from.append(QStringLiteral("client") + QString::number(position));
        }
    }
    // The fields without a number are read only when no numbered client was found, so they never
    // add a second copy beside numbered ones.
    if (clients.isEmpty()) {
        if (std::optional<Client> unnumbered = Client::fromFields(form))
            clients.append(std::move(*unnumbered));
        return clients;
    }
    QStringList to;
    for (qsizetype i = 0; i < from.size(); ++i)
        to.append(QStringLiteral("client") + QString::number(i + 1));
    if (from != to) {
        Logger::shared().info(QStringLiteral("Closed a gap in the client numbers: ") + from.join(QStringLiteral(", "))
                              + QStringLiteral(" saved as ") + to.join(QStringLiteral(", ")));
    }
    return clients;
}

QFuture<void> EditMatterDetailsViewModel::load(const QString &matterFolder)
{
    assign(m_matterFolder, std::optional<QString>(matterFolder), &EditMatterDetailsViewModel::matterFolderChanged);
    setIsLoading(true);
    setError(std::nullopt);

    // The promise is shared because QPromise can only be moved, while the done callback is copied
    // into several continuations.
    auto finished = std::make_shared<QPromise<void>>();
    finished->start();
    // Each way out of the steps below ends here, so the loading flag and the returned future
    // finish together.
    const auto done = [this, finished] {
        setIsLoading(false);
        finished->finish();
    };
    whenFinished(
        this, m_services.locks.foreignLock(matterFolder),
        [this, matterFolder, done](const QFuture<std::optional<MatterLockManager::LockInfo>> &lock) {
            // A future can finish without a result, for instance when cancelled, so the count is
            // checked before result() is called. No result counts as no lock. A lock that is found
            // is only published; the load goes on.
            m_conflictingLock = lock.resultCount() > 0 ? lock.result() : std::nullopt;
            emit conflictingLockChanged();
            const auto read = m_work.run([matterFolder] {
                return Loaded{MatterMetadata::load(matterFolder), metadataModificationDate(matterFolder)};
            });
            continueOnContext(this, read, [this, done](const Loaded &loaded) {
                if (!loaded.metadata) {
                    const QString description = loaded.metadata.error().description();
                    setError(ErrorInfo::from(UserFacingError{description, {}}));
                    Logger::shared().error(QStringLiteral("Failed to load matter details: ") + description);
                    done();
                    return;
                }
                // Set before the template is looked up, since the request is built from it and the
                // last step reads the form values from it.
                m_metadata = *loaded.metadata;
                emit metadataChanged();
                m_loadedModificationDate = loaded.modified;
                const auto resolved =
                    m_services.templates.resolveTemplate(TemplateResolutionRequest::from(*m_metadata));
                whenFinished(
                    this, resolved, [this, done](const QFuture<std::optional<MatterTemplate>> &matterTemplate) {
                        // Without a template the load still succeeds; a later save then leaves the
                        // calendar as it was.
                        m_template = matterTemplate.resultCount() > 0 ? matterTemplate.result() : std::nullopt;
                        emit matterTemplateChanged();
                        setFormData(m_metadata->flattenedFieldValues());
                        // The snapshot is copied from the form just set, so both start equal and
                        // the first comparison finds no change.
                        m_originalFormData = m_formData;
                        setHasUnsavedChanges(false);
                        Logger::shared().info(QStringLiteral("Loaded matter details for: ") + m_metadata->matterTitle);
                        done();
                    });
            });
        });
    return finished->future();
}

// setFormData() does not touch the flag, so this has to be called after an edit. It compares whole
// forms: typing a value and then putting the old one back clears the flag again.
void EditMatterDetailsViewModel::recomputeUnsavedChanges()
{
    setHasUnsavedChanges(m_formData != m_originalFormData);
}

void EditMatterDetailsViewModel::discardChanges()
{
    setFormData(m_originalFormData);
    setHasUnsavedChanges(false);
}

// Client fields are left out because save() stores them in the record's own client list. For the
// derived keys, take matter.re_line: untouched and not in the stored values, it is dropped;
// edited, it is stored; at the next save it is untouched again but already among the stored
// values, so it stays.
EditMatterDetailsViewModel::FieldValues EditMatterDetailsViewModel::customDataToStore() const
{
    FieldValues stored = Client::removingClientFields(m_formData);
    // Storing a key the record gives would pin its value: a later change of the record would no
    // longer show. Such a key is stored once the user has changed it (and then kept).
    for (const QString &key : recordDerivedKeys()) {
        // value() gives an empty string both for a missing key and for an empty field, so presence
        // is compared as well.
        const bool unchanged = m_formData.value(key) == m_originalFormData.value(key)
            && m_formData.contains(key) == m_originalFormData.contains(key);
        if (unchanged && !m_metadata->customData.contains(key))
            stored.remove(key);
    }
    return stored;
}

QFuture<bool> EditMatterDetailsViewModel::save()
{
    if (!m_metadata || !m_matterFolder) {
        setError(ErrorInfo::from(
            EditMatterDetailsError{EditMatterDetailsError::Kind::noMetadataLoaded, {}}.userFacingError()));
        return QtFuture::makeReadyFuture(false);
    }
    // A second save started now would still carry the file date from before the first one's write,
    // and could take that write for someone else's change.
    if (m_isSaving)
        return QtFuture::makeReadyFuture(false);
    setIsSaving(true);
    setError(std::nullopt);
    setSaveSucceeded(false);

    // Works on a copy: m_metadata keeps the loaded record until the write has succeeded, so a
    // failed save can be tried again from the same state.
    MatterMetadata updated = *m_metadata;
    const QList<Client> clients = clientsFromForm(m_formData, kMaximumClients);
    // No clients are stored as an absent list, not as an empty one.
    updated.clients = clients.isEmpty() ? std::nullopt : std::optional<QList<Client>>(clients);
    updated.customData = customDataToStore();
    // The dates follow the values saved, as a matter window's save compiles them.
    if (m_template && m_template->calendar)
        updated.calendar =
            MatterScheduleEngine::compile(*m_template, m_formData, m_metadata->calendar, m_services.clock);
    // Has to be taken before the write: once it succeeds the snapshot is replaced by the form, and
    // the difference between them would be empty.
    const FieldValues changed = changedValues();

    const QString folder = *m_matterFolder;
    // The job captures copies of the record, folder and date, so it does not read the model's
    // members while the main flow may change them.
    const auto written = m_work.run([updated, folder, expected = m_loadedModificationDate] {
        Written outcome;
        const std::optional<QDateTime> current = metadataModificationDate(folder);
        // Compares only when both dates are known. Loaded at 10:00 and now dated 10:05, the file
        // is left alone and the save fails; any difference counts, an older date too.
        if (expected && current && *expected != *current) {
            outcome.failure = EditMatterDetailsError{EditMatterDetailsError::Kind::metadataChangedOnDisk, {}};
            return outcome;
        }
        // The root is the folder that holds the matter folder. cleanPath() drops a trailing slash
        // first: "/matters/Smith/" gives "/matters", whereas uncleaned it would give
        // "/matters/Smith".
        const QString root = QFileInfo(QDir::cleanPath(folder)).absolutePath();
        if (const auto saved = updated.save(folder, root); !saved) {
            outcome.failure = saved.error();
            return outcome;
        }
        // Read again because the write itself changes the date; with the old one the next save
        // would refuse its own file.
        outcome.modified = metadataModificationDate(folder);
        return outcome;
    });
    return continueOnContext(
        this, written, [this, updated, folder, changed, count = clients.size()](const Written &outcome) {
            setIsSaving(false);
            // On failure the record, form, snapshot and unsaved flag stay as they are, so the
            // edits remain in the form. The returned future then gives false.
            if (!std::holds_alternative<std::monostate>(outcome.failure)) {
                const QString description = std::holds_alternative<EditMatterDetailsError>(outcome.failure)
                    ? std::get<EditMatterDetailsError>(outcome.failure).description()
                    : std::get<RecordFileError>(outcome.failure).description();
                const UserFacingError error = std::holds_alternative<EditMatterDetailsError>(outcome.failure)
                    ? std::get<EditMatterDetailsError>(outcome.failure).userFacingError()
                    : UserFacingError{description, {}};
                setError(ErrorInfo::from(error));
                Logger::shared().error(QStringLiteral("Failed to save matter details: ") + description);
                return false;
            }
            m_loadedModificationDate = outcome.modified;
            m_metadata = updated;
            emit metadataChanged();
            m_originalFormData = m_formData;
            setHasUnsavedChanges(false);
            setSaveSucceeded(true);
            Logger::shared().info(QStringLiteral("Saved matter details for: ") + updated.matterTitle
                                  + QStringLiteral(" with ") + QString::number(count) + QStringLiteral(" client(s)"));
            announceSave(updated, folder, changed);
            return true;
        });
}

// Lists what differs from the snapshot, with a removed key as a null string so that the receiver
// hears of the removal. From a=1, b=2, c=3 to a=1, b=5, d=4 the result is b=5, d=4 and c null.
EditMatterDetailsViewModel::FieldValues EditMatterDetailsViewModel::changedValues() const
{
    FieldValues changed;
    for (auto it = m_formData.begin(); it != m_formData.end(); ++it) {
        const auto original = m_originalFormData.constFind(it.key());
        if (original == m_originalFormData.constEnd() || *original != it.value())
            changed.insert(it.key(), it.value());
    }
    for (auto it = m_originalFormData.begin(); it != m_originalFormData.end(); ++it) {
        if (!m_formData.contains(it.key()))
            changed.insert(it.key(), QString());
    }
    return changed;
}

// Passes a finished save on in one of two ways, never both. handOver is optional; when it is not
// set or returns false, the save is posted to the hub instead.
void EditMatterDetailsViewModel::announceSave(const MatterMetadata &written, const QString &folder,
                                              const FieldValues &changed)
{
    // An open window of the matter would otherwise write its own values over these with its next
    // save; it takes them as its own edits instead, and its save tells the others.
    if (m_services.handOver && m_services.handOver(folder, changed))
        return;
    m_services.hub.postMatterDidSave(RecentMattersService::savedNotice(written, folder));
}
