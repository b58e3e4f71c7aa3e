#include "app/services/ReminderServices.h"

#include "app/services/CoreServices.h"
#include "app/services/TemplateServices.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/UserDefaults.h"
#include "platform/FreedesktopNotificationCenter.h"
#include "platform/InMemoryNotificationCenter.h"
#include "platform/NotificationCenter.h"
#include "reminders/MatterNotificationScheduler.h"
#include "reminders/MissedRemindersService.h"
#include "reminders/NotificationStateStore.h"
#include "templates/TemplateManager.h"

#include <QObject>

namespace {

std::unique_ptr<NotificationCenter> notificationCenterFor(const CoreServices &core, bool unitTestHost, Clock &clock)
{
    if (unitTestHost)
        return std::make_unique<InMemoryNotificationCenter>();
    return std::make_unique<FreedesktopNotificationCenter>(*core.userDefaults, clock);
}

} // namespace

ReminderServices::ReminderServices(const CoreServices &core, const TemplateServices &templates,
                                   const QString &stateFile, bool unitTestHost, Clock &clock)
    : notificationCenter(notificationCenterFor(core, unitTestHost, clock)),
      notificationState(std::make_shared<NotificationStateStore>(stateFile, clock)),
      scheduler(std::make_unique<MatterNotificationScheduler>(
          *notificationCenter, *this->notificationState, *core.configuration,
          MatterNotificationScheduler::templateSource(*templates.templates), clock)),
      missedReminders(std::make_unique<MissedRemindersService>(*this->notificationState, clock))
{
    // A reminder the desktop could not show is listed as missed at once.
    QObject::connect(notificationCenter.get(), &NotificationCenter::deliveryFailed, missedReminders.get(),
                     [missed = missedReminders.get()](const NotificationRequest &request) {
                         missed->recordUndelivered(request.identifier);
                     });
}

ReminderServices::~ReminderServices() = default;
