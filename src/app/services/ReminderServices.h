#pragma once

#include <QString>

#include <memory>

class Clock;
class MatterNotificationScheduler;
class MissedRemindersService;
class NotificationCenter;
class NotificationStateStore;
struct CoreServices;
struct TemplateServices;

// Reminders, made in this order: the desktop's notification centre (in memory in a unit-test
// host), the state file, the reconcile and the missed-reminders list.
struct ReminderServices final
{
    ReminderServices(const CoreServices &core, const TemplateServices &templates, const QString &stateFile,
                     bool unitTestHost, Clock &clock);
    ~ReminderServices();
    ReminderServices(const ReminderServices &) = delete;
    ReminderServices &operator=(const ReminderServices &) = delete;

    std::unique_ptr<NotificationCenter> notificationCenter;
    // Shared so that a write still running when the application quits keeps its store alive.
    std::shared_ptr<NotificationStateStore> notificationState;
    std::unique_ptr<MatterNotificationScheduler> scheduler;
    std::unique_ptr<MissedRemindersService> missedReminders;
};
