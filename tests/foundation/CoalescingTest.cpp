#include "FakeClock.h"

#include "foundation/time/PerFieldDebouncer.h"
#include "foundation/time/TrailingRefreshCoalescer.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(TrailingRefreshCoalescerTest, BurstRunsOnceAQuarterSecondAfterTheLastRequest)
{
    FakeClock clock;
    TrailingRefreshCoalescer coalescer(clock);
    QList<int> runs;

    coalescer.request(60s, [&] { runs << 1; });
    clock.advance(249ms);
    EXPECT_TRUE(runs.isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(runs, QList<int>{1});
    EXPECT_EQ(coalescer.lastScanAttemptAt(), clock.now());

    // Outside the cooldown again: three requests 0.1 s apart run the last action once.
    clock.advance(60s);
    coalescer.request(60s, [&] { runs << 2; });
    clock.advance(100ms);
    coalescer.request(60s, [&] { runs << 3; });
    clock.advance(100ms);
    coalescer.request(60s, [&] { runs << 4; });
    clock.advance(249ms);
    EXPECT_EQ(runs, QList<int>{1});
    clock.advance(1ms);
    EXPECT_EQ(runs, (QList<int>{1, 4}));
    clock.advance(10min);
    EXPECT_EQ(runs, (QList<int>{1, 4}));
}

TEST(TrailingRefreshCoalescerTest, InsideTheCooldownTheFirstRequestWaitsAndLaterOnesAreDropped)
{
    FakeClock clock;
    TrailingRefreshCoalescer coalescer(clock);
    QList<int> runs;
    coalescer.request(60s, [&] { runs << 0; });
    clock.advance(250ms);

    clock.advance(45s);
    coalescer.request(60s, [&] { runs << 1; });
    clock.advance(5s);
    coalescer.request(60s, [&] { runs << 2; });
    EXPECT_TRUE(coalescer.hasPendingRun());
    clock.advance(9999ms);
    EXPECT_EQ(runs, QList<int>{0});
    clock.advance(1ms);
    EXPECT_EQ(runs, (QList<int>{0, 1}));
    clock.advance(10min);
    EXPECT_EQ(runs, (QList<int>{0, 1}));
}

TEST(TrailingRefreshCoalescerTest, ALastRunDatedInTheFutureLengthensTheWait)
{
    FakeClock clock;
    TrailingRefreshCoalescer coalescer(clock);
    int runs = 0;
    coalescer.request(60s, [&] { ++runs; });
    clock.advance(250ms);
    clock.setWallClock(clock.now().addSecs(-10)); // the user set the clock back

    coalescer.request(60s, [&] { ++runs; });
    clock.advance(69999ms);
    EXPECT_EQ(runs, 1);
    clock.advance(1ms);
    EXPECT_EQ(runs, 2);
}

TEST(TrailingRefreshCoalescerTest, AReleasedCoalescerNeverRunsItsPendingAction)
{
    FakeClock clock;
    bool ran = false;
    {
        TrailingRefreshCoalescer coalescer(clock);
        coalescer.request(60s, [&] { ran = true; });
    }
    clock.advance(1s);
    EXPECT_FALSE(ran);
}

TEST(PerFieldDebouncerTest, ANewerRequestReplacesTheOlderOnlyForItsKey)
{
    FakeClock clock;
    PerFieldDebouncer debouncer(clock);
    QStringList runs;
    debouncer.schedule(QStringLiteral("identifier.a"), [&] { runs << QStringLiteral("a1"); });
    clock.advance(100ms);
    debouncer.schedule(QStringLiteral("identifier.b"), [&] { runs << QStringLiteral("b"); });
    clock.advance(200ms);
    debouncer.schedule(QStringLiteral("identifier.a"), [&] { runs << QStringLiteral("a2"); });

    clock.advance(300ms); // b is due 0.5 s after its own request
    EXPECT_EQ(runs, QStringList{QStringLiteral("b")});
    clock.advance(199ms);
    EXPECT_EQ(runs, QStringList{QStringLiteral("b")});
    clock.advance(1ms);
    EXPECT_EQ(runs, (QStringList{QStringLiteral("b"), QStringLiteral("a2")}));
    EXPECT_EQ(debouncer.pendingCount(), 0);
}

TEST(PerFieldDebouncerTest, FlushAllRunsEveryPendingActionOnce)
{
    FakeClock clock;
    PerFieldDebouncer debouncer(clock);
    QStringList runs;
    for (const char *key : {"c", "a", "b"})
        debouncer.schedule(QString::fromLatin1(key), [&runs, key] { runs << QString::fromLatin1(key); });

    debouncer.flushAll();
    EXPECT_EQ(runs, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(debouncer.pendingCount(), 0);
    clock.advance(1s);
    EXPECT_EQ(runs.size(), 3);
}

TEST(PerFieldDebouncerTest, ACancelledKeyNeverRunsAndTheOthersDo)
{
    FakeClock clock;
    PerFieldDebouncer debouncer(clock);
    QStringList runs;
    for (const char *key : {"a", "b"})
        debouncer.schedule(QString::fromLatin1(key), [&runs, key] { runs << QString::fromLatin1(key); });

    debouncer.cancel(QStringLiteral("b"));
    debouncer.cancel(QStringLiteral("none"));
    EXPECT_EQ(debouncer.pendingCount(), 1);
    clock.advance(1s);
    debouncer.flushAll();
    EXPECT_EQ(runs, QStringList{QStringLiteral("a")});
}

TEST(PerFieldDebouncerTest, ActionsStillRunAfterTheDebouncerIsGone)
{
    FakeClock clock;
    bool ran = false;
    {
        PerFieldDebouncer debouncer(clock);
        debouncer.schedule(QStringLiteral("k"), [&] { ran = true; });
    }
    clock.advance(499ms);
    EXPECT_FALSE(ran);
    clock.advance(1ms);
    EXPECT_TRUE(ran);
}
