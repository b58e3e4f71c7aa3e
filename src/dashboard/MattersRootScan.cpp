/*
 * Feeds a visitor one matter at a time, from the matter folders on disk or from the index, so that
 * callers need not know which. sourceOf() picks the source, and visit() either reads each folder
 * through scan() or steps through the index's lists. Both ways check for cancellation between
 * matters and hand freed memory back at the end. Rule look-ups and the rescan wiring shared by
 * callers are here too.
 */
#include "dashboard/MattersRootScan.h"

#include "foundation/concurrency/CancellationToken.h"
#include "foundation/concurrency/FreeOnWorker.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/files/DirectoryListing.h"
#include "foundation/time/TrailingRefreshCoalescer.h"
#include "matters/MatterSearchService.h"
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
    // A type the map does not hold counts as having the rule, so its entries are kept. If the type
    // is there with rule "a" alone, "a" passes and "b" fails.
    return found == rules.constEnd() || found->contains(id);
}

tl::expected<void, QString> scan(const QString &root, const Collector &collect, const CancellationToken &token)
{
    const tl::expected<QStringList, int> names = listDirectoryNames(root, false);
    if (!names)
        return tl::unexpected(QString::fromLocal8Bit(std::strerror(names.error())));
    const QDir rootDir(root);
    for (const QString &name : *names) {
        // Cancelling is not an error: the caller sees success after a partial pass and must ask
        // the token if the difference matters.
        if (token.isCancelled())
            return {};
        const QString folder = rootDir.filePath(name);
        // Loose files in the root are not matters. QFileInfo follows links, so a link to a folder
        // is read as one.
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

tl::expected<void, QString> visit(Source source, const Visitor &each, const CancellationToken &token)
{
    if (const QString *root = std::get_if<QString>(&source)) {
        return scan(
            *root,
            [&each](const QString &folder, const MatterMetadata &metadata) {
                // The facts are worked out per folder here, while the index supplies them ready
                // made.
                const MatterDashboardFacts facts = MatterDashboardFacts::of(
                    metadata.createdDate, metadata.calendar, metadata.institutions, metadata.grantIssuedAt);
                each(Matter{folder, metadata.matterNumber, metadata.matterTitle, metadata.matterType, facts});
            },
            token);
    }
    IndexedMatters &indexed = std::get<IndexedMatters>(source);
    const MatterDashboardFacts none;
    for (qsizetype i = 0; i < indexed.entries.size() && !token.isCancelled(); ++i) {
        const MatterSearchResult &entry = indexed.entries.at(i);
        if (entry.isFinalised)
            continue;
        // Facts and entries are matched by position. With three entries and two facts, the third
        // entry gets the empty facts instead of a read past the end.
        const MatterDashboardFacts &facts = i < indexed.facts.size() ? indexed.facts.at(i) : none;
        each(Matter{entry.folderURL, entry.matterNumber, entry.matterTitle, entry.matterType, facts});
    }
    // Should the index have been replaced meanwhile, these may be its last holder: what they held
    // is then freed here, and goes back to the system as a replaced index does.
    const bool held = !indexed.entries.isEmpty();
    // Must come before the release below, as memory still held by these lists could not be given
    // back.
    indexed = {};
    if (held)
        releaseFreedMemory();
    return {};
}

Source sourceOf(const QString &root, const MatterSearchService *index)
{
    // Until a first index is finished, or while its root is unreachable, the folders are read
    // directly, so a root that cannot be listed shows up as an error.
    if (!index || !index->hasFinishedInitialIndex() || index->mattersRootUnreachable())
        return root;
    // Both lists are taken together because visit() pairs them by position.
    return IndexedMatters{index->indexedMatters(), index->indexedDashboardFacts()};
}

void rescanOnMatterChanges(NotificationHub &hub, TrailingRefreshCoalescer &coalescer,
                           std::chrono::milliseconds minimumInterval, std::function<void()> refresh)
{
    auto request = [&coalescer, minimumInterval, refresh = std::move(refresh)] {
        coalescer.request(minimumInterval, refresh);
    };
    // The coalescer is the context of both connections, so they end with it and the reference
    // captured in the request does not outlive it.
    QObject::connect(&hub, &NotificationHub::matterDidSave, &coalescer, request);
    QObject::connect(&hub, &NotificationHub::personalMatterDidChange, &coalescer, request);
}

} // namespace MattersRootScan
