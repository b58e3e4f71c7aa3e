#include "notion/RecentNotionMattersService.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "foundation/time/Clock.h"

RecentNotionMattersService::RecentNotionMattersService(NotionMatterListings &listings, Clock &clock,
                                                       std::function<QFuture<bool>()> isConfigured, QObject *parent)
    : QObject(parent), m_listings(listings), m_clock(clock), m_isConfigured(std::move(isConfigured))
{ }

RecentNotionMattersService::~RecentNotionMattersService() = default;

bool RecentNotionMattersService::isYoung(const std::optional<QDateTime> &fetched) const
{
    // A fetch time ahead of the clock (the clock set back) counts as young.
    return fetched && fetched->msecsTo(m_clock.now()) < std::chrono::milliseconds(kCacheTTL).count();
}

QFuture<void> RecentNotionMattersService::fetchIfNeeded()
{
    return chainOnContext(this, m_isConfigured(), [this](bool configured) -> QFuture<void> {
        if (!configured || isYoung(m_lastFetchDate))
            return QtFuture::makeReadyFuture();
        setLoading(true);
        return continueOnContext(this, m_listings.fetchRecentlyUpdatedMatters(kRecentLimit),
                                 [this](const NotionResult<QList<NotionMatterSummary>> &matters) {
                                     if (matters) {
                                         setRecentMatters(*matters);
                                         m_lastFetchDate = m_clock.now();
                                         setLastFetchFailed(false);
                                     } else {
                                         Logger::shared().warning(
                                             QStringLiteral("Failed to fetch recent Notion matters: ")
                                             + matters.error().description());
                                         setLastFetchFailed(true);
                                     }
                                     setLoading(false);
                                 });
    });
}

QFuture<void> RecentNotionMattersService::fetchStaleIfNeeded()
{
    return chainOnContext(this, m_isConfigured(), [this](bool configured) -> QFuture<void> {
        if (!configured || isYoung(m_lastStaleFetchDate))
            return QtFuture::makeReadyFuture();
        setLoadingStale(true);
        return continueOnContext(this, m_listings.fetchStaleMatters(kStaleDays, kStaleLimit),
                                 [this](const NotionResult<QList<NotionMatterSummary>> &matters) {
                                     if (matters) {
                                         setStaleMatters(*matters);
                                         m_lastStaleFetchDate = m_clock.now();
                                     } else {
                                         Logger::shared().warning(
                                             QStringLiteral("Failed to fetch stale Notion matters: ")
                                             + matters.error().description());
                                     }
                                     setLoadingStale(false);
                                 });
    });
}

void RecentNotionMattersService::setLastFetchFailed(bool failed)
{
    if (m_lastFetchFailed == failed)
        return;
    m_lastFetchFailed = failed;
    emit lastFetchFailedChanged();
}

void RecentNotionMattersService::setRecentMatters(const QList<NotionMatterSummary> &matters)
{
    if (m_recentMatters == matters)
        return;
    m_recentMatters = matters;
    emit recentMattersChanged();
}

void RecentNotionMattersService::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void RecentNotionMattersService::setStaleMatters(const QList<NotionMatterSummary> &matters)
{
    if (m_staleMatters == matters)
        return;
    m_staleMatters = matters;
    emit staleMattersChanged();
}

void RecentNotionMattersService::setLoadingStale(bool loading)
{
    if (m_isLoadingStale == loading)
        return;
    m_isLoadingStale = loading;
    emit isLoadingStaleChanged();
}
