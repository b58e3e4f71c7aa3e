#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "records/templates/MatterTemplate.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <tl/expected.hpp>

#include <chrono>
#include <functional>
#include <utility>

class CancellationToken;
class NotificationHub;
class TrailingRefreshCoalescer;
struct MatterMetadata;

// What the deadline watch and the today card share: the walk over the matter folders directly
// under the matters root, and the template rule map that tells a calendar entry whose rule has gone
// from its template.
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
