#include "app/services/MatterServices.h"

#include "app/services/CoreServices.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/UserDefaults.h"
#include "matters/MatterLockManager.h"
#include "matters/MatterLockScheduler.h"
#include "matters/MatterManager.h"
#include "matters/MatterMetadataSource.h"
#include "matters/MatterSearchService.h"
#include "matters/PersonalMatterStore.h"
#include "matters/ProcessIdentity.h"
#include "matters/RecentMattersService.h"
#include "system/DesktopSearchIndexer.h"
#include "system/MatterEntityResolver.h"
#include "system/MatterSearchStore.h"

#include <QDir>

#include <algorithm>
#include <chrono>

MatterServices::MatterServices(const CoreServices &core, const TestServerLaunchFlags &flags,
                               const QString &applicationSupport, bool unitTestHost, Clock &clock, NotificationHub &hub)
    : locks(std::make_unique<MatterLockManager>(ProcessIdentity::system(), clock, hub)),
      lockScheduler(std::make_unique<MatterLockScheduler>(
          *locks,
          [configuration = core.configuration.get()] { return configuration->mattersRootPath().value_or(QString()); },
          clock)),
      matters(std::make_unique<MatterManager>(*core.configuration, *locks, *core.userDefaults, clock)),
      searchStore(std::make_unique<MatterSearchStore>(
          QDir(applicationSupport).filePath(QLatin1String(MatterSearchStore::kRelativePath)))),
      spotlight(std::make_unique<DesktopSearchIndexer>(
          *searchStore, *core.userDefaults,
          QDir(applicationSupport).filePath(QLatin1String(DesktopSearchIndexer::kRecordRelativePath)),
          unitTestHost || flags.testServerEnabled())),
      search(
          std::make_unique<MatterSearchService>(*core.configuration, MatterMetadataSource::metadataFile(), *spotlight)),
      recentMatters(std::make_unique<RecentMattersService>(*core.userDefaults, hub, clock)),
      personalMatters(std::make_unique<PersonalMatterStore>(
          QDir(applicationSupport).filePath(QLatin1String(PersonalMatterStore::kFileName)))),
      entities(std::make_unique<MatterEntityResolver>(*search, *recentMatters, *core.configuration, hub))
{
    // The settle step the practice chose for its sync service's lag (whole seconds, one at least).
    const auto followSyncWait = [locks = locks.get(), configuration = core.configuration.get()] {
        const qint64 seconds = std::clamp<qint64>(configuration->lockSettleSeconds(), 1, 60);
        locks->setSettleDelay(std::chrono::seconds(seconds));
    };
    followSyncWait();
    QObject::connect(core.configuration.get(), &ConfigurationService::lockSettleSecondsChanged, locks.get(),
                     followSyncWait);
    // The index names the folder by its new name at once; the next build would only find it later.
    QObject::connect(recentMatters.get(), &RecentMattersService::matterFolderRenamed, search.get(),
                     [index = search.get()](const QString &from, const QString &to, const QString &title) {
                         index->folderRenamed(from, to, title);
                         (void)index->refreshEntry(to, MatterSearchService::Refresh::inPlace);
                     });
    // A saved matter's entry is read again in its place, so that what the dashboard derives from
    // the index (dates, institutions) follows the save without reading every matter again.
    QObject::connect(
        &hub, &NotificationHub::matterDidSave, search.get(), [index = search.get()](const QVariantMap &saved) {
            const QString folder = saved.value(QString::fromLatin1(NotificationHub::kFolderPathKey)).toString();
            if (!folder.isEmpty())
                (void)index->refreshEntry(folder, MatterSearchService::Refresh::inPlace);
        });
}

MatterServices::~MatterServices() = default;
