#include "dashboard/TodayCardService.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/text/StringPool.h"
#include "foundation/time/Clock.h"
#include "foundation/time/TrailingRefreshCoalescer.h"
#include "foundation/viewmodel/AssignAndNotify.h"
#include "matters/PersonalMatterStore.h"
#include "records/PersonalMatterState.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <utility>

namespace {
constexpr qint64 kSecondsPerDay = 86'400;
} // namespace

TodayCardService::Windows TodayCardService::Windows::at(const QDateTime &now)
{
    const PlainDate today = PlainDate::fromDate(now, PlainDate::sydneyTimeZone());
    return Windows{.now = now,
                   .start = today.adding(-kOverdueLookbackDays),
                   .end = today.adding(kCriticalWindowDays),
                   .institutionCutoff = now.addSecs(-kInstitutionOverdueDays * kSecondsPerDay),
                   .creationCutoff = now.addSecs(-kRecentlyCreatedWindowHours * 3600)};
}

TodayCardService::TodayCardService(const Services &services, QObject *parent)
    : QObject(parent), m_services(services), m_coalescer(new TrailingRefreshCoalescer(m_services.clock, this))
{
    MattersRootScan::rescanOnMatterChanges(m_services.hub, *m_coalescer, kRescanInterval, [this] { (void)refresh(); });
}

TodayCardService::~TodayCardService()
{
    m_work.cancelAndWait();
}

tl::expected<TodaySummary, QString> TodayCardService::scan(MattersRootScan::Source source,
                                                           const MattersRootScan::RuleMap &rules,
                                                           const Windows &windows, const QSet<QString> &triaged,
                                                           const CancellationToken &token)
{
    TodaySummary summary;
    StringPool kept; // the summary's texts, none of them the index's (see MattersRootScan::Matter)
    const auto collect = [&](const MattersRootScan::Matter &matter) {
        // The facts hold active dated entries only.
        for (const MatterDashboardFacts::CalendarDate &entry : matter.facts.dates) {
            if (entry.hardDeadline() || entry.date() < windows.start || windows.end < entry.date())
                continue;
            if (!MattersRootScan::ruleStillExists(rules, matter.type, entry.id()))
                continue;
            summary.criticalDates.append({.id = matter.number + QLatin1Char(':') + entry.id(),
                                          .matterNumber = kept.own(matter.number),
                                          .matterFolder = kept.own(matter.folder),
                                          .matterTitle = kept.own(matter.title),
                                          .entryTitle = kept.own(entry.title()),
                                          .date = entry.date(),
                                          .stage = kept.own(entry.stage()),
                                          .icon = kept.own(entry.icon())});
        }
        for (const MatterDashboardFacts::Institution &institution : matter.facts.institutions) {
            const std::optional<QDateTime> &sentAt = institution.lastContact;
            if (!sentAt || !(*sentAt < windows.institutionCutoff) || institution.status == NotificationStatus::complete)
                continue;
            summary.overdueInstitutions.append({.id = institution.id,
                                                .matterNumber = kept.own(matter.number),
                                                .matterFolder = kept.own(matter.folder),
                                                .matterTitle = kept.own(matter.title),
                                                .institutionName = kept.own(institution.name),
                                                .sentAt = *sentAt,
                                                .daysSinceSent = sentAt->secsTo(windows.now) / kSecondsPerDay,
                                                .status = institution.status});
        }
        if (!matter.number.isEmpty() && !triaged.contains(matter.number) && matter.facts.createdDate.isValid()
            && matter.facts.createdDate >= windows.creationCutoff)
            summary.recentlyCreated.append({.id = kept.own(matter.number),
                                            .matterNumber = kept.own(matter.number),
                                            .matterFolder = kept.own(matter.folder),
                                            .matterTitle = kept.own(matter.title),
                                            .matterType = kept.own(matter.type),
                                            .createdAt = matter.facts.createdDate});
    };
    if (auto scanned = MattersRootScan::visit(std::move(source), collect, token); !scanned)
        return tl::unexpected(scanned.error());

    std::stable_sort(summary.criticalDates.begin(), summary.criticalDates.end(),
                     [](const auto &a, const auto &b) { return a.date < b.date; });
    std::stable_sort(summary.overdueInstitutions.begin(), summary.overdueInstitutions.end(),
                     [](const auto &a, const auto &b) { return a.daysSinceSent > b.daysSinceSent; });
    std::stable_sort(summary.recentlyCreated.begin(), summary.recentlyCreated.end(),
                     [](const auto &a, const auto &b) { return a.createdAt > b.createdAt; });
    return summary;
}

QFuture<void> TodayCardService::refresh()
{
    if (m_isRefreshing) {
        // Kept, not dropped: whatever changed since the running scan read its folder shows after
        // one more run.
        if (!m_followUp) {
            m_followUp = std::make_shared<QPromise<void>>();
            m_followUp->start();
        }
        return m_followUp->future();
    }
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    start(done);
    return done->future();
}

void TodayCardService::start(const std::shared_ptr<QPromise<void>> &done)
{
    setIsRefreshing(true);
    m_coalescer->setLastScanAttemptAt(m_services.clock.now());
    const std::optional<QString> root = m_services.configuration.mattersRootPath();
    if (!root) {
        setSummary({});
        finish(done);
        return;
    }
    whenFinished(this, m_services.personalMatters.allStates(),
                 [this, root = *root, done](const QFuture<QHash<QString, PersonalMatterState>> &states) {
                     QSet<QString> triaged;
                     if (states.resultCount() > 0) {
                         const QHash<QString, PersonalMatterState> matters = states.result();
                         for (auto it = matters.cbegin(); it != matters.cend(); ++it) {
                             if (it->list == MatterList::today || it->list == MatterList::someday)
                                 triaged.insert(it.key());
                         }
                     }
                     scanAndPublish(root, triaged, done);
                 });
}

void TodayCardService::scanAndPublish(const QString &root, const QSet<QString> &triaged,
                                      const std::shared_ptr<QPromise<void>> &done)
{
    MattersRootScan::Source source = MattersRootScan::sourceOf(root, m_services.index);
    const MattersRootScan::RuleMap rules = MattersRootScan::ruleMap(m_services.availableTemplates());
    const Windows windows = Windows::at(m_services.clock.now());
    // The comparison with the summary shown is made on the worker too: the main thread only swaps.
    struct Outcome
    {
        tl::expected<TodaySummary, QString> summary;
        bool unchanged = false;
    };
    const QFuture<std::shared_ptr<Outcome>> scanned = m_work.run(
        [source = std::move(source), rules, windows, triaged, current = m_summary, token = m_work.token()]() mutable {
            auto outcome = std::make_shared<Outcome>(Outcome{scan(std::move(source), rules, windows, triaged, token)});
            outcome->unchanged = outcome->summary && *outcome->summary == current;
            return outcome;
        });
    whenFinished(this, scanned, [this, done](const QFuture<std::shared_ptr<Outcome>> &finished) {
        if (finished.resultCount() > 0) {
            Outcome outcome = std::move(*finished.result());
            if (!outcome.summary) {
                Logger::shared().warning(
                    QStringLiteral("TodayCardService: matters scan failed, keeping previous summary (")
                    + outcome.summary.error() + QLatin1Char(')'));
            } else {
                if (outcome.unchanged) {
                    MattersRootScan::releaseOnWorker(m_work, std::move(*outcome.summary));
                } else {
                    MattersRootScan::releaseOnWorker(m_work, std::exchange(m_summary, std::move(*outcome.summary)));
                    emit summaryChanged();
                }
                setLastRefreshedAt(m_services.clock.now());
            }
        }
        finish(done);
    });
}

void TodayCardService::finish(const std::shared_ptr<QPromise<void>> &done)
{
    setIsRefreshing(false);
    done->finish();
    if (std::shared_ptr<QPromise<void>> followUp = std::exchange(m_followUp, nullptr))
        start(followUp);
}

void TodayCardService::setSummary(const TodaySummary &summary)
{
    assignAndNotify(*this, m_summary, summary, &TodayCardService::summaryChanged);
}

void TodayCardService::setIsRefreshing(bool value)
{
    assignAndNotify(*this, m_isRefreshing, value, &TodayCardService::isRefreshingChanged);
}

void TodayCardService::setLastRefreshedAt(const QDateTime &value)
{
    assignAndNotify(*this, m_lastRefreshedAt, value, &TodayCardService::lastRefreshedAtChanged);
}
