#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/logging/Logger.h"
#include "matters/MatterManager.h"
#include "matters/RecentMattersService.h"
#include "reminders/MatterScheduleEngine.h"
#include "ui/workspace/model/CriticalDatesModel.h"
#include "ui/workspace/model/MatterEstateModel.h"
#include "ui/workspace/model/MatterFeedbackModel.h"
#include "ui/workspace/model/MatterRecordMerge.h"
#include "ui/workspace/model/MatterRecordModel.h"
#include "ui/workspace/model/UpdateSaveCompletionGate.h"

#include <QFileInfo>
#include <QMap>
#include <QMetaObject>
#include <QVariantMap>

namespace {

constexpr int kSavedClientSlots = 10;

QFuture<bool> answered(bool value)
{
    return QtFuture::makeReadyFuture(value);
}

bool outcome(const QFuture<bool> &finished)
{
    return finished.resultCount() > 0 && finished.result();
}

} // namespace

void MatterRecordModel::resolve(const SavePromises &promises, bool result)
{
    for (const auto &promise : promises) {
        promise->addResult(result);
        promise->finish();
    }
}

QFuture<bool> MatterRecordModel::save(bool isAutoSave)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    const QFuture<bool> answer = promise->future();
    if (!m_writePermission || m_isReadOnly) {
        startSave(isAutoSave, {promise});
        return answer;
    }
    const auto permitted = [this, isAutoSave, promise](const QFuture<bool> &allowed) {
        if (outcome(allowed))
            startSave(isAutoSave, {promise});
        else
            resolve({promise}, false);
    };
    const QFuture<bool> allowed = m_writePermission();
    if (allowed.isFinished())
        permitted(allowed);
    else
        whenFinished(this, allowed, permitted);
    return answer;
}

void MatterRecordModel::startSave(bool isAutoSave, const SavePromises &promises)
{
    if (m_isReadOnly) {
        Logger::shared().warning(QStringLiteral("Refusing to save matter ") + matterNumber()
                                 + QStringLiteral(": read-only (editing lock held elsewhere)"));
        resolve(promises, false);
        return;
    }
    if (!m_metadata || m_matterFolder.isEmpty()) {
        setSaveError(MatterViewError::noMetadataLoaded());
        resolve(promises, false);
        return;
    }
    if (m_isSaving) {
        // One follow-up save carries every request made meanwhile and answers each of them.
        setPendingSaveRequested(true);
        m_queuedSaves.append(promises);
        return;
    }

    setIsSaving(true);
    if (m_saveError)
        setSaveError(std::nullopt);
    setSaveSucceeded(false);

    if (m_criticalDates->hasCalendarSection())
        m_criticalDates->setCompiledCalendar(MatterScheduleEngine::compile(
            *m_template, m_formData, m_criticalDates->compiledCalendar(), m_services.clock));
    const MatterMetadata written = recordToWrite();

    SaveSnapshot snapshot{m_formData,
                          m_estate->institutions(),
                          m_estate->destinations(),
                          m_metadata->userEditedKeys,
                          m_metadata->invoices,
                          m_metadata->invoiceDevoz,
                          m_changeCount};
    const QString folder = m_matterFolder;
    const std::optional<QByteArray> expected =
        m_diskRecord ? std::optional(m_diskRecord->sourceDigest) : std::optional<QByteArray>();
    const QFuture<Services::WriteResult> write = m_work.track(m_services.writeMetadata(written, folder, expected));
    continueOnContext(this, write,
                      [this, isAutoSave, written, folder, snapshot, promises](const Services::WriteResult &r) {
                          finishWrite(isAutoSave, written, folder, snapshot, promises, r);
                      });
}

MatterMetadata MatterRecordModel::recordToWrite() const
{
    MatterMetadata written = *m_metadata;
    const QList<Client> clients = Client::clients(m_formData, kSavedClientSlots);
    written.clients = clients.isEmpty() ? std::nullopt : std::optional(clients);
    written.customData = Client::removingClientFields(m_formData);
    const QList<MatterInstitution> &institutions = m_estate->institutions();
    const QList<MatterDestination> &destinations = m_estate->destinations();
    written.institutions = institutions.isEmpty() ? std::nullopt : std::optional(institutions);
    written.destinations = destinations.isEmpty() ? std::nullopt : std::optional(destinations);
    if (m_criticalDates->hasCalendarSection())
        written.calendar = m_criticalDates->compiledCalendar();
    else
        written.calendar.reset();
    return written;
}

void MatterRecordModel::finishWrite(bool isAutoSave, const MatterMetadata &written, const QString &folder,
                                    const SaveSnapshot &snapshot, const SavePromises &promises,
                                    const Services::WriteResult &result)
{
    if (!result) {
        const QString description = result.error().description();
        setSaveError(MatterViewError::actionFailed(description), description);
        if (!isAutoSave)
            m_feedback.showFeedback(QStringLiteral("Failed to save: ") + description,
                                    ActionFeedback::FeedbackType::error);
        Logger::shared().error(QStringLiteral("Failed to save matter: ") + description);
        finishSave();
        resolve(promises, false);
        return;
    }
    if (!result->written) {
        mergeWithDisk(isAutoSave, promises);
        return;
    }
    m_diskRecord = written;
    m_diskRecord->sourceFileName = MatterMetadata::fileName(written.matterNumber);
    m_diskRecord->sourceDigest = result->digest;
    noteVersion(*m_diskRecord);

    if (m_criticalDates->hasCalendarSection())
        m_criticalDates->scheduleNotificationReconcile(QStringLiteral("matterSave:") + written.matterNumber);

    // The file now holds the snapshot; the model may have moved on during the write.
    const bool unchanged = m_formData == snapshot.formData && m_estate->institutions() == snapshot.institutions
        && m_estate->destinations() == snapshot.destinations && m_metadata
        && m_metadata->userEditedKeys == snapshot.userEditedKeys && m_metadata->invoices == snapshot.invoices
        && m_metadata->invoiceDevoz == snapshot.invoiceDevoz && m_changeCount == snapshot.changeCount;
    const QString savedFileName = MatterMetadata::fileName(written.matterNumber);
    m_savedChangeCount = snapshot.changeCount;
    if (unchanged) {
        MatterMetadata current = written;
        current.sourceFileName = savedFileName;
        setMetadata(current);
        m_originalFormData = m_formData;
        m_originalInstitutions = m_estate->institutions();
        m_originalDestinations = m_estate->destinations();
        m_originalUserEditedKeys = snapshot.userEditedKeys;
        setHasUnsavedChanges(false);
        if (m_formStore)
            m_formStore->markSaved();
    } else {
        m_originalFormData = snapshot.formData;
        m_originalInstitutions = snapshot.institutions;
        m_originalDestinations = snapshot.destinations;
        m_originalUserEditedKeys = snapshot.userEditedKeys;
        if (m_metadata)
            changeMetadata([&savedFileName](MatterMetadata &metadata) { metadata.sourceFileName = savedFileName; },
                           Counted::no);
        setHasUnsavedChanges(true);
        setPendingSaveRequested(true);
    }
    setSaveSucceeded(true);

    m_services.hub.postMatterDidSave(RecentMattersService::savedNotice(written, folder));

    whenFinished(this, autoRenameFolderIfNeeded(written, folder),
                 [this, isAutoSave, written, promises](const QFuture<bool> &renamed) {
                     afterRename(isAutoSave, outcome(renamed), written, promises);
                 });
}

void MatterRecordModel::afterRename(bool isAutoSave, bool renamed, const MatterMetadata &written,
                                    const SavePromises &promises)
{
    if (!isAutoSave) {
        m_feedback.showFeedback(renamed ? QStringLiteral("Changes saved, folder renamed")
                                        : QStringLiteral("Changes saved"),
                                ActionFeedback::FeedbackType::success);
    }
    Logger::shared().info(QStringLiteral("Saved matter: ") + written.matterTitle + QStringLiteral(" with ")
                          + QString::number(written.clients.value_or(QList<Client>{}).size())
                          + QStringLiteral(" client(s)"));
    emit fileWritten(written, std::exchange(m_clientAddressTouchedIndices, {}));
    finishSave();
    resolve(promises, true);
    if (!m_isSaving)
        (void)absorbConflictCopies();
}

void MatterRecordModel::mergeWithDisk(bool isAutoSave, const SavePromises &promises)
{
    const QString folder = m_matterFolder;
    const auto read = m_work.run([folder] { return MatterMetadata::load(folder); });
    continueOnContext(
        this, read, [this, isAutoSave, promises](const tl::expected<MatterMetadata, MatterMetadataLoadError> &theirs) {
            const auto fail = [&](const MatterViewError &error) {
                setSaveError(error);
                if (!isAutoSave)
                    m_feedback.showFeedback(QStringLiteral("Not saved: ") + error.description(),
                                            ActionFeedback::FeedbackType::error);
                Logger::shared().warning(QStringLiteral("Not saving matter ") + matterNumber() + QStringLiteral(": ")
                                         + error.description());
                finishSave();
                resolve(promises, false);
            };
            if (!theirs) {
                fail(MatterViewError::changedElsewhere(
                    {}, QStringLiteral("it could not be read again: ") + theirs.error().description()));
                return;
            }
            noteVersion(*theirs);
            const QStringList clashes = rebaseOnto(*theirs);
            if (!clashes.isEmpty()) {
                fail(MatterViewError::changedElsewhere(clashes));
                return;
            }
            if (++m_diskMerges > kDiskMergeLimit) {
                fail(MatterViewError::changedElsewhere({}, QStringLiteral("it keeps changing")));
                return;
            }
            Logger::shared().info(QStringLiteral("Merged changes saved elsewhere into matter ") + matterNumber()
                                  + QStringLiteral(" before saving"));
            // Written again, over the file as it now is.
            setIsSaving(false);
            startSave(isAutoSave, promises);
        });
}

QStringList MatterRecordModel::rebaseOnto(const MatterMetadata &theirs)
{
    if (!m_metadata || !m_diskRecord)
        return {QStringLiteral("the matter record")};
    const MatterMetadata mine = recordToWrite();
    const MatterRecordMerge::Outcome outcome = MatterRecordMerge::merge(*m_diskRecord, mine, theirs);
    if (!outcome.merged)
        return conflictLabels(outcome.conflicts);
    const MatterMetadata &merged = *outcome.merged;
    const bool ownEdits = merged.toJson() != theirs.toJson();
    m_diskRecord = theirs;
    MatterMetadata current = merged;
    current.customDataKeyOrder.clear();
    setMetadata(current);
    m_estate->setInstitutions(merged.institutions.value_or(QList<MatterInstitution>{}));
    m_estate->setDestinations(merged.destinations.value_or(QList<MatterDestination>{}));
    if (merged.calendar)
        m_criticalDates->setCompiledCalendar(merged.calendar);
    const FieldValues values = merged.flattenedFieldValues();
    setFormData(m_formStore ? m_formStore->replaceValues(values, merged.userEditedKeys) : values);
    // The file's record is the baseline: what this model changed stays a change to save.
    m_originalFormData = m_formStore && !ownEdits ? m_formData : theirs.flattenedFieldValues();
    m_originalInstitutions = theirs.institutions.value_or(QList<MatterInstitution>{});
    m_originalDestinations = theirs.destinations.value_or(QList<MatterDestination>{});
    m_originalUserEditedKeys = theirs.userEditedKeys;
    if (ownEdits) {
        // The form store is clean after taking the values: the counter keeps the model changed.
        ++m_changeCount;
        setHasUnsavedChanges(true);
    } else {
        m_savedChangeCount = m_changeCount;
        setHasUnsavedChanges(false);
    }
    return {};
}

void MatterRecordModel::finishSave()
{
    m_diskMerges = 0;
    setIsSaving(false);
    if (!m_pendingSaveRequested)
        return;
    setPendingSaveRequested(false);
    const SavePromises carried = std::exchange(m_queuedSaves, {});
    QMetaObject::invokeMethod(
        this, [this, carried] { startSave(true, carried); }, Qt::QueuedConnection);
}

QFuture<bool> MatterRecordModel::autoRenameFolderIfNeeded(const MatterMetadata &written, const QString &folder)
{
    const QString typeValue = written.customData.value(QStringLiteral("matter.type"));
    const QString type = typeValue.isEmpty() ? written.matterType : typeValue;
    QList<MatterManager::ClientName> names;
    for (const Client &client : written.clients.value_or(QList<Client>{}))
        names.append({client.surname, client.givenName});
    MatterManager::FieldValues values;
    for (auto it = written.customData.cbegin(); it != written.customData.cend(); ++it)
        values.insert(it.key(), it.value());
    const QString newName = m_services.matters.folderName(written.matterNumber, names, type, values);
    const QString oldName = QFileInfo(folder).fileName();
    if (newName == oldName)
        return answered(false);

    auto done = std::make_shared<QPromise<bool>>();
    done->start();
    const auto failed = [done](const QString &description) {
        Logger::shared().warning(QStringLiteral("Auto-rename failed (folder may be in use): ") + description);
        done->addResult(false);
        done->finish();
    };
    const auto renamed = m_services.matters.renameMatterFolder(folder, newName);
    whenFinished(this, renamed,
                 [this, done, failed, written, folder, newName,
                  oldName](const QFuture<MatterManager::Result<QString>> &finished) {
                     if (finished.resultCount() == 0) {
                         failed(QStringLiteral("the rename did not finish"));
                         return;
                     }
                     const MatterManager::Result<QString> moved = finished.result();
                     if (!moved) {
                         failed(moved.error().description());
                         return;
                     }
                     const QString newFolder = *moved;
                     setMatterFolder(newFolder);
                     emit matterFolderRenamed(folder, newFolder);
                     MatterMetadata titled = written;
                     titled.matterTitle = newName;
                     titled.sourceFileName = MatterMetadata::fileName(written.matterNumber);
                     const std::optional<QByteArray> expected =
                         m_diskRecord ? std::optional(m_diskRecord->sourceDigest) : std::optional<QByteArray>();
                     const auto write = m_work.track(m_services.writeMetadata(titled, newFolder, expected));
                     whenFinished(
                         this, write,
                         [this, done, failed, folder, newFolder, newName, oldName,
                          titled](const QFuture<Services::WriteResult> &writeFinished) {
                             if (writeFinished.resultCount() == 0 || !writeFinished.result()) {
                                 failed(writeFinished.resultCount() == 0
                                            ? QStringLiteral("the write did not finish")
                                            : writeFinished.result().error().description());
                                 return;
                             }
                             // Changed meanwhile by someone else: the next save lays the title over it.
                             if (!writeFinished.result()->written) {
                                 failed(QStringLiteral("the matter file changed before the title was written"));
                                 return;
                             }
                             m_diskRecord = titled;
                             m_diskRecord->sourceDigest = writeFinished.result()->digest;
                             noteVersion(*m_diskRecord);
                             // The file holds the title already: not a change to save.
                             changeMetadata([&newName](MatterMetadata &m) { m.matterTitle = newName; }, Counted::no);
                             m_services.recentMatters.folderRenamed(folder, newFolder, newName);
                             Logger::shared().info(QStringLiteral("Auto-renamed matter folder: '") + oldName
                                                   + QStringLiteral("' \u2192 '") + newName + QLatin1Char('\''));
                             done->addResult(true);
                             done->finish();
                         });
                 });
    return done->future();
}

// ---- Autosave ----

void MatterRecordModel::scheduleAutoSave()
{
    if (m_isReadOnly)
        return;
    cancelAutoSaveTask();
    setAutoSaveStatus(AutoSaveStatus::pendingChanges());
    const quint64 generation = m_autoSaveGeneration;
    m_autoSaveTask = m_services.clock.callAfter(kAutoSaveDelay, this, [this, generation] {
        if (m_isReadOnly || !m_hasUnsavedChanges)
            return;
        setAutoSaveStatus(AutoSaveStatus::saving());
        whenFinished(this, save(true), [this, generation](const QFuture<bool> &saved) {
            if (generation != m_autoSaveGeneration)
                return;
            showSaveOutcome(outcome(saved));
            if (!outcome(saved))
                return;
            m_autoSaveIdleTask =
                m_services.clock.callAfter(MatterFeedbackModel::kFeedbackDuration, this, [this, generation] {
                    if (generation == m_autoSaveGeneration && m_autoSaveStatus == AutoSaveStatus::saved())
                        setAutoSaveStatus(AutoSaveStatus::idle());
                });
        });
    });
}

void MatterRecordModel::cancelAutoSaveTask()
{
    ++m_autoSaveGeneration;
    for (ScheduledCallPtr *task : {&m_autoSaveTask, &m_autoSaveIdleTask}) {
        if (*task)
            (*task)->cancel();
    }
}

void MatterRecordModel::cancelPendingAutoSave()
{
    cancelAutoSaveTask();
    m_autoSaveTask.reset();
    if (m_autoSaveStatus == AutoSaveStatus::pendingChanges())
        setAutoSaveStatus(AutoSaveStatus::idle());
}

QFuture<bool> MatterRecordModel::saveNow()
{
    if (m_isReadOnly) {
        m_feedback.showFeedback(QStringLiteral("Cannot save -- matter is locked by another user"),
                                ActionFeedback::FeedbackType::error);
        return answered(false);
    }
    cancelAutoSaveTask();
    setAutoSaveStatus(AutoSaveStatus::saving());
    return continueOnContext(this, save(false), [this](bool saved) {
        showSaveOutcome(saved);
        return saved;
    });
}

bool MatterRecordModel::hasPendingChanges() const
{
    if (m_isReadOnly)
        return false;
    return m_isSaving || m_hasUnsavedChanges || (m_formStore && m_formStore->hasUnsavedChanges());
}

void MatterRecordModel::showSaveOutcome(bool saved)
{
    if (saved) {
        setAutoSaveStatus(AutoSaveStatus::saved());
        setLastSavedDate(m_services.clock.now());
    } else {
        setAutoSaveStatus(AutoSaveStatus::failed(QStringLiteral("Save failed")));
    }
}

// ---- The save before an update ----

QFuture<bool> MatterRecordModel::flushPendingChangesForUpdate()
{
    if (m_isReadOnly)
        return answered(true);
    cancelAutoSaveTask();
    auto done = std::make_shared<QPromise<bool>>();
    done->start();
    pollForRunningSave(m_services.clock.continuousNow() + kUpdateSaveDeadline, done);
    return done->future();
}

void MatterRecordModel::pollForRunningSave(std::chrono::milliseconds deadline,
                                           const std::shared_ptr<QPromise<bool>> &done)
{
    if (m_isSaving && m_services.clock.continuousNow() < deadline) {
        m_services.clock.callAfter(kUpdateSavePoll, this,
                                   [this, deadline, done] { pollForRunningSave(deadline, done); });
        return;
    }
    flushAfterWait(deadline, done);
}

void MatterRecordModel::flushAfterWait(std::chrono::milliseconds deadline, const std::shared_ptr<QPromise<bool>> &done)
{
    const auto answer = [done](bool value) {
        done->addResult(value);
        done->finish();
    };
    if (m_isSaving) {
        Logger::shared().warning(QStringLiteral("Timed out waiting for matter save before app update: ")
                                 + matterNumber());
        answer(false);
        return;
    }
    if (!m_hasUnsavedChanges && !(m_formStore && m_formStore->hasUnsavedChanges())) {
        answer(true);
        return;
    }
    setAutoSaveStatus(AutoSaveStatus::saving());
    const std::chrono::milliseconds left = deadline - m_services.clock.continuousNow();
    if (left <= std::chrono::milliseconds(0)) {
        setAutoSaveStatus(AutoSaveStatus::failed(QStringLiteral("Save timed out")));
        answer(false);
        return;
    }
    whenFinished(this, saveForUpdate(left), [this, answer](const QFuture<bool> &saved) {
        showSaveOutcome(outcome(saved));
        if (outcome(saved)) {
            answer(true);
            return;
        }
        if (m_isSaving)
            Logger::shared().warning(QStringLiteral("Timed out saving matter before app update: ") + matterNumber());
        answer(false);
    });
}

QFuture<bool> MatterRecordModel::saveForUpdate(std::chrono::milliseconds within)
{
    const auto gate = std::make_shared<UpdateSaveCompletionGate>();
    const QFuture<bool> answer = gate->future();
    // The deadline answers false; the save goes on, and a late success still puts the status right.
    const ScheduledCallPtr timer = m_services.clock.callAfter(within, this, [gate] { gate->resume(false); });
    whenFinished(this, save(false), [this, gate, timer](const QFuture<bool> &saved) {
        timer->cancel();
        const bool succeeded = outcome(saved);
        if (!gate->resume(succeeded) && succeeded)
            showSaveOutcome(true);
    });
    return answer;
}

// ---- The invoice composer's hand-overs ----

void MatterRecordModel::updateInvoiceDevoz(const InvoiceDevoz &devoz)
{
    if (m_isReadOnly)
        return;
    changeMetadata([&devoz](MatterMetadata &metadata) { metadata.invoiceDevoz = devoz; });
    markChangedDirectly();
}

QFuture<bool> MatterRecordModel::recordInvoice(const InvoiceRecord &invoice, const InvoiceDevoz &devoz)
{
    if (m_isReadOnly || !m_metadata)
        return answered(false);
    return saveRecordedChange([&invoice, &devoz](MatterMetadata &metadata) {
        metadata.recordInvoice(invoice);
        metadata.invoiceDevoz = devoz;
    });
}

QFuture<bool> MatterRecordModel::saveRecordedChange(const std::function<void(MatterMetadata &)> &change)
{
    // Counted: an autosave already writing the field values does not carry the change, and must not
    // make it look saved.
    changeMetadata(change);
    setHasUnsavedChanges(true);
    setLastEditTime(m_services.clock.now());
    cancelAutoSaveTask();
    setAutoSaveStatus(AutoSaveStatus::saving());
    // The caller's continuation runs in the same turn, after the indicator has the outcome.
    const QFuture<bool> saved = save(true);
    whenFinished(this, saved, [this](const QFuture<bool> &finished) {
        if (finished.resultCount() > 0)
            showSaveOutcome(finished.result());
    });
    return saved;
}

QFuture<bool> MatterRecordModel::saveNotionLink(const MatterMetadata::CRMMetadata &crm)
{
    changeMetadata([&crm](MatterMetadata &metadata) { metadata.crm = crm; });
    setHasUnsavedChanges(true);
    return save(false);
}
