#include "ui/home/model/InstitutionNotifications.h"

#include "foundation/concurrency/CancellationToken.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/text/StringPool.h"
#include "foundation/time/Clock.h"
#include "foundation/time/TrailingRefreshCoalescer.h"
#include "records/ElapsedDays.h"
#include "records/InstitutionPhaseText.h"

#include <QPromise>

#include <algorithm>
#include <memory>

namespace {

// The order of work still to do: money first, the first notice last.
int priority(InstitutionPhase phase)
{
    switch (phase) {
    case InstitutionPhase::awaitingFunds:
        return 0;
    case InstitutionPhase::readyForGrant:
        return 1;
    case InstitutionPhase::awaitingGrant:
        return 2;
    case InstitutionPhase::awaitingResponse:
        return 3;
    case InstitutionPhase::toNotify:
        return 4;
    case InstitutionPhase::complete:
        break;
    }
    return 5;
}

} // namespace

InstitutionNotifications::InstitutionNotifications(const Services &services, QObject *parent)
    : QObject(parent), m_services(services), m_coalescer(new TrailingRefreshCoalescer(m_services.clock, this))
{ }

InstitutionNotifications::~InstitutionNotifications() = default;

QFuture<void> InstitutionNotifications::scan()
{
    m_coalescer->setLastScanAttemptAt(m_services.clock.now());
    const std::optional<QString> root = m_services.mattersRoot ? m_services.mattersRoot() : std::nullopt;
    if (!root)
        return QtFuture::makeReadyFuture();

    const quint64 generation = ++m_generation;
    MattersRootScan::Source source = MattersRootScan::sourceOf(*root, m_services.index);
    const QFuture<QList<InstitutionDashboardItem>> collected =
        m_work.run([collect = m_services.collect, source = std::move(source), now = m_services.clock.now(),
                    token = m_work.token()]() mutable {
            if (const QString *folder = std::get_if<QString>(&source))
                return collect(*folder, now, token);
            return collectItems(std::move(source), now, token);
        });
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    whenFinished(this, collected, [this, generation, done](const QFuture<QList<InstitutionDashboardItem>> &finished) {
        // A scan started later owns the summary, whichever finishes first.
        if (finished.resultCount() > 0 && generation == m_generation && finished.result() != m_summary) {
            m_summary = finished.result();
            emit summaryChanged();
        }
        done->finish();
    });
    return done->future();
}

void InstitutionNotifications::toggleExpanded(const QString &matterNumber)
{
    if (!m_expanded.remove(matterNumber))
        m_expanded.insert(matterNumber);
    emit expandedChanged();
}

QList<InstitutionDashboardItem> InstitutionNotifications::collectItems(MattersRootScan::Source source,
                                                                       const QDateTime &now,
                                                                       const CancellationToken &token)
{
    QList<InstitutionDashboardItem> items;
    StringPool kept; // the items' texts, none of them the index's (see MattersRootScan::Matter)
    const auto collect = [&items, &kept, &now](const MattersRootScan::Matter &matter) {
        for (const MatterDashboardFacts::Institution &institution : matter.facts.institutions) {
            if (institution.phase == InstitutionPhase::complete)
                continue;
            items.append(InstitutionDashboardItem{.id = QUuid::createUuid(),
                                                  .matterNumber = kept.own(matter.number),
                                                  .matterTitle = kept.own(matter.title),
                                                  .institutionName = kept.own(institution.name),
                                                  .phase = institution.phase,
                                                  .daysSinceSent = institution.lastContact ? std::optional<long>(
                                                                       wholeDaysElapsed(*institution.lastContact, now))
                                                                                           : std::nullopt});
        }
    };
    if (!MattersRootScan::visit(std::move(source), collect, token))
        return {};
    return ordered(std::move(items));
}

QList<InstitutionDashboardItem> InstitutionNotifications::ordered(QList<InstitutionDashboardItem> items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const InstitutionDashboardItem &a, const InstitutionDashboardItem &b) {
                         const long daysA = a.daysSinceSent.value_or(0);
                         const long daysB = b.daysSinceSent.value_or(0);
                         const bool overdueA = daysA > kOverdueDays;
                         const bool overdueB = daysB > kOverdueDays;
                         if (overdueA != overdueB)
                             return overdueA;
                         if (priority(a.phase) != priority(b.phase))
                             return priority(a.phase) < priority(b.phase);
                         return daysA > daysB;
                     });
    if (items.size() > kMaximumItems)
        items.resize(kMaximumItems);
    return items;
}

QList<InstitutionMatterGroup> InstitutionNotifications::groupsOf(const QList<InstitutionDashboardItem> &summary)
{
    QList<InstitutionMatterGroup> groups;
    for (const InstitutionDashboardItem &item : summary) {
        const auto group = std::find_if(groups.begin(), groups.end(), [&item](const InstitutionMatterGroup &each) {
            return each.matterNumber == item.matterNumber;
        });
        if (group != groups.end())
            group->items.append(item);
        else
            groups.append(InstitutionMatterGroup{
                .matterNumber = item.matterNumber, .matterTitle = item.matterTitle, .items = {item}});
    }
    // Never-contacted institutions, and groups of them only, go last.
    const auto days = [](const std::optional<long> &value) { return value.value_or(-1); };
    for (InstitutionMatterGroup &group : groups) {
        std::stable_sort(group.items.begin(), group.items.end(),
                         [&days](const InstitutionDashboardItem &a, const InstitutionDashboardItem &b) {
                             return days(a.daysSinceSent) > days(b.daysSinceSent);
                         });
        for (const InstitutionDashboardItem &item : group.items) {
            if (item.daysSinceSent && (!group.oldestDays || *item.daysSinceSent > *group.oldestDays))
                group.oldestDays = item.daysSinceSent;
        }
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [&days](const InstitutionMatterGroup &a, const InstitutionMatterGroup &b) {
                         return days(a.oldestDays) > days(b.oldestDays);
                     });
    return groups;
}

int InstitutionNotifications::needingChaseCount(const QList<InstitutionDashboardItem> &summary)
{
    return int(std::count_if(summary.begin(), summary.end(),
                             [](const InstitutionDashboardItem &item) { return needsChasing(item.daysSinceSent); }));
}

QString InstitutionNotifications::phaseLabel(InstitutionPhase phase)
{
    return displayName(phase);
}
