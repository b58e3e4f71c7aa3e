#pragma once

#include "dashboard/DeadlineItem.h"
#include "dashboard/MattersRootScan.h"
#include "foundation/concurrency/FutureSynchronizer.h"
#include "records/templates/MatterTemplate.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <tl/expected.hpp>

#include <chrono>
#include <functional>

class Clock;
class ConfigurationService;
class MatterSearchService;
class NotificationHub;
class TrailingRefreshCoalescer;

// The dashboard's hard deadlines across every matter: the active hard-deadline calendar entries no
// more than 14 days past, sorted by date (equal dates in index or listing order). A refresh makes
// them on a worker from the matter index once it is built (IndexedCardsRefresh refreshes them
// after the index's changes while a dashboard shows them), else from a scan of the matters root;
// saves and personal-state changes ask for a coalesced refresh (at most one per minute after the
// last). Of overlapping refreshes only the newest started publishes; a failed scan keeps the
// previous items. Main thread.
class DeadlineWatchService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeadlineWatchService)
    Q_PROPERTY(QList<DeadlineItem> items READ items NOTIFY itemsChanged)

public:
    struct Services
    {
        ConfigurationService &configuration;
        std::function<QList<MatterTemplate>()> availableTemplates; // the template library's, in load order
        NotificationHub &hub;
        Clock &clock;
        // The index the deadlines are made from once built; without one every refresh reads the root.
        MatterSearchService *index = nullptr;
    };

    static constexpr long kLookbackDays = 14;
    static constexpr std::chrono::seconds kRescanInterval{60};

    explicit DeadlineWatchService(const Services &services, QObject *parent = nullptr);
    // Cancels a running scan and waits for it.
    ~DeadlineWatchService() override;

    QList<DeadlineItem> items() const { return m_items; }
    TrailingRefreshCoalescer &scanCoalescer() const { return *m_coalescer; }

    // One scan and one publication; finishes once this refresh's outcome is handled (published,
    // kept back as overtaken, or logged as failed). Never fails.
    QFuture<void> refresh();

    // The sorted deadlines of the matters of `source` (a matters root, or the index) as of `today`
    // (Sydney); the reason when a root cannot be listed. Blocking.
    static tl::expected<QList<DeadlineItem>, QString> scan(MattersRootScan::Source source,
                                                           const MattersRootScan::RuleMap &rules,
                                                           const PlainDate &today, const CancellationToken &token);

signals:
    void itemsChanged();

private:
    void publish(const QList<DeadlineItem> &items);

    Services m_services;
    QList<DeadlineItem> m_items;
    TrailingRefreshCoalescer *m_coalescer;
    quint64 m_generation = 0;  // of the newest refresh started
    FutureSynchronizer m_work; // last: stops the scan before the rest goes
};
