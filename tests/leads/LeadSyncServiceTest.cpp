#include "leads/LeadSyncService.h"

#include "FakeLeadClient.h"

#include "Await.h"
#include "FakeClock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

Lead named(const QString &name)
{
    Lead lead;
    lead.name = name;
    return lead;
}

class LeadSyncServiceTest : public ::testing::Test
{
protected:
    FakeClock clock;
    FakeLeadClient client;
    LeadSyncService service{client, clock};
    QList<LeadSyncStatus> reported;

    void SetUp() override
    {
        QObject::connect(&service, &LeadSyncService::syncStatusChanged,
                         [this] { reported.append(service.syncStatus()); });
    }
    // Lets continuations queued on the main thread run.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

TEST_F(LeadSyncServiceTest, EditsArePushedOnceAfterTheyPause)
{
    service.schedule(named(u"First"_s));
    clock.advance(1000ms);
    service.schedule(named(u"Second"_s));
    clock.advance(1499ms);
    EXPECT_TRUE(client.pushed.isEmpty());
    clock.advance(1ms);
    ASSERT_EQ(client.pushed.size(), 1);
    EXPECT_EQ(client.pushed.at(0).name, u"Second"_s);

    client.answer(0, true);
    settle();
    EXPECT_FALSE(service.hasPendingEdit());
    EXPECT_EQ(service.syncStatus(), LeadSyncStatus::synced);
    EXPECT_TRUE(reported.isEmpty()) << "synced was already the status";

    // Nothing pending: nothing is sent.
    EXPECT_EQ(await(service.flush()), true);
    EXPECT_EQ(client.pushed.size(), 1);
}

TEST_F(LeadSyncServiceTest, AnEditMadeDuringAPushStaysPendingAndIsSentItself)
{
    service.schedule(named(u"First"_s));
    const auto push = service.flush();
    service.schedule(named(u"Second"_s));
    client.answer(0, true);
    EXPECT_TRUE(await(push));
    EXPECT_TRUE(service.hasPendingEdit());
    EXPECT_EQ(service.syncStatus(), LeadSyncStatus::synced);

    clock.advance(1500ms);
    ASSERT_EQ(client.pushed.size(), 2);
    EXPECT_EQ(client.pushed.at(1).name, u"Second"_s);
}

TEST_F(LeadSyncServiceTest, FailedPushesKeepTheEditAndReportTheStatus)
{
    const struct
    {
        NotionFailure failure;
        LeadSyncStatus status;
    } cases[] = {
        {CRMError::rateLimitExceeded(), LeadSyncStatus::failed},
        {NotionFailure::network(u"offline"_s), LeadSyncStatus::pending},
        {CRMError::apiError(u"bad"_s), LeadSyncStatus::pending},
    };
    size_t index = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failure.description().toStdString());
        service.setSyncStatus(LeadSyncStatus::synced);
        service.schedule(named(u"Edit"_s));
        const auto push = service.flush();
        client.answer(index++, tl::unexpected(c.failure));
        const auto result = await(push);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.failure);
        EXPECT_EQ(service.syncStatus(), c.status);
        EXPECT_TRUE(service.hasPendingEdit());
    }
    EXPECT_EQ(reported,
              (QList<LeadSyncStatus>{LeadSyncStatus::failed, LeadSyncStatus::synced, LeadSyncStatus::pending,
                                     LeadSyncStatus::synced, LeadSyncStatus::pending}));
}

TEST_F(LeadSyncServiceTest, NoPushAfterTheServiceIsGone)
{
    {
        LeadSyncService shortLived(client, clock);
        shortLived.schedule(named(u"Lost"_s));
    }
    clock.advance(2000ms);
    EXPECT_TRUE(client.pushed.isEmpty());
}

} // namespace
