#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QString>

#include <tl/expected.hpp>

#include <chrono>
#include <optional>

class Clock;
class ConfigurationService;

// How many documents (docx, xlsx, pdf) in the matters' "Working Documents" folders were modified
// today and in the last seven days, by the machine's own calendar and time zone. A count runs on a
// worker at most once per 300 seconds; a refresh while one runs, or within that time, does nothing.
// When the matters root cannot be listed the counts stay as they were, the cache time does not
// move and one warning is logged: a failure is not shown as "no documents". Main thread.
class DocumentActivityService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentActivityService)
    Q_PROPERTY(int todayCount READ todayCount NOTIFY todayCountChanged)
    Q_PROPERTY(int thisWeekCount READ thisWeekCount NOTIFY thisWeekCountChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(std::optional<QDateTime> lastFetchDate READ lastFetchDate NOTIFY lastFetchDateChanged)

public:
    static constexpr std::chrono::seconds kCacheTTL{300};
    static constexpr auto kWorkingDocumentsFolder = "Working Documents";

    struct Counts
    {
        int today = 0;
        int thisWeek = 0;
        bool operator==(const Counts &) const = default;
    };

    struct Services
    {
        ConfigurationService &configuration; // the matters root
        Clock &clock;                        // today, this week and the age of the counts
    };

    explicit DocumentActivityService(const Services &services, QObject *parent = nullptr);
    // Cancels a running count and waits for it.
    ~DocumentActivityService() override;

    int todayCount() const { return m_counts.today; }
    int thisWeekCount() const { return m_counts.thisWeek; }
    bool isLoading() const { return m_isLoading; }
    std::optional<QDateTime> lastFetchDate() const { return m_lastFetchDate; }

    // Counts again unless a count runs, the last one is younger than 300 seconds or no matters
    // root is set; finishes when the counts are published. Never fails.
    QFuture<void> refresh();

    // The counts under `root` as of `now`, in the machine's zone; the reason when the root cannot be
    // listed. Blocking.
    static tl::expected<Counts, QString> count(const QString &root, const QDateTime &now,
                                               const CancellationToken &token);

signals:
    void todayCountChanged();
    void thisWeekCountChanged();
    void isLoadingChanged();
    void lastFetchDateChanged();

private:
    void setIsLoading(bool value);

    ConfigurationService &m_configuration;
    Clock &m_clock;
    Counts m_counts;
    bool m_isLoading = false;
    std::optional<QDateTime> m_lastFetchDate;
    FutureSynchronizer m_work; // last: stops the count before the rest goes
};
