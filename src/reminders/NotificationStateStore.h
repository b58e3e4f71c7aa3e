#pragma once

#include "foundation/errors/UserFacingError.h"
#include "reminders/NotificationState.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <tl/expected.hpp>

#include <mutex>

class Clock;

// The one owner of notifications/state.json, this machine's memory of the reminder system: what was
// handed to the notification centre, which matters are muted here, each matter's last plan
// fingerprint, and when the application last stopped being active.
//
// Thread-safe: every operation runs under one mutex (reading and writing the file included), so a
// read-modify-write is never interleaved with another operation; callers on any thread wait their
// turn. The file is read on the first operation only and written after every change, atomically.
class NotificationStateStore final
{
public:
    // `fileURL` is the state file (see defaultFileURL()); `clock` gives "now". Nothing is created on
    // disk before the first change.
    NotificationStateStore(QString fileURL, const Clock &clock);

    // notifications/state.json in the application-support folder.
    static QString defaultFileURL();
    const QString &fileURL() const { return m_fileURL; }

    // Reads the file on the first call only; a missing, unreadable or foreign file gives the fresh state.
    void loadIfNeeded();

    NotificationState snapshot();
    // The outcome of writing the file; after a failed write the change stays in memory and goes out
    // with the next write, as every change does.
    tl::expected<void, UserFacingError> setMuted(bool muted, const QString &matterNumber);
    void recordPlan(const QString &matterNumber, const QString &fingerprint, const QDateTime &at);
    // `scheduled` becomes `reminders`; stamps lastGlobalReconciledAt.
    void replaceScheduled(const QMap<QString, ScheduledReminder> &reminders);
    void markInactive();
    void clearInactive();
    // The recorded reminders that fired after lastInactiveAt and at or before `upTo`, earliest first;
    // none when the application has not been inactive.
    QList<ScheduledReminder> remindersFiredSinceInactive(const QDateTime &upTo);

private:
    void loadLocked();
    tl::expected<void, UserFacingError> persistLocked();

    const QString m_fileURL;
    const Clock &m_clock;
    std::mutex m_mutex;
    NotificationState m_state;
    bool m_loaded = false;
};
