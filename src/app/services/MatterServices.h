#pragma once

#include <QString>

#include <memory>

class Clock;
class DesktopSearchIndexer;
class MatterLockManager;
class MatterLockScheduler;
class MatterEntityResolver;
class MatterManager;
class MatterSearchStore;
class MatterSearchService;
class NotificationHub;
class PersonalMatterStore;
class RecentMattersService;
class TestServerLaunchFlags;
struct CoreServices;

// The matters area, made in this order over the core services: the locks and their scheduler, the
// matter manager, the desktop search's store and its indexer, the matter search over them, the
// recent and personal matters, and the matter entities the desktop's actions offer.
struct MatterServices final
{
    // A unit-test host or a test-server run leaves the desktop's search alone.
    MatterServices(const CoreServices &core, const TestServerLaunchFlags &flags, const QString &applicationSupport,
                   bool unitTestHost, Clock &clock, NotificationHub &hub);
    ~MatterServices();
    MatterServices(const MatterServices &) = delete;
    MatterServices &operator=(const MatterServices &) = delete;

    std::unique_ptr<MatterLockManager> locks;
    std::unique_ptr<MatterLockScheduler> lockScheduler;
    std::unique_ptr<MatterManager> matters;
    std::unique_ptr<MatterSearchStore> searchStore;
    std::unique_ptr<DesktopSearchIndexer> spotlight;
    std::unique_ptr<MatterSearchService> search;
    std::unique_ptr<RecentMattersService> recentMatters;
    std::unique_ptr<PersonalMatterStore> personalMatters;
    std::unique_ptr<MatterEntityResolver> entities;
};
