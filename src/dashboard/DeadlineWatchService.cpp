/*
 * Works out the hard deadlines on a worker and swaps the finished list in on the main thread.
 * refresh() takes a snapshot of the source, the rules, today's date in Sydney and the list shown,
 * and scan() works from that snapshot alone. The continuation compares its generation with
 * m_generation before it touches m_items, which is how an overtaken refresh is recognised. Lists
 * no longer needed go back to the worker to be released.
 */
#include "dashboard/DeadlineWatchService.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/text/StringPool.h"
#include "foundation/time/Clock.h"
#include "foundation/time/TrailingRefreshCoalescer.h"
#include "foundation/viewmodel/AssignAndNotify.h"

#include <QPromise>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

DeadlineWatchService::DeadlineWatchService(const Services &services, QObject *parent)
    : QObject(parent), m_services(services), m_coalescer(new TrailingRefreshCoalescer(m_services.clock, this))
{
    // The future is dropped because nobody waits for a coalesced refresh; its outcome shows
    // through itemsChanged.
    MattersRootScan::rescanOnMatterChanges(m_services.hub, *m_coalescer, kRescanInterval, [this] { (void)refresh(); });
}

DeadlineWatchService::~DeadlineWatchService()
{
    m_work.cancelAndWait();
}

tl::expected<QList<DeadlineItem>, QString> DeadlineWatchService::scan(MattersRootScan::Source source,
                                                                      const MattersRootScan::RuleMap &rules,
                                                                      const PlainDate &today,
                                                                      const CancellationToken &token)
{
    QList<DeadlineItem> items;
    StringPool kept; // the items' texts, none of them the index's (see MattersRootScan::Matter)
    const auto collect = [&](const MattersRootScan::Matter &matter) {
        // The facts hold active dated entries only.
        for (const MatterDashboardFacts::CalendarDate &entry : matter.facts.dates) {
            if (!entry.hardDeadline())
                continue;
            // An entry without a rule id passes. One with an id is dropped when the rules know the
            // matter's type but no longer list that id.
            if (entry.ruleID() && !MattersRootScan::ruleStillExists(rules, matter.type, *entry.ruleID()))
                continue;
            // Negative for a past date, so with kLookbackDays at 14 an entry 14 days past (-14)
            // stays and one 15 days past (-15) goes.
            const long days = PlainDate::days(today, entry.date());
            if (days < -kLookbackDays)
                continue;
            // The id is a newly joined string, so unlike the texts below it needs no pooled copy.
            items.append(DeadlineItem{.id = matter.number + QLatin1Char(':') + entry.id(),
                                      .matterNumber = kept.own(matter.number),
                                      .matterFolder = kept.own(matter.folder),
                                      .matterTitle = kept.own(matter.title),
                                      .entryTitle = kept.own(entry.title()),
                                      .date = entry.date(),
                                      .daysUntil = days});
        }
    };
    // A cancelled visit also ends without an error, so the list may then cover just the matters
    // reached so far.
    if (auto scanned = MattersRootScan::visit(std::move(source), collect, token); !scanned)
        return tl::unexpected(scanned.error());
    std::stable_sort(items.begin(), items.end(),
                     [](const DeadlineItem &a, const DeadlineItem &b) { return a.date < b.date; });
    return items;
}

QFuture<void> DeadlineWatchService::refresh()
{
    // Recorded for direct calls too, so a coalesced request that follows keeps its distance from
    // this refresh as well.
    m_coalescer->setLastScanAttemptAt(m_services.clock.now());
    // Raised before the root is checked: when the root has been unset, a scan still running is
    // then out of date and cannot refill the list cleared below.
    const quint64 generation = ++m_generation;
    const std::optional<QString> root = m_services.configuration.mattersRootPath();
    if (!root) {
        publish({});
        return QtFuture::makeReadyFuture();
    }

    MattersRootScan::Source source = MattersRootScan::sourceOf(*root, m_services.index);
    const MattersRootScan::RuleMap rules = MattersRootScan::ruleMap(m_services.availableTemplates());
    const PlainDate today = PlainDate::fromDate(m_services.clock.now(), PlainDate::sydneyTimeZone());
    // The comparison with the list shown is made on the worker too: the main thread only swaps lists.
    struct Outcome
    {
        tl::expected<QList<DeadlineItem>, QString> items;
        bool unchanged = false;
    };
    // The worker gets values and reads no member, so m_items may change while it runs. The shared
    // pointer lets the continuation move the list out of the result instead of copying it.
    const QFuture<std::shared_ptr<Outcome>> scanned =
        m_work.run([source = std::move(source), rules, today, current = m_items, token = m_work.token()]() mutable {
            // Moving the source on lets visit() give up its hold on the index when it ends; a copy
            // left in the closure would keep the index alive longer.
            auto outcome = std::make_shared<Outcome>(Outcome{scan(std::move(source), rules, today, token)});
            outcome->unchanged = outcome->items && *outcome->items == current;
            return outcome;
        });

    auto done = std::make_shared<QPromise<void>>();
    done->start();
    whenFinished(this, scanned, [this, generation, done](const QFuture<std::shared_ptr<Outcome>> &finished) {
        // Work that ended without a result has nothing to read, but the promise below must still
        // finish.
        if (finished.resultCount() > 0) {
            Outcome outcome = std::move(*finished.result());
            if (!outcome.items) {
                // A refresh started later owns the list now; this one's failure is out of date too.
                if (generation == m_generation)
                    Logger::shared().warning(
                        QStringLiteral("DeadlineWatchService: matters scan failed, keeping previous items (")
                        + outcome.items.error() + QLatin1Char(')'));
            } else if (generation != m_generation || outcome.unchanged) {
                // An overtaken list and one equal to the list shown end the same way: released,
                // with no signal.
                MattersRootScan::releaseOnWorker(m_work, std::move(*outcome.items));
            } else {
                // The new list is in place before the signal, so a listener that calls items()
                // reads it.
                MattersRootScan::releaseOnWorker(m_work, std::exchange(m_items, std::move(*outcome.items)));
                emit itemsChanged();
            }
        }
        // Reached on every path, since a caller such as IndexedCardsRefresh counts on the future
        // finishing.
        done->finish();
    });
    return done->future();
}

// Serves the case of no matters root; scanned lists are swapped in by refresh() itself.
void DeadlineWatchService::publish(const QList<DeadlineItem> &items)
{
    assignAndNotify(*this, m_items, items, &DeadlineWatchService::itemsChanged);
}
