#include "notion/RecentLeadsService.h"

#include "foundation/time/Clock.h"
#include "notion/LeadCRMClient.h"

RecentLeadsService::RecentLeadsService(LeadCRMClient &client, Clock &clock, QObject *parent)
    : QObject(parent), m_client(client), m_clock(clock)
{ }

RecentLeadsService::~RecentLeadsService() = default;

NotionFuture<QList<Lead>> RecentLeadsService::openLeads()
{
    // A load time ahead of the clock (the clock set back) counts as young.
    if (m_cache && m_cacheLoadedAt
        && m_cacheLoadedAt->msecsTo(m_clock.now()) < std::chrono::milliseconds(kCacheTTL).count())
        return notion::ready<QList<Lead>>(*m_cache);
    return notion::map(m_client.fetchOpenLeads(), this, [this](const QList<Lead> &leads) -> NotionResult<QList<Lead>> {
        m_cache = leads;
        m_cacheLoadedAt = m_clock.now();
        return leads;
    });
}
