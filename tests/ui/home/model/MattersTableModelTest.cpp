#include "TestEnvironment.h"

#include "foundation/settings/ConfigurationService.h"
#include "matters/MatterSearchService.h"
#include "matters/MatterSpotlightIndexer.h"
#include "ui/home/model/MattersTableModel.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using EmptyState = MattersTableModel::EmptyState;

class MattersTableModelTest : public TempFolderTest
{
protected:
    class SilentIndexer final : public MatterSpotlightIndexer
    {
    public:
        void refresh(const QList<MatterSearchResult> &) override { }
    };

    void SetUp() override
    {
        TempFolderTest::SetUp();
        config = std::make_unique<ConfigurationService>(path(QStringLiteral("AppSupport")),
                                                        ConfigurationEnvironment{.unitTestHost = false});
        search = std::make_unique<MatterSearchService>(*config, MatterMetadataSource::metadataFile(), indexer);
    }

    void TearDown() override
    {
        tester.reset();
        table.reset();
        search.reset();
        config.reset();
        TempFolderTest::TearDown();
    }

    MattersTableModel &model()
    {
        if (!table) {
            table = std::make_unique<MattersTableModel>(*search);
            tester = std::make_unique<QAbstractItemModelTester>(table.get(),
                                                                QAbstractItemModelTester::FailureReportingMode::Fatal);
        }
        return *table;
    }

    MatterSearchResult &add(const QString &number, const QString &clients,
                            const QString &type = QStringLiteral("Wills"))
    {
        MatterSearchResult matter;
        matter.id = QUuid::createUuid();
        matter.matterNumber = number;
        matter.folderURL = path(QStringLiteral("Matters/%1 %2").arg(++folders).arg(number));
        matter.matterTitle = QStringLiteral("Matter of ") + clients;
        matter.matterType = type;
        matter.clientNames = clients;
        pending.append(matter);
        return pending.last();
    }

    // Puts the added matters in the index, in the order added, as a finished build.
    void publish()
    {
        for (const MatterSearchResult &matter : std::as_const(pending))
            search->upsert(matter);
        pending.clear();
        search->setHasFinishedInitialIndex(true);
    }

    QStringList column(int column = MattersTableModel::numberColumn)
    {
        QStringList texts;
        for (int row = 0; row < model().rowCount(); ++row)
            texts.append(model().index(row, column).data().toString());
        return texts;
    }

    static QDateTime day(int year, int month, int dayOfMonth)
    {
        return QDateTime(QDate(year, month, dayOfMonth), QTime(12, 0), QTimeZone::utc());
    }

    SilentIndexer indexer;
    std::unique_ptr<ConfigurationService> config;
    std::unique_ptr<MatterSearchService> search;
    std::unique_ptr<MattersTableModel> table;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QList<MatterSearchResult> pending;
    int folders = 0;
};

TEST_F(MattersTableModelTest, TheFilterIgnoresCaseAndAccentsKeepsABlankAndNeverSearchesTheAddress)
{
    add(QStringLiteral("2025-0001"), QStringLiteral("Zoë Ångström"));
    add(QStringLiteral("2025-0002"), QStringLiteral("Ann Lee")).propertyAddress = QStringLiteral("1 Zoe Street");
    add(QStringLiteral("2025-0003"), QStringLiteral("Bo")).matterTitle = QStringLiteral("Estate of CAFÉ Owner");
    add(QStringLiteral("2025-0004"), QStringLiteral("Cy")).matterTitle = QStringLiteral("NoBlanks");
    publish();

    struct Case
    {
        QString filter;
        QStringList numbers;
    };
    const Case cases[] = {
        {QStringLiteral("zoe angstrom"), {QStringLiteral("2025-0001")}},
        {QStringLiteral("cafe"), {QStringLiteral("2025-0003")}},
        {QStringLiteral("zoe"), {QStringLiteral("2025-0001")}}, // not the address
        {QStringLiteral(" "), {QStringLiteral("2025-0003"), QStringLiteral("2025-0002"), QStringLiteral("2025-0001")}},
        {QStringLiteral("0004"), {QStringLiteral("2025-0004")}},
        {QStringLiteral("wills"),
         {QStringLiteral("2025-0004"), QStringLiteral("2025-0003"), QStringLiteral("2025-0002"),
          QStringLiteral("2025-0001")}},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.filter.toStdString());
        model().setFilter(each.filter);
        EXPECT_EQ(column(), each.numbers);
    }
}

TEST_F(MattersTableModelTest, TypingOnNarrowsAndEveryOtherChangeWidensAgain)
{
    add(QStringLiteral("2025-0001"), QStringLiteral("Ann Smith"));
    add(QStringLiteral("2025-0002"), QStringLiteral("Anne Smyth"));
    add(QStringLiteral("2025-0003"), QStringLiteral("Bo Smith")).isFinalised = true;
    add(QStringLiteral("2025-0004"), QStringLiteral("Cy Jones"));
    publish();

    struct Step
    {
        QString filter;
        bool showFinalised;
        QStringList numbers;
    };
    const Step steps[] = {
        {QStringLiteral("s"),
         false,
         {QStringLiteral("2025-0004"), QStringLiteral("2025-0002"), QStringLiteral("2025-0001")}},
        {QStringLiteral("sm"), false, {QStringLiteral("2025-0002"), QStringLiteral("2025-0001")}},
        {QStringLiteral("smi"), false, {QStringLiteral("2025-0001")}},
        {QStringLiteral("smy"), false, {QStringLiteral("2025-0002")}}, // not a narrowing of "smi"
        {QStringLiteral("sm"), false, {QStringLiteral("2025-0002"), QStringLiteral("2025-0001")}}, // backspace
        {QStringLiteral("sm"),
         true,
         {QStringLiteral("2025-0003"), QStringLiteral("2025-0002"), QStringLiteral("2025-0001")}},
        {QStringLiteral("SMITH"), true, {QStringLiteral("2025-0003"), QStringLiteral("2025-0001")}},
        {QStringLiteral("smith"), false, {QStringLiteral("2025-0001")}},
        {QString(), false, {QStringLiteral("2025-0004"), QStringLiteral("2025-0002"), QStringLiteral("2025-0001")}},
    };
    // The rows change in place, never by a reset: an index held on a row (a selection) follows its
    // matter, and is let go when its matter is filtered out.
    const QSignalSpy resets(&model(), &QAbstractItemModel::modelReset);
    const QString followed = QStringLiteral("2025-0002");
    for (const Step &step : steps) {
        SCOPED_TRACE(step.filter.toStdString() + (step.showFinalised ? " with finalised" : ""));
        const qsizetype before = column().indexOf(followed);
        const QPersistentModelIndex held = before < 0 ? QModelIndex() : model().index(int(before), 1);
        model().setShowFinalised(step.showFinalised);
        model().setFilter(step.filter);
        EXPECT_EQ(column(), step.numbers);
        if (before >= 0) {
            const qsizetype after = step.numbers.indexOf(followed);
            EXPECT_EQ(held.row(), int(after));
            EXPECT_EQ(held.isValid(), after >= 0);
            EXPECT_EQ(held.column(), after >= 0 ? 1 : -1);
        }
    }
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(MattersTableModelTest, FinalisedMattersShowOnlyWhenAskedAndTheSummaryCountsTheWholeIndex)
{
    add(QStringLiteral("2025-0001"), QStringLiteral("Ann"));
    add(QStringLiteral("2025-0002"), QStringLiteral("Bo")).isFinalised = true;
    add(QStringLiteral("2025-0003"), QStringLiteral("Cy")).isFinalised = true;
    publish();

    EXPECT_EQ(column(), QStringList{QStringLiteral("2025-0001")});
    EXPECT_EQ(model().summaryText(), QStringLiteral("1 active matters. Double-click to open."));
    model().setFilter(QStringLiteral("nothing like it"));
    EXPECT_EQ(model().summaryText(), QStringLiteral("1 active matters. Double-click to open."));
    model().setFilter(QString());

    model().setShowFinalised(true);
    EXPECT_EQ(column().size(), 3);
    EXPECT_EQ(model().summaryText(), QStringLiteral("1 active \u00b7 2 finalised. Double-click to open."));
    const int finalisedRow = *model().rowOf(search->indexedMatters().at(1).id);
    EXPECT_TRUE(model().index(finalisedRow, 0).data(MattersTableModel::FinalisedRole).toBool());
}

TEST_F(MattersTableModelTest, NumbersSortByValueLegacySortsWithTheLsAndMissingDatesComeFirstAscending)
{
    add(QStringLiteral("2025-999"), QStringLiteral("Ann"), QStringLiteral("Probate")).createdDate = day(2025, 3, 5);
    add(QStringLiteral("2025-1000"), QStringLiteral("bo"), QStringLiteral("Legacy"));
    add(QStringLiteral("2025-0998"), QStringLiteral("Cy"), QStringLiteral("Leases")).createdDate = day(2024, 1, 2);
    add(QStringLiteral("2025-1001"), QStringLiteral("Al"), QStringLiteral("Lodgement")).createdDate = day(2026, 1, 2);
    publish();

    // Descending by number at first.
    EXPECT_EQ(column(),
              QStringList({QStringLiteral("2025-1001"), QStringLiteral("2025-1000"), QStringLiteral("2025-999"),
                           QStringLiteral("2025-0998")}));
    model().headerClicked(MattersTableModel::numberColumn);
    EXPECT_EQ(column(),
              QStringList({QStringLiteral("2025-0998"), QStringLiteral("2025-999"), QStringLiteral("2025-1000"),
                           QStringLiteral("2025-1001")}));

    model().headerClicked(MattersTableModel::typeColumn);
    EXPECT_EQ(column(MattersTableModel::typeColumn),
              QStringList({QStringLiteral("Leases"), QStringLiteral("Pre-Vellox"), QStringLiteral("Lodgement"),
                           QStringLiteral("Probate")}));

    model().headerClicked(MattersTableModel::clientColumn); // case ignored
    EXPECT_EQ(column(MattersTableModel::clientColumn),
              QStringList({QStringLiteral("Al"), QStringLiteral("Ann"), QStringLiteral("bo"), QStringLiteral("Cy")}));

    model().headerClicked(MattersTableModel::createdColumn);
    const QStringList ascending = column(MattersTableModel::createdColumn);
    EXPECT_EQ(ascending.first(), QStringLiteral("\u2014"));
    EXPECT_TRUE(model().index(0, MattersTableModel::createdColumn).data(MattersTableModel::MissingRole).toBool());
    EXPECT_EQ(column().mid(1),
              QStringList({QStringLiteral("2025-0998"), QStringLiteral("2025-999"), QStringLiteral("2025-1001")}));
    model().headerClicked(MattersTableModel::createdColumn);
    EXPECT_EQ(column(MattersTableModel::createdColumn).last(), QStringLiteral("\u2014"));
    EXPECT_EQ(model().sortOrder().first(),
              (MattersTableModel::SortKey{MattersTableModel::createdColumn, Qt::DescendingOrder}));
    // The keys chosen before stay behind as tie-breakers; unsortable columns change nothing.
    EXPECT_EQ(model().sortOrder().size(), 4);
    model().headerClicked(MattersTableModel::nextDateColumn);
    EXPECT_EQ(model().sortOrder().size(), 4);
}

TEST_F(MattersTableModelTest, EqualKeysFallBackOnEarlierKeysThenOnIndexOrder)
{
    add(QStringLiteral("B-2"), QStringLiteral("Same"));
    add(QStringLiteral("A-1"), QStringLiteral("Same"));
    add(QStringLiteral("B-2"), QStringLiteral("Other"));
    publish();
    model().headerClicked(MattersTableModel::clientColumn); // clients, then number descending
    EXPECT_EQ(column(), QStringList({QStringLiteral("B-2"), QStringLiteral("B-2"), QStringLiteral("A-1")}));
    EXPECT_EQ(column(MattersTableModel::clientColumn),
              QStringList({QStringLiteral("Other"), QStringLiteral("Same"), QStringLiteral("Same")}));
}

TEST_F(MattersTableModelTest, StartingAfreshClearsTheFilterAndTheSwitchAndSortsByNumberDescendingAgain)
{
    add(QStringLiteral("2025-0001"), QStringLiteral("Cy Lee"));
    add(QStringLiteral("2025-0002"), QStringLiteral("Al Lee"));
    add(QStringLiteral("2025-0003"), QStringLiteral("Bo Lee")).isFinalised = true;
    add(QStringLiteral("2025-0004"), QStringLiteral("Di Wu"));
    publish();
    model().headerClicked(MattersTableModel::clientColumn);
    model().setShowFinalised(true);
    model().setFilter(QStringLiteral("lee"));
    EXPECT_EQ(column(),
              QStringList({QStringLiteral("2025-0002"), QStringLiteral("2025-0003"), QStringLiteral("2025-0001")}));
    QSignalSpy filter(&model(), &MattersTableModel::filterChanged);
    QSignalSpy finalised(&model(), &MattersTableModel::showFinalisedChanged);
    QSignalSpy sorted(&model(), &MattersTableModel::sortOrderChanged);

    model().startAfresh();
    EXPECT_EQ(model().filter(), QString());
    EXPECT_FALSE(model().showFinalised());
    EXPECT_EQ(model().sortOrder(), MattersTableModel::initialSortOrder());
    EXPECT_EQ(column(),
              QStringList({QStringLiteral("2025-0004"), QStringLiteral("2025-0002"), QStringLiteral("2025-0001")}));
    EXPECT_EQ(model().summaryText(), QStringLiteral("3 active matters. Double-click to open."));
    EXPECT_EQ(filter.count(), 1);
    EXPECT_EQ(finalised.count(), 1);
    EXPECT_EQ(sorted.count(), 1);
    model().startAfresh(); // nothing left to change
    EXPECT_EQ(sorted.count(), 1);

    // The index read again while sorted and filtered otherwise: afresh, its rows as at first.
    model().headerClicked(MattersTableModel::clientColumn);
    model().setFilter(QStringLiteral("lee"));
    search->upsert(add(QStringLiteral("2025-0005"), QStringLiteral("Al Lee")));
    pending.clear();
    model().startAfresh();
    EXPECT_EQ(column(),
              QStringList({QStringLiteral("2025-0005"), QStringLiteral("2025-0004"), QStringLiteral("2025-0002"),
                           QStringLiteral("2025-0001")}));
}

TEST_F(MattersTableModelTest, ALargeIndexIsSortedOnTheThreadPoolAndShownWhenReady)
{
    const int count = int(MattersTableModel::kEntriesSortedAtOnce) + 10;
    for (int i = 0; i < count; ++i) {
        add(QStringLiteral("2025-%1").arg(i, 5, 10, QLatin1Char('0')),
            i % 2 ? QStringLiteral("Ann Lee") : QStringLiteral("Bo Wu"))
            .propertyAddress = QStringLiteral("1 Lee Street");
    }
    publish();
    EXPECT_EQ(model().rowCount(), 0);
    EXPECT_EQ(model().emptyState(), EmptyState::indexing) << "not \"no matters\" while the keys are made";
    ASSERT_TRUE(QTest::qWaitFor([&] { return model().rowCount() == count; }, 20000));
    EXPECT_EQ(model().emptyState(), EmptyState::none);
    EXPECT_EQ(column().first(), QStringLiteral("2025-%1").arg(count - 1, 5, 10, QLatin1Char('0')));
    EXPECT_EQ(column().last(), QStringLiteral("2025-00000"));

    model().setFilter(QStringLiteral("lee"));
    EXPECT_EQ(model().rowCount(), count / 2) << "the clients, never the address";
    model().setFilter(QStringLiteral("2025-0000"));
    EXPECT_EQ(column(),
              (QStringList{QStringLiteral("2025-00009"), QStringLiteral("2025-00008"), QStringLiteral("2025-00007"),
                           QStringLiteral("2025-00006"), QStringLiteral("2025-00005"), QStringLiteral("2025-00004"),
                           QStringLiteral("2025-00003"), QStringLiteral("2025-00002"), QStringLiteral("2025-00001"),
                           QStringLiteral("2025-00000")}));
}

TEST_F(MattersTableModelTest, ALargeIndexReadAgainShowsWhatTheFilterAndTheSwitchOfTheMomentLeave)
{
    // Odd matters are Ann Lee's, every fourth of them finalised (502 of 1,005); even ones Bo Wu's.
    const int count = int(MattersTableModel::kEntriesSortedAtOnce) + 10;
    for (int i = 0; i < count; ++i) {
        add(QStringLiteral("2025-%1").arg(i, 5, 10, QLatin1Char('0')),
            i % 2 ? QStringLiteral("Ann Lee") : QStringLiteral("Bo Wu"))
            .isFinalised = i % 4 == 3;
    }
    publish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model().rowCount() > 0; }, 20000));
    model().setFilter(QStringLiteral("lee"));
    EXPECT_EQ(model().rowCount(), 503);

    // Read with the filter as it stands.
    search->upsert(add(QStringLiteral("2025-99999"), QStringLiteral("Ann Lee")));
    pending.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model().rowCount() == 504; }, 20000));
    EXPECT_EQ(model().summaryText(), QStringLiteral("1509 active matters. Double-click to open."));

    // The filter changes while the index is read: the read shows what the new one leaves.
    search->upsert(add(QStringLiteral("2025-99998"), QStringLiteral("Bo Wu")));
    pending.clear();
    model().setFilter(QStringLiteral("wu"));
    EXPECT_EQ(model().rowCount(), 1005);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model().rowCount() == 1006; }, 20000));

    // So does the finalised switch.
    MatterSearchResult &finalised = add(QStringLiteral("2025-99997"), QStringLiteral("Ann Lee"));
    finalised.isFinalised = true;
    search->upsert(finalised);
    pending.clear();
    model().setShowFinalised(true);
    model().setFilter(QStringLiteral("lee"));
    EXPECT_EQ(model().rowCount(), 1006);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model().rowCount() == 1007; }, 20000));
    EXPECT_EQ(model().summaryText(), QStringLiteral("1510 active \u00b7 503 finalised. Double-click to open."));
    EXPECT_EQ(column().first(), QStringLiteral("2025-99999"));
}

TEST_F(MattersTableModelTest, FilterPassesOverManyRowsShowOnlyTheNewestFiltersRows)
{
    // Odd matters are Ann Lee's, even ones Bo Wu's: a pass of every row runs on the thread pool, a
    // pass of Ann Lee's rows alone at once.
    const int count = int(MattersTableModel::kRowsFilteredAtOnce) + 10;
    for (int i = 0; i < count; ++i) {
        add(QStringLiteral("2025-%1").arg(i, 5, 10, QLatin1Char('0')),
            i % 2 ? QStringLiteral("Ann Lee") : QStringLiteral("Bo Wu"));
    }
    publish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model().rowCount() == count; }, 20000));
    const QStringList all = column();
    // The rows a table made with the filter from the start shows: one full pass.
    const auto fresh = [&](const QString &filter) {
        QStringList expected;
        const QString folded = filter.toLower();
        for (const QString &number : all) {
            const bool lee = number.right(1).toInt() % 2 == 1;
            if ((lee ? QStringLiteral("ann lee matter of ann lee wills")
                     : QStringLiteral("bo wu matter of bo wu wills"))
                    .contains(folded)
                || number.contains(folded))
                expected.append(number);
        }
        return expected;
    };
    const QSignalSpy layouts(&model(), &QAbstractItemModel::layoutChanged);

    // Keys typed in quick succession: the rows stay as they are until the newest filter's pass
    // arrives, and only it changes them.
    for (const QString &typed : {QStringLiteral("w"), QStringLiteral("wi"), QStringLiteral("le")})
        model().setFilter(typed);
    EXPECT_EQ(model().rowCount(), count);
    ASSERT_TRUE(QTest::qWaitFor([&] { return layouts.count() > 0; }, 20000));
    QTest::qWait(50);
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_EQ(column(), fresh(QStringLiteral("le")));
    EXPECT_EQ(model().emptyState(), EmptyState::none);

    // A narrower filter passes only the rows shown, at once, and leaves what a full pass leaves.
    model().setFilter(QStringLiteral("lee"));
    EXPECT_EQ(column(), fresh(QStringLiteral("lee")));
    model().setFilter(QStringLiteral("lee 2025-001"));
    EXPECT_EQ(column(), fresh(QStringLiteral("lee 2025-001")));

    // A pass overtaken by a filter answered at once is dropped when it arrives.
    model().setFilter(QStringLiteral("lee"));
    model().setFilter(QStringLiteral("wu")); // every row again: on the thread pool
    model().setFilter(QStringLiteral("zz")); // not narrower than "lee": on the thread pool too
    model().setFilter(QStringLiteral("lee"));
    model().setFilter(QStringLiteral("lee 2025-0000")); // narrower than "lee": at once
    const QStringList narrowed = fresh(QStringLiteral("lee 2025-0000"));
    EXPECT_EQ(column(), narrowed);
    QTest::qWait(200);
    EXPECT_EQ(column(), narrowed);

    // A sort while a pass runs: the pass's rows arrive in the new order.
    model().setFilter(QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return model().rowCount() == count; }, 20000));
    model().setFilter(QStringLiteral("wu"));
    model().headerClicked(MattersTableModel::numberColumn); // ascending
    ASSERT_TRUE(QTest::qWaitFor([&] { return model().rowCount() == count / 2; }, 20000));
    QStringList ascending = fresh(QStringLiteral("wu"));
    std::reverse(ascending.begin(), ascending.end());
    EXPECT_EQ(column(), ascending);

    // A filter that leaves nothing says so once its pass arrives; the switch passes every row too.
    model().setFilter(QStringLiteral("nobody"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model().rowCount() == 0; }, 20000));
    EXPECT_EQ(model().emptyState(), EmptyState::noSearchResults);
    model().setFilter(QString());
    model().setShowFinalised(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model().rowCount() == count; }, 20000));
    EXPECT_EQ(model().emptyState(), EmptyState::none);
}

TEST_F(MattersTableModelTest, EmptyStatesInTheirOrder)
{
    model();
    EXPECT_EQ(model().emptyState(), EmptyState::indexing); // before the first build
    search->setHasFinishedInitialIndex(true);
    search->setMattersRootUnreachable(true);
    EXPECT_EQ(model().emptyState(), EmptyState::unreachable);
    search->setMattersRootUnreachable(false);
    EXPECT_EQ(model().emptyState(), EmptyState::noMatters);

    add(QStringLiteral("2025-0001"), QStringLiteral("Ann")).isFinalised = true;
    publish();
    search->setIsIndexing(true);
    EXPECT_EQ(model().emptyState(), EmptyState::noActiveMatters); // ahead of indexing
    model().setFilter(QStringLiteral("zzz"));
    EXPECT_EQ(model().emptyState(), EmptyState::noSearchResults);
    model().setFilter(QString());
    model().setShowFinalised(true);
    EXPECT_EQ(model().emptyState(), EmptyState::none);
    model().setShowFinalised(false);
    search->setIsIndexing(false);
    EXPECT_EQ(model().emptyState(), EmptyState::noActiveMatters);
}

TEST_F(MattersTableModelTest, ReturnOpensOnlyAVisibleSelectionAndAMatterWithoutANumberHasNoOwnWindow)
{
    const QUuid ann = add(QStringLiteral("2025-0001"), QStringLiteral("Ann")).id;
    add(QString(), QStringLiteral("Legacy folder"), QStringLiteral("Legacy"));
    publish();

    EXPECT_EQ(model().folderForReturn(ann), path(QStringLiteral("Matters/1 2025-0001")));
    EXPECT_FALSE(model().folderForReturn(std::nullopt));
    model().setFilter(QStringLiteral("legacy"));
    EXPECT_FALSE(model().folderForReturn(ann));
    model().setFilter(QString());

    using Action = MattersTableModel::RowAction;
    EXPECT_EQ(MattersTableModel::rowActions(model().matterAt(0)),
              QList<Action>({Action::openMatter, Action::openInNewWindow, Action::showInFiles}));
    const int legacy = model().matterAt(0).matterNumber.isEmpty() ? 0 : 1;
    EXPECT_EQ(MattersTableModel::rowActions(model().matterAt(legacy)),
              QList<Action>({Action::openMatter, Action::showInFiles}));
}

TEST_F(MattersTableModelTest, DatesShowDayAbbreviatedMonthAndYearInTheUsersLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    EXPECT_EQ(MattersTableModel::shownDate(QDateTime(QDate(2025, 3, 5), QTime(12, 0))), QStringLiteral("5 Mar 2025"));
    EXPECT_EQ(MattersTableModel::shownDate(std::nullopt), QString());
    QLocale::setDefault(before);
}

} // namespace
