#include "dashboard/MattersRootScan.h"

#include "foundation/concurrency/CancellationToken.h"
#include "foundation/concurrency/FreeOnWorker.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/files/DirectoryListing.h"
#include "foundation/time/TrailingRefreshCoalescer.h"
#include "records/MatterMetadata.h"
#include "templates/StaleCalendarSweep.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace MattersRootScan {

RuleMap ruleMap(const QList<MatterTemplate> &templates)
{
    return StaleCalendarSweep::ruleIDsByMatterType(templates);
}

bool ruleStillExists(const RuleMap &rules, const QString &matterType, const QString &id)
{
    const auto found = rules.constFind(matterType);
    return found == rules.constEnd() || found->contains(id);
}

tl::expected<void, QString> scan(const QString &root, const Collector &collect, const CancellationToken &token)
{
    const tl::expected<QStringList, int> names = listDirectoryNames(root, false);
    if (!names)
        return tl::unexpected(QString::fromLocal8Bit(std::strerror(names.error())));
    const QDir rootDir(root);
    for (const QString &name : *names) {
        if (token.isCancelled())
            return {};
        const QString folder = rootDir.filePath(name);
        if (!QFileInfo(folder).isDir())
            continue;
        // The collectors read no field values; a file whose values do not decode is still skipped.
        const auto metadata = MatterMetadata::load(folder, MatterMetadata::FieldValues::checkedOnly);
        if (metadata)
            collect(folder, *metadata);
    }
    // What reading every folder took in passing is freed by now: it goes back to the system.
    releaseFreedMemory();
    return {};
}

void rescanOnMatterChanges(NotificationHub &hub, TrailingRefreshCoalescer &coalescer,
                           std::chrono::milliseconds minimumInterval, std::function<void()> refresh)
{
    auto request = [&coalescer, minimumInterval, refresh = std::move(refresh)] {
        coalescer.request(minimumInterval, refresh);
    };
    QObject::connect(&hub, &NotificationHub::matterDidSave, &coalescer, request);
    QObject::connect(&hub, &NotificationHub::personalMatterDidChange, &coalescer, request);
}

} // namespace MattersRootScan
