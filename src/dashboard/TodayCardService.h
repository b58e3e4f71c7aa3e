#pragma once

#include "dashboard/MattersRootScan.h"
#include "dashboard/TodaySummary.h"
#include "foundation/concurrency/FutureSynchronizer.h"
#include "records/templates/MatterTemplate.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>

#include <tl/expected.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class ConfigurationService;
class MatterSearchService;
class NotificationHub;
class PersonalMatterStore;
class TrailingRefreshCoalescer;

// The today card's summary across all matters: critical dates (not hard deadlines) from 14 days ago
// to 14 days ahead, institutions waiting more than 14 days, and matters created in the last 24
// hours that are not on the user's Today or Someday list. Made from the matter index once it is
// built, else from a scan of the matters root, and refreshed on saves and the index's changes as the
// deadline watch is.
// One refresh runs at a time; a refresh asked for meanwhile runs once more when the current one
// ends, so a matter created or saved during a long scan is not missed. A failed scan keeps the
// previous summary. Main thread.
class TodayCardService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TodayCardService)
    Q_PROPERTY(TodaySummary summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
    Q_PROPERTY(std::optional<QDateTime> lastRefreshedAt READ lastRefreshedAt NOTIFY lastRefreshedAtChanged)

public:
    struct Services
    {
        ConfigurationService &configuration;
        std::function<QList<MatterTemplate>()> availableTemplates;
        PersonalMatterStore &personalMatters;
        NotificationHub &hub;
        Clock &clock;
        // The index the summary is made from once built; without one every refresh reads the root.
        MatterSearchService *index = nullptr;
    };

    static constexpr long kCriticalWindowDays = 14;
    static constexpr long kOverdueLookbackDays = 14;
    static constexpr qint64 kInstitutionOverdueDays = 14;
    static constexpr qint64 kRecentlyCreatedWindowHours = 24;
    static constexpr std::chrono::seconds kRescanInterval{60};

    // The windows of one scan, fixed from one moment.
    struct Windows
    {
        QDateTime now;
        PlainDate start; // today in Sydney less 14 days
        PlainDate end;   // today in Sydney plus 14 days
        QDateTime institutionCutoff;
        QDateTime creationCutoff;

        static Windows at(const QDateTime &now);
    };

    explicit TodayCardService(const Services &services, QObject *parent = nullptr);
    // Cancels a running scan and waits for it.
    ~TodayCardService() override;

    TodaySummary summary() const { return m_summary; }
    bool isRefreshing() const { return m_isRefreshing; }
    std::optional<QDateTime> lastRefreshedAt() const { return m_lastRefreshedAt; }
    TrailingRefreshCoalescer &scanCoalescer() const { return *m_coalescer; }

    // One scan and one publication. While a refresh runs, the request is kept and one more refresh
    // follows it; the future finishes when that one has. Never fails.
    QFuture<void> refresh();

    // The sorted summary of the matters of `source` (a matters root, or the index); `triaged` are the
    // matter numbers on Today or Someday. The reason when a root cannot be listed. Blocking.
    static tl::expected<TodaySummary, QString> scan(MattersRootScan::Source source,
                                                    const MattersRootScan::RuleMap &rules, const Windows &windows,
                                                    const QSet<QString> &triaged, const CancellationToken &token);

signals:
    void summaryChanged();
    void isRefreshingChanged();
    void lastRefreshedAtChanged();

private:
    void start(const std::shared_ptr<QPromise<void>> &done);
    void scanAndPublish(const QString &root, const QSet<QString> &triaged, const std::shared_ptr<QPromise<void>> &done);
    void finish(const std::shared_ptr<QPromise<void>> &done);
    void setSummary(const TodaySummary &summary);
    void setIsRefreshing(bool value);
    void setLastRefreshedAt(const QDateTime &value);

    Services m_services;
    TodaySummary m_summary;
    bool m_isRefreshing = false;
    std::optional<QDateTime> m_lastRefreshedAt;
    TrailingRefreshCoalescer *m_coalescer;
    // The refresh asked for while one ran, finished when it has run.
    std::shared_ptr<QPromise<void>> m_followUp;
    FutureSynchronizer m_work; // last: stops the scan before the rest goes
};
