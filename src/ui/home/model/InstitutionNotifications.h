#pragma once

#include "dashboard/MattersRootScan.h"
#include "foundation/concurrency/FutureSynchronizer.h"
#include "records/InstitutionEnumerations.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>

class CancellationToken;
class Clock;
class MatterSearchService;
class TrailingRefreshCoalescer;

// One open institution of one matter, as the dashboard lists it.
struct InstitutionDashboardItem
{
    QUuid id; // new for every item of every scan
    QString matterNumber;
    QString matterTitle;
    QString institutionName;
    InstitutionPhase phase = InstitutionPhase::toNotify;
    std::optional<long> daysSinceSent; // whole Sydney days since the last contact; none when never contacted

    bool operator==(const InstitutionDashboardItem &) const = default;
};

// The open institutions of one matter, most days since contact first.
struct InstitutionMatterGroup
{
    QString matterNumber;
    QString matterTitle;
    QList<InstitutionDashboardItem> items;
    std::optional<long> oldestDays;

    bool operator==(const InstitutionMatterGroup &) const = default;
};

// The dashboard's summary of the institutions still open across every matter: at most ten, overdue
// ones first (the later the phase, the earlier), grouped by matter on the card. A scan makes them on
// a worker from the matter index once it is built, else by reading the matters root; when scans
// overlap, only the one started last publishes, so an older scan that finishes late never shows
// stale institutions. The groups that are expanded live here too, for as long as the home window.
// Main thread.
class InstitutionNotifications final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstitutionNotifications)
    Q_PROPERTY(QList<InstitutionDashboardItem> summary READ summary NOTIFY summaryChanged)

public:
    static constexpr long kOverdueDays = 14; // chasing is due from the 15th day
    static constexpr int kMaximumItems = 10;
    static constexpr std::chrono::seconds kActivationInterval{300};

    // The open institutions under a matters root as of a moment; blocking, run on a worker.
    using Collector = std::function<QList<InstitutionDashboardItem>(const QString &root, const QDateTime &now,
                                                                    const CancellationToken &)>;

    struct Services
    {
        std::function<std::optional<QString>()> mattersRoot; // the configured one, if any
        Clock &clock;
        Collector collect = &InstitutionNotifications::collectItems;
        // The index the institutions are made from once built; without one `collect` reads the root.
        MatterSearchService *index = nullptr;
    };

    explicit InstitutionNotifications(const Services &services, QObject *parent = nullptr);
    // Cancels a running scan and waits for it.
    ~InstitutionNotifications() override;

    const QList<InstitutionDashboardItem> &summary() const { return m_summary; }
    QList<InstitutionMatterGroup> groups() const { return groupsOf(m_summary); }
    int needingChaseCount() const { return needingChaseCount(m_summary); }
    TrailingRefreshCoalescer &coalescer() const { return *m_coalescer; }

    // Starts one scan (stamping the coalescer) unless no matters root is configured; finishes when
    // its outcome is handled. Never fails.
    QFuture<void> scan();

    bool isExpanded(const QString &matterNumber) const { return m_expanded.contains(matterNumber); }
    void toggleExpanded(const QString &matterNumber);

    // ---- The rules, on any thread ----
    // Every open institution of the matters of `source` (a matters root, or the index), sorted and
    // capped at ten; empty when a root cannot be listed.
    static QList<InstitutionDashboardItem> collectItems(MattersRootScan::Source source, const QDateTime &now,
                                                        const CancellationToken &token);
    // Overdue first, then the later phase, then the most days (stable); the first ten.
    static QList<InstitutionDashboardItem> ordered(QList<InstitutionDashboardItem> items);
    static QList<InstitutionMatterGroup> groupsOf(const QList<InstitutionDashboardItem> &summary);
    static int needingChaseCount(const QList<InstitutionDashboardItem> &summary);
    static bool needsChasing(const std::optional<long> &days) { return days && *days > kOverdueDays; }
    static QString phaseLabel(InstitutionPhase phase);

signals:
    void summaryChanged();
    void expandedChanged();

private:
    Services m_services;
    QList<InstitutionDashboardItem> m_summary;
    QSet<QString> m_expanded;
    TrailingRefreshCoalescer *m_coalescer;
    quint64 m_generation = 0;  // of the newest scan started
    FutureSynchronizer m_work; // last: stops the scan before the rest goes
};

Q_DECLARE_METATYPE(InstitutionDashboardItem)
