#include "NotionStoreTestSupport.h"

#include "notion/NotionCRMClient.h"
#include "notion/RecentLeadsService.h"

#include <QJsonArray>

using namespace std::chrono_literals;

namespace {
constexpr auto kRecentLeadsDatabaseId = "2b3c4d5e-6f70-4182-9304-a5b6c7d8e9f0";

QJsonObject recentLeadRow(const char *id)
{
    return QJsonObject{{QStringLiteral("object"), QStringLiteral("page")},
                       {QStringLiteral("id"), QLatin1String(id)},
                       {QStringLiteral("properties"), QJsonObject{}}};
}
} // namespace

class RecentLeadsServiceTest : public NotionStoreTest
{
protected:
    RecentLeadsServiceTest() : m_crm(m_transport, m_cache, m_configuration), m_recent(m_crm, m_clock)
    {
        m_configuration.setNotionLeadsDatabaseId(QString::fromLatin1(kRecentLeadsDatabaseId));
    }
    QString queryPath() const { return databasePath(kRecentLeadsDatabaseId) + QStringLiteral("/query"); }
    void serveLeads(const QJsonArray &rows) { m_server.onList(QStringLiteral("POST"), queryPath(), rows, 100); }
    // The number of leads answered, or -1 for a failure.
    int openLeadCount()
    {
        const auto leads = awaitAdvancing(m_recent.openLeads(), 50ms);
        return leads ? int(leads->size()) : -1;
    }
    int queries() const { return int(requestsTo(QStringLiteral("POST")).size()); }

    NotionCRMClient m_crm;
    RecentLeadsService m_recent;
};

TEST_F(RecentLeadsServiceTest, AnswersFromMemoryForFiveMinutes)
{
    const struct
    {
        std::chrono::seconds wait; // after the previous call
        int leads;                 // answered
        int queries;               // sent so far
    } steps[] = {
        {0s, 1, 1},
        {299s, 1, 1}, // 299 seconds after the fetch: from memory
        {1s, 2, 2},   // 300 seconds: asked again, and the answer replaces the list
        {100s, 2, 2},
    };
    serveLeads({recentLeadRow("a")});
    for (const auto &step : steps) {
        m_clock.advance(step.wait);
        EXPECT_EQ(openLeadCount(), step.leads) << step.wait.count();
        EXPECT_EQ(queries(), step.queries) << step.wait.count();
        serveLeads({recentLeadRow("a"), recentLeadRow("b")});
    }

    // A clock set back counts the cache as young until it passes the load time by five minutes.
    const QDateTime loaded = m_clock.now().addSecs(-100);
    m_clock.setWallClock(loaded.addSecs(-3600));
    EXPECT_EQ(openLeadCount(), 2);
    EXPECT_EQ(queries(), 2);
    m_clock.setWallClock(loaded.addSecs(300));
    EXPECT_EQ(openLeadCount(), 2);
    EXPECT_EQ(queries(), 3);
}

TEST_F(RecentLeadsServiceTest, AFailureCachesNothing)
{
    m_server.on(QStringLiteral("POST"), queryPath(), FakeNotionServer::error(500));
    EXPECT_EQ(openLeadCount(), -1);
    serveLeads({recentLeadRow("a")});
    EXPECT_EQ(openLeadCount(), 1);
    EXPECT_EQ(queries(), 2);

    // A failure after an expired cache keeps the old list out of the answer but asks again next time.
    m_clock.advance(300s);
    m_server.on(QStringLiteral("POST"), queryPath(), FakeNotionServer::error(500));
    EXPECT_EQ(openLeadCount(), -1);
    serveLeads({recentLeadRow("a"), recentLeadRow("b")});
    EXPECT_EQ(openLeadCount(), 2);
    EXPECT_EQ(queries(), 4);
}
