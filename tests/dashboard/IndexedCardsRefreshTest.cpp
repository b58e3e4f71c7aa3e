#include "Await.h"
#include "DashboardFixture.h"

#include "dashboard/IndexedCardsRefresh.h"
#include "foundation/time/TrailingRefreshCoalescer.h"
#include "matters/MatterMetadataSource.h"
#include "matters/MatterSearchService.h"
#include "matters/MatterSpotlightIndexer.h"

#include <QCoreApplication>
#include <QPromise>

#include <memory>
#include <vector>

namespace {

class NoSpotlight final : public MatterSpotlightIndexer
{
public:
    void refresh(const QList<MatterSearchResult> &) override { }
};

// Two cards whose refreshes end when the test says: each start is counted with what the index held
// then, and whether a build was running.
class IndexedCardsRefreshTest : public DashboardFixture
{
protected:
    struct Start
    {
        qsizetype entries = 0;
        bool building = false;
    };

    void SetUp() override
    {
        DashboardFixture::SetUp();
        writer->write(
            QStringLiteral("2025-00001 - First"),
            MatterFixtureWriter::matter(QStringLiteral("2025-00001"), QStringLiteral("Probate"), clock.now()));
        index = std::make_unique<MatterSearchService>(*configuration, MatterMetadataSource::metadataFile(), spotlight);
        std::vector<IndexedCardsRefresh::Refresh> refreshes;
        for (int card = 0; card < 2; ++card) {
            refreshes.push_back([this, card] {
                starts[card].push_back({index->indexedMatters().size(), index->isBuilding()});
                auto running = std::make_shared<QPromise<void>>();
                running->start();
                unfinished.push_back(running);
                return running->future();
            });
        }
        cards = std::make_unique<IndexedCardsRefresh>(*index, clock, std::move(refreshes));
    }
    void TearDown() override
    {
        finishAll();
        cards.reset();
        index.reset();
        DashboardFixture::TearDown();
    }

    // Past the debounce, with the continuations run.
    void settle()
    {
        clock.advance(TrailingRefreshCoalescer::kDebounce);
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }
    void finishAll()
    {
        for (const auto &running : std::exchange(unfinished, {}))
            running->finish();
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }
    void change(const QString &number)
    {
        MatterSearchResult entry;
        entry.folderURL = writer->root() + QStringLiteral("/") + number + QStringLiteral(" - Upserted");
        entry.matterNumber = number;
        index->upsert(entry);
    }
    size_t startCount() const
    {
        EXPECT_EQ(starts[0].size(), starts[1].size()); // the cards refresh together
        return starts[0].size();
    }

    NoSpotlight spotlight;
    std::unique_ptr<MatterSearchService> index;
    std::unique_ptr<IndexedCardsRefresh> cards;
    std::vector<Start> starts[2];
    std::vector<std::shared_ptr<QPromise<void>>> unfinished;
};

TEST_F(IndexedCardsRefreshTest, TheIndexChangingRefreshesTheCardsOnlyWhileShown)
{
    // Built while nothing shows the cards: they are only marked out of date.
    await(index->buildIndex());
    settle();
    EXPECT_EQ(startCount(), 0u);
    EXPECT_TRUE(cards->isOutOfDate());

    // Shown: refreshed once, over the index as it is then.
    cards->setShown(true);
    settle();
    ASSERT_EQ(startCount(), 1u);
    EXPECT_EQ(starts[0].back().entries, 1);
    finishAll();

    // Shown again with nothing changed: nothing to do.
    cards->setShown(false);
    cards->setShown(true);
    settle();
    EXPECT_EQ(startCount(), 1u);

    // Hidden before the moment comes: the change waits for the next showing.
    change(QStringLiteral("2025-00002"));
    cards->setShown(false);
    settle();
    change(QStringLiteral("2025-00003"));
    settle();
    EXPECT_EQ(startCount(), 1u);
    cards->setShown(true);
    settle();
    ASSERT_EQ(startCount(), 2u);
    EXPECT_EQ(starts[0].back().entries, 3);
}

TEST_F(IndexedCardsRefreshTest, OneRefreshRunsAtATimeAndChangesMeanwhileMakeOneMore)
{
    await(index->buildIndex());
    cards->setShown(true);
    settle();
    ASSERT_EQ(startCount(), 1u);

    // A burst of changes while it runs, and after one card has finished: nothing starts until both have.
    for (const QString &number : {QStringLiteral("2025-00002"), QStringLiteral("2025-00003")})
        change(number);
    unfinished.front()->finish();
    settle();
    EXPECT_EQ(startCount(), 1u);
    EXPECT_TRUE(cards->isRefreshing());

    finishAll();
    settle();
    ASSERT_EQ(startCount(), 2u);
    EXPECT_EQ(starts[0].back().entries, 3);
    finishAll();
    settle();
    EXPECT_EQ(startCount(), 2u);
    EXPECT_FALSE(cards->isRefreshing());
}

TEST_F(IndexedCardsRefreshTest, NoRefreshStartsWhileTheIndexIsBuilt)
{
    cards->setShown(true);
    // The first index: the cards are refreshed once it is over, not at its publishing.
    await(index->buildIndex());
    settle();
    ASSERT_EQ(startCount(), 1u);
    EXPECT_FALSE(starts[0].back().building);
    finishAll();

    // A change, then a build before the moment comes: the refresh waits for the build's end and
    // reads the index the build made (the change is overtaken by it).
    change(QStringLiteral("2025-00002"));
    const QFuture<void> build = index->buildIndex();
    settle();
    EXPECT_EQ(startCount(), 1u);
    await(build);
    settle();
    ASSERT_EQ(startCount(), 2u);
    EXPECT_FALSE(starts[0].back().building);
    EXPECT_EQ(starts[0].back().entries, 1);
}

} // namespace
