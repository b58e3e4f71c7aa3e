#pragma once

#include <QString>

#include <memory>

class Clock;
class DuplicateReportingSpotlightIndexer;
class MatterLockManager;
class MatterLockScheduler;
class MatterManager;
class MatterSearchService;
class NotificationHub;
class PersonalMatterStore;
class RecentMattersService;
class TestServerLaunchFlags;
struct CoreServices;

// The matters area, made in this order over the core services: the locks and their scheduler, the
// matter manager, the desktop search index and the search over it, the recent and personal matters.
struct MatterServices final
{
    MatterServices(const CoreServices &core, const TestServerLaunchFlags &flags, const QString &applicationSupport,
                   Clock &clock, NotificationHub &hub);
    ~MatterServices();
    MatterServices(const MatterServices &) = delete;
    MatterServices &operator=(const MatterServices &) = delete;

    std::unique_ptr<MatterLockManager> locks;
    std::unique_ptr<MatterLockScheduler> lockScheduler;
    std::unique_ptr<MatterManager> matters;
    std::unique_ptr<DuplicateReportingSpotlightIndexer> spotlight;
    std::unique_ptr<MatterSearchService> search;
    std::unique_ptr<RecentMattersService> recentMatters;
    std::unique_ptr<PersonalMatterStore> personalMatters;
};
