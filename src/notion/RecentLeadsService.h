#pragma once

#include "notion/NotionResult.h"
#include "records/Lead.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <chrono>
#include <optional>

class Clock;
class LeadCRMClient;

// The open leads for the dashboard, answered from memory within five minutes of the last
// successful fetch. Failures are passed on and cache nothing. Main thread.
class RecentLeadsService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecentLeadsService)

public:
    static constexpr std::chrono::seconds kCacheTTL{300};

    RecentLeadsService(LeadCRMClient &client, Clock &clock, QObject *parent = nullptr);
    ~RecentLeadsService() override;

    NotionFuture<QList<Lead>> openLeads();

private:
    LeadCRMClient &m_client;
    Clock &m_clock;
    std::optional<QList<Lead>> m_cache;
    std::optional<QDateTime> m_cacheLoadedAt;
};
