#include "Await.h"
#include "FakeClock.h"
#include "MatterFixtureWriter.h"
#include "TestEnvironment.h"

#include "foundation/concurrency/CancellationToken.h"
#include "foundation/time/TrailingRefreshCoalescer.h"
#include "ui/home/model/InstitutionNotifications.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace {

using W = MatterFixtureWriter;
using Item = InstitutionDashboardItem;

class InstitutionNotificationsTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        writer = std::make_unique<W>(path(QStringLiteral("Matters")));
    }

    QDateTime daysAgo(int days) const { return clock.now().addDays(-days); }

    // The four phases of the workflow that a test reads by name.
    MatterInstitution awaitingResponse(const QString &name, int days) const
    {
        return W::institution(name, daysAgo(days));
    }
    MatterInstitution awaitingFunds(const QString &name, int days) const
    {
        MatterInstitution institution = W::institution(name, daysAgo(days));
        institution.noticeResponseAt = daysAgo(1);
        institution.grantRequired = GrantRequirement::notRequired;
        return institution;
    }
    MatterInstitution readyForGrant(const QString &name, int days) const
    {
        MatterInstitution institution = W::institution(name, daysAgo(days));
        institution.noticeResponseAt = daysAgo(1);
        institution.grantRequired = GrantRequirement::required;
        return institution;
    }
    static MatterInstitution neverContacted(const QString &name) { return W::institution(name, std::nullopt); }

    void writeMatter(const QString &number, const QList<MatterInstitution> &institutions)
    {
        MatterMetadata metadata = W::matter(number, QStringLiteral("Estate"), daysAgo(90));
        metadata.grantIssuedAt = daysAgo(2);
        metadata.institutions = institutions;
        writer->write(number, metadata);
    }

    QList<Item> collect() const { return InstitutionNotifications::collectItems(writer->root(), clock.now(), {}); }

    static QStringList names(const QList<Item> &items)
    {
        QStringList names;
        for (const Item &item : items)
            names.append(item.institutionName);
        return names;
    }

    static Item item(const QString &matter, const QString &name, InstitutionPhase phase, std::optional<long> days)
    {
        return Item{.id = QUuid::createUuid(),
                    .matterNumber = matter,
                    .matterTitle = matter + QStringLiteral(" title"),
                    .institutionName = name,
                    .phase = phase,
                    .daysSinceSent = days};
    }

    FakeClock clock;
    std::unique_ptr<W> writer;
};

TEST_F(InstitutionNotificationsTest, OverdueComeFirstTheLaterPhaseLeadingAndCompleteOnesAreLeftOut)
{
    MatterInstitution complete = awaitingFunds(QStringLiteral("E"), 30);
    complete.fundsReceivedAt = daysAgo(1);
    writeMatter(QStringLiteral("2025-00001"),
                {awaitingResponse(QStringLiteral("A"), 20), awaitingFunds(QStringLiteral("B"), 16),
                 readyForGrant(QStringLiteral("C"), 5), neverContacted(QStringLiteral("D")), complete});

    const QList<Item> items = collect();

    EXPECT_EQ(names(items),
              (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}));
    EXPECT_EQ(items.at(0).phase, InstitutionPhase::awaitingFunds);
    EXPECT_EQ(items.at(1).daysSinceSent, 20);
    EXPECT_EQ(items.at(2).phase, InstitutionPhase::readyForGrant);
    EXPECT_EQ(items.at(3).daysSinceSent, std::nullopt);
    EXPECT_EQ(items.at(0).matterTitle, QStringLiteral("2025-00001 title"));
}

TEST_F(InstitutionNotificationsTest, InFourMattersTheGroupsFollowTheirOldestContactNeverContactedLast)
{
    writeMatter(QStringLiteral("2025-00001"), {neverContacted(QStringLiteral("D"))});
    writeMatter(QStringLiteral("2025-00002"), {readyForGrant(QStringLiteral("C"), 5)});
    writeMatter(QStringLiteral("2025-00003"), {awaitingFunds(QStringLiteral("B"), 16)});
    writeMatter(QStringLiteral("2025-00004"), {awaitingResponse(QStringLiteral("A"), 20)});

    const QList<Item> summary = collect();
    const QList<InstitutionMatterGroup> groups = InstitutionNotifications::groupsOf(summary);

    QStringList order;
    for (const InstitutionMatterGroup &group : groups)
        order.append(names(group.items));
    EXPECT_EQ(order, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
    EXPECT_EQ(groups.at(0).oldestDays, 20);
    EXPECT_EQ(groups.at(3).oldestDays, std::nullopt);
    EXPECT_EQ(InstitutionNotifications::needingChaseCount(summary), 2);
}

TEST_F(InstitutionNotificationsTest, ChasingIsDueFromTheFifteenthDayOfTheSydneyCalendar)
{
    writeMatter(QStringLiteral("2025-00001"),
                {awaitingResponse(QStringLiteral("Fourteen"), 14), awaitingResponse(QStringLiteral("Fifteen"), 15)});

    const QList<Item> summary = collect();

    ASSERT_EQ(summary.size(), 2);
    EXPECT_EQ(summary.at(0).institutionName, QStringLiteral("Fifteen")); // overdue first
    EXPECT_TRUE(InstitutionNotifications::needsChasing(summary.at(0).daysSinceSent));
    EXPECT_FALSE(InstitutionNotifications::needsChasing(summary.at(1).daysSinceSent));
    EXPECT_EQ(summary.at(1).daysSinceSent, 14);
    EXPECT_EQ(InstitutionNotifications::needingChaseCount(summary), 1);
}

TEST_F(InstitutionNotificationsTest, OnlyTheFirstTenAreKeptAndCountedForChasing)
{
    QList<MatterInstitution> many;
    for (int days = 1; days <= 12; ++days)
        many.append(awaitingResponse(QStringLiteral("Bank %1").arg(days), days + 10)); // 11 to 22 days
    writeMatter(QStringLiteral("2025-00001"), many);

    const QList<Item> summary = collect();

    ASSERT_EQ(summary.size(), InstitutionNotifications::kMaximumItems);
    EXPECT_EQ(summary.first().institutionName, QStringLiteral("Bank 12"));
    EXPECT_EQ(summary.last().institutionName, QStringLiteral("Bank 3"));
    EXPECT_EQ(InstitutionNotifications::needingChaseCount(summary), 8); // 15 to 22 days
}

TEST_F(InstitutionNotificationsTest, AGroupListsItsLongestWaitingFirstAndNeverContactedLast)
{
    const QList<Item> summary{
        item(QStringLiteral("7"), QStringLiteral("Funds"), InstitutionPhase::awaitingFunds, 3),
        item(QStringLiteral("7"), QStringLiteral("Notice"), InstitutionPhase::toNotify, std::nullopt),
        item(QStringLiteral("7"), QStringLiteral("Reply"), InstitutionPhase::awaitingResponse, 30)};

    const QList<InstitutionMatterGroup> groups = InstitutionNotifications::groupsOf(summary);

    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(names(groups.at(0).items),
              (QStringList{QStringLiteral("Reply"), QStringLiteral("Funds"), QStringLiteral("Notice")}));
    // The group's dot is the colour of this first item: the one waiting longest, not the furthest on.
    EXPECT_EQ(groups.at(0).items.first().phase, InstitutionPhase::awaitingResponse);
    EXPECT_EQ(groups.at(0).oldestDays, 30);
}

TEST_F(InstitutionNotificationsTest, GroupsWithEqualWaitsKeepTheSummaryOrder)
{
    const QList<Item> summary{item(QStringLiteral("3"), QStringLiteral("c"), InstitutionPhase::awaitingGrant, 4),
                              item(QStringLiteral("1"), QStringLiteral("a"), InstitutionPhase::awaitingGrant, 4),
                              item(QStringLiteral("2"), QStringLiteral("b"), InstitutionPhase::awaitingGrant, 4)};

    const QList<InstitutionMatterGroup> groups = InstitutionNotifications::groupsOf(summary);

    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups.at(0).matterNumber, QStringLiteral("3"));
    EXPECT_EQ(groups.at(1).matterNumber, QStringLiteral("1"));
    EXPECT_EQ(groups.at(2).matterNumber, QStringLiteral("2"));
}

TEST_F(InstitutionNotificationsTest, AnOlderScanFinishingLastDoesNotReplaceTheNewerResult)
{
    // The first scan blocks until the test lets it go; the second answers at once.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    auto calls = std::make_shared<std::atomic<int>>(0);
    InstitutionNotifications notifications(InstitutionNotifications::Services{
        .mattersRoot = [] { return std::optional<QString>(QStringLiteral("/root")); },
        .clock = clock,
        .collect =
            [released, calls](const QString &, const QDateTime &, const CancellationToken &) {
                if (calls->fetch_add(1) == 0) {
                    released.wait();
                    return QList<Item>{
                        item(QStringLiteral("1"), QStringLiteral("Stale"), InstitutionPhase::toNotify, {})};
                }
                return QList<Item>{item(QStringLiteral("1"), QStringLiteral("Fresh"), InstitutionPhase::toNotify, {})};
            }});

    const QFuture<void> older = notifications.scan();
    ASSERT_TRUE(QTest::qWaitFor([&calls] { return calls->load() == 1; }));
    await(notifications.scan());
    EXPECT_EQ(names(notifications.summary()), QStringList{QStringLiteral("Fresh")});

    release->set_value();
    await(older);
    EXPECT_EQ(names(notifications.summary()), QStringList{QStringLiteral("Fresh")});
}

TEST_F(InstitutionNotificationsTest, WithoutAMattersRootNothingIsScannedButTheAttemptCounts)
{
    bool collected = false;
    InstitutionNotifications notifications(InstitutionNotifications::Services{
        .mattersRoot = [] { return std::optional<QString>(); },
        .clock = clock,
        .collect =
            [&collected](const QString &, const QDateTime &, const CancellationToken &) {
                collected = true;
                return QList<Item>();
            }});

    await(notifications.scan());

    EXPECT_FALSE(collected);
    EXPECT_EQ(notifications.coalescer().lastScanAttemptAt(), clock.now());
}

} // namespace
