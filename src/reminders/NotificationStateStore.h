#pragma once

#include "foundation/errors/UserFacingError.h"
#include "reminders/NotificationState.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <tl/expected.hpp>

#include <memory>
#include <mutex>

class Clock;
class SerialExecutor;

// The one owner of notifications/state.json, this machine's memory of the reminder system: what was
// handed to the notification centre, which matters are muted here, each matter's last plan
// fingerprint, and when the application last stopped being active.
//
// Thread-safe: every operation runs under one mutex (reading the file included), so a
// read-modify-write is never interleaved with another operation; callers on any thread wait their
// turn. The file is read on the first operation only. Memory is the truth: every read sees the last
// change at once, while the file is written behind, atomically, on a worker of the store's own —
// changes in the order they were made, a state not yet written giving way to a newer one. A change
// that changes nothing writes nothing. A write that fails is logged and the state goes out with the
// next write (a change that changes nothing writes then too). The destructor waits for the writes.
class NotificationStateStore final
{
public:
    // `fileURL` is the state file (see defaultFileURL()); `clock` gives "now". Nothing is created on
    // disk before the first change.
    NotificationStateStore(QString fileURL, const Clock &clock);
    ~NotificationStateStore();
    NotificationStateStore(const NotificationStateStore &) = delete;
    NotificationStateStore &operator=(const NotificationStateStore &) = delete;

    // notifications/state.json in the application-support folder.
    static QString defaultFileURL();
    const QString &fileURL() const { return m_fileURL; }

    // Reads the file on the first call only; a missing, unreadable or foreign file gives the fresh state.
    void loadIfNeeded();

    NotificationState snapshot();
    // Waits until the file holds this change (and every one before it): the outcome of that write.
    // After a failed write the change stays in memory and goes out with the next write, as every
    // change does. Blocks on the disk; never on the main thread.
    tl::expected<void, UserFacingError> setMuted(bool muted, const QString &matterNumber);
    void recordPlan(const QString &matterNumber, const QString &fingerprint, const QDateTime &at);
    // `scheduled` becomes `reminders`; stamps lastGlobalReconciledAt.
    void replaceScheduled(const QMap<QString, ScheduledReminder> &reminders);
    // One reconcile's outcome as one change: `scheduled` becomes `reminders` and each matter's plan
    // fingerprint is recorded, all stamped with now.
    void recordReconcile(const QMap<QString, ScheduledReminder> &reminders,
                         const QMap<QString, QString> &fingerprintsByMatter);
    void markInactive();
    void clearInactive();
    // The recorded reminders that fired after lastInactiveAt and at or before `upTo`, earliest first;
    // none when the application has not been inactive.
    QList<ScheduledReminder> remindersFiredSinceInactive(const QDateTime &upTo);

    // Returns once every change made so far is written (or its write failed): the outcome of the
    // last write. Blocks on the disk.
    tl::expected<void, UserFacingError> waitForWrites();

private:
    struct Outbox;

    void loadLocked();
    // Hands the state to the writer when `changed` (or when the last write failed); the number of
    // the write that will hold it.
    quint64 writeBehindLocked(bool changed);
    tl::expected<void, UserFacingError> waitForWrite(quint64 write);

    const QString m_fileURL;
    const Clock &m_clock;
    std::mutex m_mutex;
    NotificationState m_state;
    bool m_loaded = false;
    const std::shared_ptr<Outbox> m_outbox;
    // Last: it goes first, after the writes queued have run.
    const std::unique_ptr<SerialExecutor> m_writer;
};
