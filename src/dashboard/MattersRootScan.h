#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "matters/MatterDashboardFacts.h"
#include "matters/MatterSearchResult.h"
#include "records/templates/MatterTemplate.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <tl/expected.hpp>

#include <chrono>
#include <functional>
#include <utility>
#include <variant>

class CancellationToken;
class MatterSearchService;
class NotificationHub;
class TrailingRefreshCoalescer;
struct MatterMetadata;

// What the dashboard's cards share: the matters they are made from (the matter index's entries, or
// a walk over the matter folders directly under the matters root before the index holds them), and
// the template rule map that tells a calendar entry whose rule has gone from its template.
namespace MattersRootScan {

// Template name to the ids of all its calendar rules, as the stale-entry sweep reads them: templates
// without a calendar are absent, and of two templates with one name the later wins.
using RuleMap = QHash<QString, QSet<QString>>;

RuleMap ruleMap(const QList<MatterTemplate> &templates);

// Whether `id` is still a rule of the matter type's template: true when the map does not hold the
// type; false when it holds the type and its set is empty or lacks the id.
bool ruleStillExists(const RuleMap &rules, const QString &matterType, const QString &id);

using Collector = std::function<void(const QString &folder, const MatterMetadata &metadata)>;

// Hands each folder directly under `root` (listing order, hidden names skipped, a link to a folder
// counted) that has readable metadata to `collect`, without its field values (`customData` is
// empty; a file whose values do not decode is skipped all the same); folders without readable
// metadata are skipped silently. Fails
// only when the root cannot be listed, with the reason. Stops early, without failing, once `token`
// is cancelled. Blocking: run it on a worker.
tl::expected<void, QString> scan(const QString &root, const Collector &collect, const CancellationToken &token);

// The index's entries and, in the same order, what it keeps of each for the dashboard, as the
// index held them at one moment (shared with it, not copied).
struct IndexedMatters
{
    QList<MatterSearchResult> entries;
    QList<MatterDashboardFacts> facts;
};

// What a refresh makes the cards from: the matters root to read, or the index.
using Source = std::variant<QString, IndexedMatters>;

// One matter as the cards read it. Its texts are the index's own: a card keeps copies of them
// (StringPool::own), since a kept text of the index would keep the memory around it from going back
// to the system once the index is replaced, and a card keeps texts of thousands of matters.
struct Matter
{
    const QString &folder; // the matter folder's path
    const QString &number;
    const QString &title;
    const QString &type;
    const MatterDashboardFacts &facts;
};
using Visitor = std::function<void(const Matter &matter)>;

// Hands every matter of `source` to `each`: for a root, each folder scan() hands on, with the facts
// of its record; for the index, each entry of a matter in the matters root (finalised ones left
// out), in index order. Fails only when a root cannot be listed; stops early once `token` is
// cancelled. Blocking: run it on a worker. The index's lists are let go of before it returns, and
// what was freed goes back to the system (they may have been the last holder of a replaced index).
tl::expected<void, QString> visit(Source source, const Visitor &each, const CancellationToken &token);

// The source of a refresh over `root`: the index once it has been built over a reachable root;
// `root` itself before that, and without an index.
Source sourceOf(const QString &root, const MatterSearchService *index);

// The rescan wiring: every matter save and every change of a personal matter state asks
// `coalescer` for `refresh`, at most once per `minimumInterval` after the last attempt. Neither the
// sender nor the user info is read. Ends with the coalescer.
void rescanOnMatterChanges(NotificationHub &hub, TrailingRefreshCoalescer &coalescer,
                           std::chrono::milliseconds minimumInterval, std::function<void()> refresh);

// Lets go of `value` on a worker of `work`: freeing the tens of thousands of items of a large
// practice takes longer than a frame, and nothing on the main thread waits for it.
template <typename T>
void releaseOnWorker(FutureSynchronizer &work, T value)
{
    (void)work.run([value = std::move(value)]() mutable { value = T(); });
}

} // namespace MattersRootScan
