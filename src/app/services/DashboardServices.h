#pragma once

#include "appmodel/StartupSeams.h"

#include <QFuture>
#include <QUrl>

#include <memory>
#include <optional>

class Clock;
class CorrespondenceAlertWatchService;
class CourtUpdateService;
class DeadlineWatchService;
class DocumentActivityService;
class IndexedCardsRefresh;
class LRSUpdateService;
class NotificationHub;
class RecentNotionMattersService;
class TestServerLaunchFlags;
class TodayCardService;
struct CoreServices;
struct MatterServices;
struct NotionServices;
struct ReminderServices;
struct TemplateServices;

// The dashboard's services, made once over the settings, the templates, the personal matters, Notion
// and the notification centre: the deadline watch, the today card (both following the matter index while a
// dashboard shows them), the document activity count, the correspondence watch, the two processing-time feeds, and
// the recent matters read from Notion. It also refreshes the today card and then the deadline watch for the end of
// start-up.
struct DashboardServices final : public DashboardStartupRefresh
{
    struct Places
    {
        // A local fake server for the processing-time feeds, honoured only in a test run.
        std::optional<QUrl> processingFeedsBaseUrl;
        bool unitTestHost = false;
    };

    DashboardServices(const CoreServices &core, const MatterServices &matters, const TemplateServices &templates,
                      const ReminderServices &reminders, const NotionServices &notion,
                      const TestServerLaunchFlags &flags, const Places &places, Clock &clock, NotificationHub &hub);
    ~DashboardServices() override;
    DashboardServices(const DashboardServices &) = delete;
    DashboardServices &operator=(const DashboardServices &) = delete;

    QFuture<void> refreshTodayCard() override;
    QFuture<void> refreshDeadlineWatch() override;

    std::unique_ptr<DeadlineWatchService> deadlines;
    std::unique_ptr<TodayCardService> todayCard;
    std::unique_ptr<IndexedCardsRefresh> indexedCards; // the two above, after the index's changes
    std::unique_ptr<DocumentActivityService> documentActivity;
    std::unique_ptr<CorrespondenceAlertWatchService> correspondenceWatch;
    std::unique_ptr<CourtUpdateService> courtUpdates;
    std::unique_ptr<LRSUpdateService> lrsUpdates;
    std::unique_ptr<RecentNotionMattersService> recentNotionMatters;
};
