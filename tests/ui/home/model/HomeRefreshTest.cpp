#include "FakeClock.h"

#include "foundation/time/TrailingRefreshCoalescer.h"
#include "ui/home/model/HomeRefresh.h"
#include "ui/home/model/LeadsAvailability.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Counts what each refresh asks for; the two scans stamp their coalescers as the real ones do.
class HomeRefreshTest : public ::testing::Test
{
protected:
    struct Counts
    {
        int rebuilds = 0;
        int deadlines = 0;
        int court = 0;
        int lrs = 0;
        int activity = 0;
        int notion = 0;
        int leads = 0;
        int institutions = 0;
    };

    std::unique_ptr<HomeRefresh> make(bool autoRefresh = true)
    {
        return std::make_unique<HomeRefresh>(
            HomeRefresh::Steps{.mattersRootUnreachable = [this] { return rootUnreachable; },
                               .rebuildIndex = [this] { ++counts.rebuilds; },
                               .refreshDeadlines =
                                   [this] {
                                       ++counts.deadlines;
                                       deadlineCoalescer.setLastScanAttemptAt(clock.now());
                                   },
                               .deadlineCoalescer = deadlineCoalescer,
                               .fetchCourtUpdates = [this] { ++counts.court; },
                               .fetchLrsUpdates = [this] { ++counts.lrs; },
                               .refreshDocumentActivity = [this] { ++counts.activity; },
                               .notionConfigured = [this] { return QtFuture::makeReadyFuture(notionConfigured); },
                               .refreshNotionMatters = [this] { ++counts.notion; },
                               .leadsAvailable = [this] { return QtFuture::makeReadyFuture(leadsAvailable); },
                               .refreshLeads = [this] { ++counts.leads; },
                               .scanInstitutions =
                                   [this] {
                                       ++counts.institutions;
                                       institutionCoalescer.setLastScanAttemptAt(clock.now());
                                   },
                               .institutionCoalescer = institutionCoalescer,
                               .showIndexedCards = [this](bool shown) { cardsShown.push_back(shown); }},
            autoRefresh);
    }

    void advance(std::chrono::milliseconds by)
    {
        clock.advance(by);
        settle();
    }

    static void settle()
    {
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }

    FakeClock clock;
    TrailingRefreshCoalescer deadlineCoalescer{clock};
    TrailingRefreshCoalescer institutionCoalescer{clock};
    bool rootUnreachable = false;
    bool notionConfigured = true;
    bool leadsAvailable = true;
    Counts counts;
    std::vector<bool> cardsShown; // each time the cards following the index were told
};

TEST_F(HomeRefreshTest, ThePageComingOnScreenMarksTheFrameAndRefreshesEverythingAtOnce)
{
    auto refresh = make();
    QSignalSpy marked(refresh.get(), &HomeRefresh::firstFrameMarked);

    refresh->pageShown();
    settle();

    EXPECT_EQ(marked.count(), 1);
    EXPECT_EQ(counts.rebuilds, 0); // the root is reachable
    EXPECT_EQ(counts.deadlines, 1);
    EXPECT_EQ(counts.court, 1);
    EXPECT_EQ(counts.lrs, 1);
    EXPECT_EQ(counts.activity, 1);
    EXPECT_EQ(counts.notion, 1);
    EXPECT_EQ(counts.leads, 1);
    EXPECT_EQ(counts.institutions, 1);
}

TEST_F(HomeRefreshTest, WithAutomaticRefreshOffOnlyTheFrameIsMarked)
{
    auto refresh = make(false);
    QSignalSpy marked(refresh.get(), &HomeRefresh::firstFrameMarked);

    refresh->pageShown();
    refresh->applicationActivated();
    advance(HomeRefresh::kScanInterval);

    EXPECT_EQ(marked.count(), 1);
    EXPECT_EQ(counts.deadlines + counts.court + counts.lrs + counts.activity + counts.notion + counts.leads
                  + counts.institutions,
              0);
    EXPECT_TRUE(cardsShown.empty());
}

TEST_F(HomeRefreshTest, TheCardsFollowingTheIndexAreShownWhileAPageIsOnScreen)
{
    auto refresh = make();
    refresh->pageShown();
    refresh->pageHidden();
    refresh->pageShown();
    EXPECT_EQ(cardsShown, (std::vector<bool>{true, false, true}));
}

TEST_F(HomeRefreshTest, ActivationsWithinTheIntervalLeadToOneMoreScanAtItsEndWhileTheFeedsAreAskedEachTime)
{
    auto refresh = make();
    refresh->pageShown();
    settle();

    for (int activation = 0; activation < 5; ++activation) {
        refresh->applicationActivated();
        advance(50s);
    }
    EXPECT_EQ(counts.deadlines, 1);
    EXPECT_EQ(counts.institutions, 1);
    EXPECT_EQ(counts.court, 6);
    EXPECT_EQ(counts.lrs, 6);
    EXPECT_EQ(counts.activity, 6);

    advance(50s); // 300 s after the page came on screen
    EXPECT_EQ(counts.deadlines, 2);
    EXPECT_EQ(counts.institutions, 2);

    advance(HomeRefresh::kScanInterval * 2);
    EXPECT_EQ(counts.deadlines, 2);
    EXPECT_EQ(counts.institutions, 2);
}

TEST_F(HomeRefreshTest, ShowingThePageAgainScansAtOnceOnlyAfterTheMattersChanged)
{
    auto refresh = make();
    refresh->pageShown();
    settle();

    // Returning within the interval: the feeds are asked, the scans wait for its end.
    advance(10s);
    refresh->pageShown();
    settle();
    EXPECT_EQ(counts.deadlines, 1);
    EXPECT_EQ(counts.institutions, 1);
    EXPECT_EQ(counts.court, 2);
    EXPECT_EQ(counts.activity, 2);
    advance(HomeRefresh::kScanInterval);
    EXPECT_EQ(counts.deadlines, 2);
    EXPECT_EQ(counts.institutions, 2);

    // After a change the next showing scans at once, and only that one.
    refresh->mattersChanged();
    advance(10s);
    refresh->pageShown();
    settle();
    EXPECT_EQ(counts.deadlines, 3);
    EXPECT_EQ(counts.institutions, 3);
    refresh->pageShown();
    settle();
    EXPECT_EQ(counts.deadlines, 3);
    EXPECT_EQ(counts.institutions, 3);
}

TEST_F(HomeRefreshTest, WithoutNotionNeitherTheNotionMattersNorTheLeadsAreRefreshed)
{
    notionConfigured = false;
    leadsAvailable = false;
    auto refresh = make();

    refresh->pageShown();
    refresh->applicationActivated();
    settle();

    EXPECT_EQ(counts.notion, 0);
    EXPECT_EQ(counts.leads, 0);
    EXPECT_EQ(counts.court, 2);
}

TEST_F(HomeRefreshTest, AnUnreachableRootIsIndexedAgainByEveryRefresh)
{
    rootUnreachable = true;
    auto refresh = make();

    refresh->pageShown();
    refresh->applicationActivated();
    refresh->applicationActivated();

    EXPECT_EQ(counts.rebuilds, 3);
}

TEST(LeadsAvailabilityTest, EveryConditionMustHold)
{
    using Conditions = LeadsAvailability::Conditions;
    const Conditions ready{.leadsDatabaseId = QStringLiteral("db"), .hasNotionToken = true};
    struct Case
    {
        const char *name;
        Conditions conditions;
        bool holds;
    };
    Conditions noNotion = ready;
    noNotion.noNotion = true;
    Conditions unitTests = ready;
    unitTests.unitTestHost = true;
    Conditions noDatabase = ready;
    noDatabase.leadsDatabaseId.reset();
    Conditions noToken = ready;
    noToken.hasNotionToken = false;
    Conditions noRoot = ready;
    noRoot.needsMattersRoot = true;
    Conditions withRoot = noRoot;
    withRoot.mattersRoot = QStringLiteral("/matters");
    const QList<Case> cases{{"all set", ready, true},
                            {"--no-notion", noNotion, false},
                            {"a unit-test host", unitTests, false},
                            {"no leads database", noDatabase, false},
                            {"no token", noToken, false},
                            {"no matters root where one is needed", noRoot, false},
                            {"a matters root where one is needed", withRoot, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LeadsAvailability::holds(c.conditions), c.holds);
    }
}

} // namespace
