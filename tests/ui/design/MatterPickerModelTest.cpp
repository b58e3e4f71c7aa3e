#include "MatterPickerFixture.h"

#include "ui/design/MatterPickerModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class MatterPickerModelTest : public MatterPickerFixture
{
protected:
    void SetUp() override
    {
        MatterPickerFixture::SetUp();
        model = std::make_unique<MatterPickerModel>(
            MatterPickerModel::Services{.recentMatters = *recents, .matterSearch = *search, .clock = clock},
            QStringLiteral("Open Matter"), QStringLiteral("Search by matter number or client name"));
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        QObject::connect(model.get(), &MatterPickerModel::selected, model.get(),
                         [this](const QString &folder) { selected.append(folder); });
        QObject::connect(model.get(), &MatterPickerModel::cancelled, model.get(), [this] { ++cancels; });
    }
    void TearDown() override
    {
        tester.reset();
        model.reset();
        MatterPickerFixture::TearDown();
    }

    QStringList numbersOfResults() const
    {
        QStringList numbers;
        for (const auto &result : model->visibleResults())
            numbers.append(result.matterNumber);
        return numbers;
    }

    std::unique_ptr<MatterPickerModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QStringList selected;
    int cancels = 0;
};

} // namespace

TEST_F(MatterPickerModelTest, OneSearchForTheWholeTextTwoHundredMillisecondsAfterTheLastKey)
{
    index(3);
    search->search(QStringLiteral("2025")); // another screen's results, still held by the shared index
    QSignalSpy searched(search.get(), &MatterSearchService::searchResultsChanged);

    model->setSearchQuery(QStringLiteral("2"));
    clock.advance(150ms);
    model->setSearchQuery(QStringLiteral("20"));
    clock.advance(150ms);
    model->setSearchQuery(QStringLiteral("200"));
    // Until the search runs, the rows are whatever the shared index held.
    EXPECT_EQ(model->visibleResults().size(), 3);
    clock.advance(199ms);
    EXPECT_EQ(searched.count(), 0);

    model->setSearchQuery(QStringLiteral("2025-0002"));
    clock.advance(200ms);
    EXPECT_EQ(searched.count(), 1);
    EXPECT_EQ(numbersOfResults(), QStringList{QStringLiteral("2025-0002")});
    EXPECT_EQ(model->navigableFolders(), QStringList{path(QStringLiteral("Matters/2025-0002"))});

    // An empty query clears the shared results at once and shows the recent view.
    model->setSearchQuery(QString());
    EXPECT_TRUE(search->searchResults().isEmpty());
}

TEST_F(MatterPickerModelTest, TwentyFiveMatchesShowTenAndTheQueryIsNotTrimmed)
{
    index(25);
    model->setSearchQuery(QStringLiteral("smith"));
    clock.advance(200ms);
    EXPECT_EQ(model->visibleResults().size(), 10);
    EXPECT_EQ(model->navigableFolders().size(), 10);

    model->setSearchQuery(QStringLiteral("smith "));
    clock.advance(200ms);
    EXPECT_TRUE(model->visibleResults().isEmpty());
}

TEST_F(MatterPickerModelTest, PinnedThenEightRecentAndTheHighlightWraps)
{
    remember(2, 10);
    const QStringList folders = model->navigableFolders();
    ASSERT_EQ(folders.size(), 10);
    EXPECT_EQ(folders.first(), path(QStringLiteral("Matters/P-0")));
    EXPECT_EQ(folders.at(2), path(QStringLiteral("Matters/R-0")));
    EXPECT_EQ(folders.last(), path(QStringLiteral("Matters/R-7")));

    model->moveHighlight(-1); // up from the first row
    EXPECT_EQ(model->highlightedIndex(), 9);
    model->moveHighlight(+1); // down from the last row
    EXPECT_EQ(model->highlightedIndex(), 0);
    for (int i = 0; i < 7; ++i)
        model->moveHighlight(+1);
    model->selectHighlighted();
    EXPECT_EQ(selected, QStringList{path(QStringLiteral("Matters/R-5"))});

    // A new query puts the highlight back on the first row.
    QSignalSpy highlight(model.get(), &MatterPickerModel::highlightedIndexChanged);
    model->setSearchQuery(QStringLiteral("x"));
    EXPECT_EQ(model->highlightedIndex(), 0);
    EXPECT_EQ(highlight.count(), 1);
}

TEST_F(MatterPickerModelTest, HighlightBeyondAShrunkenListChoosesTheLastAndEmptyListsDoNothing)
{
    index(5);
    model->setSearchQuery(QStringLiteral("2025"));
    clock.advance(200ms);
    for (int i = 0; i < 4; ++i)
        model->moveHighlight(+1);
    search->search(QStringLiteral("2025-0001")); // another screen narrows the shared results
    EXPECT_EQ(model->highlightedIndex(), 4);     // list changes leave the highlight alone
    model->selectHighlighted();
    EXPECT_EQ(selected, QStringList{path(QStringLiteral("Matters/2025-0001"))});

    selected.clear();
    model->setSearchQuery(QStringLiteral("nothing like it"));
    clock.advance(200ms);
    model->moveHighlight(+1);
    model->selectHighlighted();
    EXPECT_EQ(model->highlightedIndex(), 0);
    EXPECT_TRUE(selected.isEmpty());
}

TEST_F(MatterPickerModelTest, OpenActsOnlyOnTheResultsOfTheQueryAsTyped)
{
    index(3);
    remember(0, 2);
    EXPECT_TRUE(model->canOpen()); // the recent matters
    model->setSearchQuery(QStringLiteral("2025-0001"));
    EXPECT_FALSE(model->canOpen()) << "the rows are still the recent matters";
    clock.advance(200ms);
    EXPECT_TRUE(model->canOpen());

    // A fast Return after the next key: the rows are still those of "2025-0001".
    QSignalSpy canOpen(model.get(), &MatterPickerModel::canOpenChanged);
    model->setSearchQuery(QStringLiteral("2025-0003"));
    EXPECT_EQ(numbersOfResults(), QStringList{QStringLiteral("2025-0001")});
    EXPECT_FALSE(model->canOpen());
    model->selectHighlighted();
    EXPECT_TRUE(selected.isEmpty());
    clock.advance(200ms);
    EXPECT_TRUE(model->canOpen());
    EXPECT_EQ(canOpen.count(), 2);
    model->selectHighlighted();
    EXPECT_EQ(selected, QStringList{path(QStringLiteral("Matters/2025-0003"))});

    // Back to the text whose results are shown: they are its results again.
    model->setSearchQuery(QStringLiteral("2025-00031"));
    model->setSearchQuery(QStringLiteral("2025-0003"));
    EXPECT_TRUE(model->canOpen());
    // No matches: nothing to open.
    model->setSearchQuery(QStringLiteral("nothing like it"));
    clock.advance(200ms);
    EXPECT_FALSE(model->canOpen());
}

TEST_F(MatterPickerModelTest, EscapeClearsTextFirstThenCancels)
{
    model->setSearchQuery(QStringLiteral("abc"));
    model->handleEscape();
    EXPECT_EQ(model->searchQuery(), QString());
    EXPECT_EQ(cancels, 0);
    model->handleEscape();
    EXPECT_EQ(cancels, 1);
}

TEST_F(MatterPickerModelTest, ShowingTheSheetDropsPinnedMattersWhoseFoldersAreGone)
{
    remember(3, 0);
    QDir(path(QStringLiteral("Matters/P-1"))).removeRecursively();
    model->sheetShown();
    EXPECT_EQ(model->navigableFolders(),
              (QStringList{path(QStringLiteral("Matters/P-0")), path(QStringLiteral("Matters/P-2"))}));
}

TEST(MatterPickerTypeLabelTest, LegacyIsShownAsPreVellox)
{
    EXPECT_EQ(MatterPickerModel::typeLabel(QStringLiteral("Legacy")), QStringLiteral("Pre-Vellox"));
    EXPECT_EQ(MatterPickerModel::typeLabel(QStringLiteral("legacy")), QStringLiteral("legacy"));
    EXPECT_EQ(MatterPickerModel::typeLabel(QStringLiteral("Wills")), QStringLiteral("Wills"));
}

TEST_F(MatterPickerModelTest, RowsFollowTheQueryTheResultsAndTheRecentLists)
{
    using Section = MatterPickerModel::Section;
    const auto rowAt = [this](int row) {
        const QModelIndex at = model->index(row);
        return QStringList{at.data().toString(), at.data(MatterPickerModel::ClientRole).toString(),
                           at.data(MatterPickerModel::TypeLabelRole).toString(),
                           QString::fromLatin1(QMetaEnum::fromType<Section>().valueToKey(
                               int(at.data(MatterPickerModel::SectionRole).value<Section>())))};
    };
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);

    remember(1, 2);
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(rowAt(0),
              (QStringList{QStringLiteral("P-0"), QStringLiteral("Client P-0"), QStringLiteral("Wills"),
                           QStringLiteral("pinned")}));
    EXPECT_EQ(rowAt(2),
              (QStringList{QStringLiteral("R-1"), QStringLiteral("Client R-1"), QStringLiteral("Wills"),
                           QStringLiteral("recent")}));
    EXPECT_EQ(model->index(1).data(MatterPickerModel::FolderRole).toString(), path(QStringLiteral("Matters/R-0")));

    // Typing empties the list until the search has run; the results then replace it.
    index(1, QStringLiteral("Legacy"), 7, QString());
    resets.clear();
    model->setSearchQuery(QStringLiteral("2025"));
    EXPECT_EQ(model->rowCount(), 0);
    clock.advance(200ms);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(
        rowAt(0),
        (QStringList{QStringLiteral("2025-0007"), QString(), QStringLiteral("Pre-Vellox"), QStringLiteral("results")}));
    EXPECT_EQ(model->index(0).data(MatterPickerModel::MatterTypeRole).toString(), QStringLiteral("Legacy"));
    EXPECT_EQ(resets.count(), 2);

    // The same folder with new details changes the row in place.
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    index(1, QStringLiteral("Wills"), 7, QStringLiteral("Ann Smith"));
    search->search(QStringLiteral("2025"));
    EXPECT_EQ(rowAt(0).at(1), QStringLiteral("Ann Smith"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(resets.count(), 2);
}
