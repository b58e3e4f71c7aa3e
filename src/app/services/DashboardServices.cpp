#include "app/services/DashboardServices.h"

#include "app/services/CoreServices.h"
#include "app/services/MatterServices.h"
#include "app/services/NotionServices.h"
#include "app/services/ReminderServices.h"
#include "app/services/TemplateServices.h"
#include "dashboard/CorrespondenceAlertWatchService.h"
#include "dashboard/CourtUpdateService.h"
#include "dashboard/DeadlineWatchService.h"
#include "dashboard/DocumentActivityService.h"
#include "dashboard/IndexedCardsRefresh.h"
#include "dashboard/LRSUpdateService.h"
#include "dashboard/TodayCardService.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/UserDefaults.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"
#include "matters/MatterSearchService.h"
#include "matters/PersonalMatterStore.h"
#include "notion/NotionCRMClient.h"
#include "notion/RecentNotionMattersService.h"
#include "platform/NotificationCenter.h"
#include "templates/TemplateManager.h"

#include <vector>

DashboardServices::DashboardServices(const CoreServices &core, const MatterServices &matters,
                                     const TemplateServices &templates, const ReminderServices &reminders,
                                     const NotionServices &notion, const TestServerLaunchFlags &flags,
                                     const Places &places, Clock &clock, NotificationHub &hub)
{
    ConfigurationService &configuration = *core.configuration;
    const auto availableTemplates = [library = templates.templates.get()] { return library->availableTemplates(); };
    // The cards are made from the index's entries, which keep what they show from the index's one
    // read of each matter.
    deadlines = std::make_unique<DeadlineWatchService>(
        DeadlineWatchService::Services{configuration, availableTemplates, hub, clock, matters.search.get()});
    todayCard = std::make_unique<TodayCardService>(TodayCardService::Services{
        configuration, availableTemplates, *matters.personalMatters, hub, clock, matters.search.get()});
    indexedCards = std::make_unique<IndexedCardsRefresh>(
        *matters.search, clock,
        std::vector<IndexedCardsRefresh::Refresh>{[&deadlines = *deadlines] { return deadlines.refresh(); },
                                                  [&today = *todayCard] { return today.refresh(); }});
    documentActivity = std::make_unique<DocumentActivityService>(
        DocumentActivityService::Services{.configuration = configuration, .clock = clock});
    correspondenceWatch = std::make_unique<CorrespondenceAlertWatchService>(CorrespondenceAlertWatchService::Services{
        configuration, *reminders.notificationCenter, *core.userDefaults, clock});
    const ProcessingFeedService::Options feeds{
        .testBaseUrl = places.processingFeedsBaseUrl, .launchFlags = flags, .unitTestHost = places.unitTestHost};
    courtUpdates = std::make_unique<CourtUpdateService>(
        CourtUpdateService::Services{.configuration = configuration, .clock = clock}, feeds);
    lrsUpdates = std::make_unique<LRSUpdateService>(
        LRSUpdateService::Services{.configuration = configuration, .clock = clock}, feeds);
    recentNotionMatters = std::make_unique<RecentNotionMattersService>(
        notion.crm->matterStore(), clock, [&configuration] { return configuration.isNotionConfigured(); });
}

DashboardServices::~DashboardServices() = default;

QFuture<void> DashboardServices::refreshTodayCard()
{
    return todayCard->refresh();
}

QFuture<void> DashboardServices::refreshDeadlineWatch()
{
    return deadlines->refresh();
}
