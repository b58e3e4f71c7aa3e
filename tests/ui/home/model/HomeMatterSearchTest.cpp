#include "FakeClock.h"
#include "TestEnvironment.h"

#include "foundation/concurrency/WorkerPool.h"
#include "foundation/settings/ConfigurationService.h"
#include "matters/MatterSearchService.h"
#include "matters/MatterSpotlightIndexer.h"
#include "ui/home/model/HomeMatterSearch.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QStringList>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;
using Key = HomeMatterSearch::Key;
using Message = HomeMatterSearch::Message;

class SilentIndexer final : public MatterSpotlightIndexer
{
public:
    void refresh(const QList<MatterSearchResult> &) override { }
};

class HomeMatterSearchTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        config = std::make_unique<ConfigurationService>(path(QStringLiteral("AppSupport")),
                                                        ConfigurationEnvironment{.unitTestHost = true});
        index = std::make_unique<MatterSearchService>(*config, MatterMetadataSource::metadataFile(), indexer);
        search = std::make_unique<HomeMatterSearch>(HomeMatterSearch::Services{
            .search = *index, .clock = clock, .openFolder = [this](const QString &folder) { opened.append(folder); }});
    }

    void TearDown() override
    {
        search.reset();
        index.reset();
        config.reset();
        TempFolderTest::TearDown();
    }

    void indexed(const QString &number, const QString &clients)
    {
        MatterSearchResult matter;
        matter.id = QUuid::createUuid();
        matter.matterNumber = number;
        matter.clientNames = clients;
        matter.matterType = QStringLiteral("Wills");
        matter.folderURL = path(QStringLiteral("Matters/") + number);
        index->upsert(matter);
        index->setHasFinishedInitialIndex(true);
    }

    // Types the query and lets the debounce run out and the search end.
    void searchFor(const QString &query)
    {
        search->setQuery(query);
        advance(HomeMatterSearch::kDebounce);
    }

    // The search runs on the thread pool and publishes on the next turns of the loop.
    void advance(std::chrono::milliseconds by)
    {
        clock.advance(by);
        for (int round = 0; round < 3; ++round) {
            workerPool().waitForDone();
            QCoreApplication::processEvents();
        }
    }

    QStringList numbers() const
    {
        QStringList numbers;
        for (const MatterSearchResult &result : search->results())
            numbers.append(result.matterNumber);
        return numbers;
    }

    FakeClock clock;
    SilentIndexer indexer;
    std::unique_ptr<ConfigurationService> config;
    std::unique_ptr<MatterSearchService> index;
    std::unique_ptr<HomeMatterSearch> search;
    QStringList opened;
};

TEST_F(HomeMatterSearchTest, TwelveMatchesListTheFirstTenInIndexOrderWithTheFirstHighlighted)
{
    for (int n = 12; n >= 1; --n)
        indexed(QStringLiteral("2025-%1").arg(n, 5, 10, QLatin1Char('0')), QStringLiteral("Smith"));

    search->setQuery(QStringLiteral("smith"));
    clock.advance(HomeMatterSearch::kDebounce - 1ms);
    EXPECT_TRUE(search->results().isEmpty());
    EXPECT_TRUE(search->panelVisible()); // the message shows during the wait
    advance(1ms);

    ASSERT_EQ(search->results().size(), 10);
    EXPECT_EQ(numbers().first(), QStringLiteral("2025-00012"));
    EXPECT_EQ(numbers().last(), QStringLiteral("2025-00003"));
    EXPECT_EQ(search->selectedIndex(), 0);
    EXPECT_TRUE(search->resultsVisible());
}

TEST_F(HomeMatterSearchTest, AQueryWithoutMatchesShowsTheNoMatchMessageOrTheIndexingOne)
{
    search->setQuery(QStringLiteral("zz"));
    EXPECT_EQ(search->message(), Message::indexing); // the index has never been built

    index->setHasFinishedInitialIndex(true);
    advance(HomeMatterSearch::kDebounce);
    EXPECT_TRUE(search->panelVisible());
    EXPECT_FALSE(search->resultsVisible());
    EXPECT_EQ(search->message(), Message::noMatch);

    index->setIsIndexing(true);
    EXPECT_EQ(search->message(), Message::indexing);
}

TEST_F(HomeMatterSearchTest, ABurstOfKeystrokesRunsOneSearchForTheLastText)
{
    indexed(QStringLiteral("2025-00001"), QStringLiteral("Adams"));
    indexed(QStringLiteral("2025-00002"), QStringLiteral("Adamson"));
    QSignalSpy published(index.get(), &MatterSearchService::searchResultsChanged);

    for (const QString &query : {QStringLiteral("a"), QStringLiteral("ad"), QStringLiteral("adamso")}) {
        search->setQuery(query);
        clock.advance(100ms);
    }
    EXPECT_EQ(published.count(), 0);
    advance(100ms);

    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(numbers(), QStringList{QStringLiteral("2025-00002")});
}

TEST_F(HomeMatterSearchTest, TheKeyTable)
{
    for (int n = 1; n <= 3; ++n)
        indexed(QStringLiteral("2025-0000%1").arg(n), QStringLiteral("Lee"));

    struct Case
    {
        const char *name;
        QString query;
        int highlight;
        Key key;
        int expectedHighlight;
        bool consumed;
    };
    const QList<Case> cases{
        {"down moves on", QStringLiteral("lee"), 0, Key::down, 1, true},
        {"down stops at the last", QStringLiteral("lee"), 2, Key::down, 2, true},
        {"up moves back", QStringLiteral("lee"), 2, Key::up, 1, true},
        {"up stops at the first", QStringLiteral("lee"), 0, Key::up, 0, true},
        {"up from none takes the first", QStringLiteral("lee"), -1, Key::up, 0, true},
        {"down without results is passed on", QStringLiteral("nobody"), -1, Key::down, -1, false},
        {"up without results is passed on", QStringLiteral("nobody"), -1, Key::up, -1, false},
        {"return without a highlight does nothing", QStringLiteral("lee"), -1, Key::enter, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        searchFor(c.query);
        search->setSelectedIndex(c.highlight);
        EXPECT_EQ(search->handleKey(c.key), c.consumed);
        EXPECT_EQ(search->selectedIndex(), c.expectedHighlight);
        EXPECT_TRUE(opened.isEmpty());
    }
}

TEST_F(HomeMatterSearchTest, ReturnOpensTheHighlightedMatterAndLeavesTheBoxFocusedAndEmpty)
{
    indexed(QStringLiteral("2025-00001"), QStringLiteral("Nguyen"));
    indexed(QStringLiteral("2025-00002"), QStringLiteral("Nguyen"));
    search->setFocused(true);
    searchFor(QStringLiteral("nguyen"));
    search->handleKey(Key::down);

    EXPECT_TRUE(search->handleKey(Key::enter));

    EXPECT_EQ(opened, QStringList{path(QStringLiteral("Matters/2025-00002"))});
    EXPECT_TRUE(search->query().isEmpty());
    EXPECT_TRUE(search->results().isEmpty());
    EXPECT_EQ(search->selectedIndex(), -1);
    EXPECT_FALSE(search->resultsVisible());
    EXPECT_FALSE(search->panelVisible());
    EXPECT_TRUE(search->focused());
}

TEST_F(HomeMatterSearchTest, ANewSearchWithAsManyMatchesLeavesNoHighlight)
{
    indexed(QStringLiteral("2025-00001"), QStringLiteral("Brown"));
    indexed(QStringLiteral("2025-00002"), QStringLiteral("Browning"));
    indexed(QStringLiteral("2025-00003"), QStringLiteral("Brownlow"));
    searchFor(QStringLiteral("brown"));
    ASSERT_EQ(search->results().size(), 3);
    ASSERT_EQ(search->selectedIndex(), 0);

    searchFor(QStringLiteral("2025-0000"));

    EXPECT_EQ(search->results().size(), 3);
    EXPECT_EQ(search->selectedIndex(), -1);
    EXPECT_FALSE(search->handleKey(Key::enter));
}

TEST_F(HomeMatterSearchTest, EscapeWithAnEmptyQueryStillDropsTheFocus)
{
    search->setFocused(true);

    EXPECT_TRUE(search->handleKey(Key::escape));

    EXPECT_FALSE(search->focused());
    EXPECT_FALSE(search->panelVisible());
}

TEST_F(HomeMatterSearchTest, ClearingTheQueryCancelsThePendingSearch)
{
    indexed(QStringLiteral("2025-00001"), QStringLiteral("Kelly"));
    search->setQuery(QStringLiteral("kelly"));
    search->clear();

    advance(HomeMatterSearch::kDebounce);

    EXPECT_TRUE(search->results().isEmpty());
    EXPECT_FALSE(search->panelVisible());
}

} // namespace
