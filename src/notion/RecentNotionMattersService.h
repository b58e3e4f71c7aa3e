#pragma once

#include "notion/NotionMatterSummary.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

class Clock;

// The home window's two matter lists from Notion, fetched again only when the last successful
// fetch is five minutes old. Never fails: a failure is logged and the previous list kept. Main thread.
class RecentNotionMattersService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecentNotionMattersService)
    Q_PROPERTY(QList<NotionMatterSummary> recentMatters READ recentMatters NOTIFY recentMattersChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool lastFetchFailed READ lastFetchFailed WRITE setLastFetchFailed NOTIFY lastFetchFailedChanged)
    Q_PROPERTY(QList<NotionMatterSummary> staleMatters READ staleMatters NOTIFY staleMattersChanged)
    Q_PROPERTY(bool isLoadingStale READ isLoadingStale NOTIFY isLoadingStaleChanged)

public:
    static constexpr std::chrono::seconds kCacheTTL{300};
    static constexpr int kRecentLimit = 8;
    static constexpr int kStaleDays = 7;
    static constexpr int kStaleLimit = 10;

    // `isConfigured` tells whether Notion is set up (the settings' test); without it nothing is fetched.
    RecentNotionMattersService(NotionMatterListings &listings, Clock &clock,
                               std::function<QFuture<bool>()> isConfigured, QObject *parent = nullptr);
    ~RecentNotionMattersService() override;

    // Finish once the list is up to date, or untouched when young enough or Notion is not set up.
    QFuture<void> fetchIfNeeded();
    QFuture<void> fetchStaleIfNeeded();

    QList<NotionMatterSummary> recentMatters() const { return m_recentMatters; }
    bool isLoading() const { return m_isLoading; }
    bool lastFetchFailed() const { return m_lastFetchFailed; }
    void setLastFetchFailed(bool failed);
    QList<NotionMatterSummary> staleMatters() const { return m_staleMatters; }
    bool isLoadingStale() const { return m_isLoadingStale; }
    std::optional<QDateTime> lastFetchDate() const { return m_lastFetchDate; }
    std::optional<QDateTime> lastStaleFetchDate() const { return m_lastStaleFetchDate; }

signals:
    void recentMattersChanged();
    void isLoadingChanged();
    void lastFetchFailedChanged();
    void staleMattersChanged();
    void isLoadingStaleChanged();

private:
    bool isYoung(const std::optional<QDateTime> &fetched) const;
    void setRecentMatters(const QList<NotionMatterSummary> &matters);
    void setLoading(bool loading);
    void setStaleMatters(const QList<NotionMatterSummary> &matters);
    void setLoadingStale(bool loading);

    NotionMatterListings &m_listings;
    Clock &m_clock;
    std::function<QFuture<bool>()> m_isConfigured;
    QList<NotionMatterSummary> m_recentMatters;
    bool m_isLoading = false;
    bool m_lastFetchFailed = false;
    QList<NotionMatterSummary> m_staleMatters;
    bool m_isLoadingStale = false;
    std::optional<QDateTime> m_lastFetchDate;
    std::optional<QDateTime> m_lastStaleFetchDate;
};
