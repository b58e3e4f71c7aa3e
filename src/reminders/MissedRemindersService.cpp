/*
 * Maintains the list of missed reminders that is shown to the user, and emits
 * missedRemindersChanged after the list has been updated. captureOnResume merges what the state
 * store reports as fired since the application went inactive, while recordUndelivered adds a
 * single reminder by identifier. Both put new reminders at the front and cut the list at
 * kMaximumShown. The dismiss methods change only this list, not the store.
 */
#include "reminders/MissedRemindersService.h"

#include "foundation/logging/Logger.h"
#include "foundation/time/Clock.h"
#include "reminders/NotificationStateStore.h"

#include <algorithm>

namespace {

// The fire time is part of the identity, so the same notification rescheduled to another time
// counts as a new missed reminder.
bool sameMissedReminder(const ScheduledReminder &a, const ScheduledReminder &b)
{
    return a.notificationIdentifier == b.notificationIdentifier && a.fireAt == b.fireAt;
}

// Order matters here, and lists of different length are unequal.
bool sameList(const QList<ScheduledReminder> &a, const QList<ScheduledReminder> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), sameMissedReminder);
}

} // namespace

MissedRemindersService::MissedRemindersService(NotificationStateStore &store, const Clock &clock, QObject *parent)
    : QObject(parent), m_store(store), m_clock(clock)
{ }

MissedRemindersService::~MissedRemindersService() = default;

// Takes the list as given, without the age limit or the cut to kMaximumShown.
void MissedRemindersService::setMissedReminders(const QList<ScheduledReminder> &reminders)
{
    if (reminders == m_missedReminders)
        return;
    m_missedReminders = reminders;
    emit missedRemindersChanged();
}

void MissedRemindersService::captureOnResume()
{
    // One reading of the clock serves both the cut-off and the store query, so the two agree on
    // the window's end.
    const QDateTime now = m_clock.now();
    const QDateTime cutOff = now.addSecs(-kWindowSeconds);

    QList<ScheduledReminder> fired = m_store.remindersFiredSinceInactive(now);
    // A reminder exactly kWindowSeconds old is already too old; the listed ones are held to the
    // same edge below.
    fired.erase(std::remove_if(fired.begin(), fired.end(),
                               [&](const ScheduledReminder &reminder) { return reminder.fireAt <= cutOff; }),
                fired.end());
    // Newest first, and before the cut to kMaximumShown, so that the cut drops the oldest.
    std::stable_sort(fired.begin(), fired.end(),
                     [](const ScheduledReminder &a, const ScheduledReminder &b) { return a.fireAt > b.fireAt; });

    QList<ScheduledReminder> kept;
    for (const ScheduledReminder &reminder : std::as_const(m_missedReminders)) {
        if (reminder.fireAt > cutOff)
            kept.append(reminder);
    }
    QList<ScheduledReminder> added;
    for (const ScheduledReminder &reminder : fired.mid(0, kMaximumShown)) {
        const bool listed = std::any_of(kept.cbegin(), kept.cend(),
                                        [&](const ScheduledReminder &k) { return sameMissedReminder(k, reminder); });
        if (!listed)
            added.append(reminder);
    }
    QList<ScheduledReminder> candidate = added + kept;
    // The added reminders number at most kMaximumShown and stand first, so only previously listed
    // ones fall off the end. With a maximum of 5, 3 added and 4 kept would leave the 3 and the
    // first 2.
    if (candidate.size() > kMaximumShown)
        candidate.resize(kMaximumShown);
    if (!sameList(candidate, m_missedReminders)) {
        m_missedReminders = candidate;
        emit missedRemindersChanged();
    }
    // Runs even when the list is unchanged, but only after the fired reminders have been read from
    // the store.
    m_store.clearInactive();
    if (!added.isEmpty())
        Logger::shared().info(QStringLiteral("MissedRemindersService: added ") + QString::number(added.size())
                              + QStringLiteral(" new missed reminders (") + QString::number(m_missedReminders.size())
                              + QStringLiteral(" total displayed)"));
}

// Matches by identifier alone, so listed entries for the same notification go together whatever
// their fire times.
void MissedRemindersService::dismiss(const ScheduledReminder &reminder)
{
    m_missedReminders.removeIf([&](const ScheduledReminder &listed) {
        return listed.notificationIdentifier == reminder.notificationIdentifier;
    });
    emit missedRemindersChanged();
}

void MissedRemindersService::dismissAll(const QString &matterNumber)
{
    m_missedReminders.removeIf([&](const ScheduledReminder &listed) { return listed.matterNumber == matterNumber; });
    emit missedRemindersChanged();
}

// The store's scheduled record supplies the full reminder; an identifier it does not hold is
// ignored. The age limit is not applied here, but the next captureOnResume applies it to the whole
// list.
void MissedRemindersService::recordUndelivered(const QString &notificationIdentifier)
{
    const NotificationState state = m_store.snapshot();
    const auto found = state.scheduled.constFind(notificationIdentifier);
    if (found == state.scheduled.constEnd())
        return;
    if (std::any_of(m_missedReminders.cbegin(), m_missedReminders.cend(),
                    [&](const ScheduledReminder &listed) { return sameMissedReminder(listed, *found); }))
        return;
    QList<ScheduledReminder> updated{*found};
    updated.append(m_missedReminders);
    if (updated.size() > kMaximumShown)
        updated.resize(kMaximumShown);
    m_missedReminders = updated;
    emit missedRemindersChanged();
}
