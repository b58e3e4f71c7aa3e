#pragma once

#include "reminders/ScheduledReminder.h"

#include <QList>
#include <QObject>
#include <QString>

class Clock;
class NotificationStateStore;

// The reminders that fired while the application was inactive during the last seven days, at most
// ten, latest first, for the missed-reminders banner. Rebuilt from the state store at each capture;
// kept in memory only. Main thread.
class MissedRemindersService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MissedRemindersService)
    Q_PROPERTY(QList<ScheduledReminder> missedReminders READ missedReminders WRITE setMissedReminders NOTIFY
                   missedRemindersChanged)

public:
    static constexpr int kMaximumShown = 10;
    static constexpr qint64 kWindowSeconds = 604800;

    // The store and the clock must outlive the service.
    MissedRemindersService(NotificationStateStore &store, const Clock &clock, QObject *parent = nullptr);
    ~MissedRemindersService() override;

    QList<ScheduledReminder> missedReminders() const { return m_missedReminders; }
    // Replaces the list (the banner's clear-all sets an empty one); notifies only on a change.
    void setMissedReminders(const QList<ScheduledReminder> &reminders);

    // Adds the reminders that fired since the application was last inactive, then closes that stretch.
    void captureOnResume();
    // Removes every listed reminder with the same identifier.
    void dismiss(const ScheduledReminder &reminder);
    // Removes every listed reminder of the matter (its window has opened).
    void dismissAll(const QString &matterNumber);
    // A recorded reminder that the desktop could not show: listed as missed at once.
    void recordUndelivered(const QString &notificationIdentifier);

signals:
    void missedRemindersChanged();

private:
    NotificationStateStore &m_store;
    const Clock &m_clock;
    QList<ScheduledReminder> m_missedReminders;
};
