/*
 * Drives LeadsListView over a real LeadsListViewModel and checks what the user sees against what
 * the model holds. A test either shows the view with an empty list and answers the fetch that
 * starts, or gives the model its leads first, which leaves the screen with nothing to fetch. Input
 * then arrives as key presses, header signals or registered controls, and results are read from
 * the labels, the table and the model's rows. Tests that open the inspector put the view in a
 * parent window, where they then look for the sheet, and wait for its edits to come back to the
 * list.
 */
#include "ui/leads/LeadsListView.h"
#include "LeadScreensFixture.h"
#include "TabWalk.h"
#include "leads/LeadsListViewModel.h"
#include "ui/leads/LeadInspectorSheet.h"
#include "ui/leads/model/LeadsListScreenModel.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

using Column = LeadsListViewModel::SortColumn;

class LeadsListViewTest : public LeadScreensTest
{
protected:
    LeadsListView &show()
    {
        // The view works on m_list, which outlives it, so a test can drop the view and show
        // another over the same leads, sort and search.
        m_view = std::make_unique<LeadsListView>(m_list, m_services, m_context);
        m_view->resize(1000, 700);
        m_view->show();
        return *m_view;
    }
    void answer(NotionResult<LeadListing> result)
    {
        // Answers the latest listing request, so one must have been made: after two refreshes that
        // is index 1. The events processed next let the result reach the model and the view before
        // the test goes on.
        m_client.answerListing(int(m_client.listings.size()) - 1, std::move(result));
        QCoreApplication::processEvents();
    }
    QStringList names() const
    {
        // Reads the model's rows in their present order, so the result depends on the selected
        // tab, the search and the sort.
        QStringList shown;
        for (int row = 0; row < m_list.rowCount(); ++row)
            shown.append(m_list.leadAt(row).name);
        return shown;
    }

    // Declared before m_view so that the view, which uses it, is destroyed first.
    LeadsListViewModel m_list{nullptr, m_clock};
    std::unique_ptr<LeadsListView> m_view;
};

TEST_F(LeadsListViewTest, ShowingTheScreenFetchesAndAHeaderClickAsksTheModelToSort)
{
    LeadsListView &view = show();
    EXPECT_EQ(view.currentContent()->objectName(), u"leadsList.loading"_s);
    ASSERT_EQ(m_client.listings.size(), 1);
    // Three leads come back but the count below is 2, because the declined one belongs to the
    // closed tab. The false says the listing was not truncated.
    answer(LeadListing{{lead(u"Beta"_s), lead(u"alpha"_s), lead(u"Gamma"_s, LeadStage::declined)}, false});
    EXPECT_EQ(view.currentContent(), view.table());
    EXPECT_EQ(view.countLabel()->text(), u"2 leads"_s);

    QHeaderView *header = view.table()->horizontalHeader();
    EXPECT_EQ(header->logicalIndex(0), int(Column::name)) << "name first";
    // Emitting the signal stands in for a mouse click. The names differ in case on purpose: by
    // character code "Beta" would come before "alpha", so the expected order shows that case is
    // ignored.
    emit header->sectionClicked(int(Column::name));
    EXPECT_EQ(names(), (QStringList{u"alpha"_s, u"Beta"_s}));
    EXPECT_EQ(header->sortIndicatorSection(), int(Column::name));
    // A second click on the column already sorted by turns the order round.
    emit header->sectionClicked(int(Column::name));
    EXPECT_EQ(names(), (QStringList{u"Beta"_s, u"alpha"_s}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

// By the keyboard alone: Tab comes from the list's tabs to the column headings, then to the rows;
// on the headings the arrows (and Home, End) move among the columns in their order on screen, and
// Space or Return sorts by the column the keyboard is on as a click does, again the other way.
TEST_F(LeadsListViewTest, TheColumnHeadingsAreReachedByTabAndSortByKeys)
{
    LeadsListView &view = show();
    answer(LeadListing{{lead(u"Beta"_s), lead(u"alpha"_s)}, false});
    // Keyboard focus needs an active window; without this wait focusWidget() could be null and the
    // Tab below would prove nothing.
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QHeaderView *header = view.table()->horizontalHeader();
    auto *tabs = view.findChild<QWidget *>(u"leadsList.tabs"_s);
    ASSERT_TRUE(tabs);
    tabs->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tabs, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), header);
    EXPECT_EQ(header->objectName(), u"leadsList.columns"_s);

    // The steps run on one view and each starts where the last one ended, both in column and in
    // sort, so they can't be reordered. For example, Left in the second step only moves to the
    // practitioner; the Return in the third sorts by it, ascending because the column is new.
    const struct
    {
        QList<Qt::Key> keys;
        Column column;
        bool ascending;
    } steps[] = {
        // The keyboard starts on the column the list is sorted by (the next action, ascending).
        {{Qt::Key_Space}, Column::nextActionBy, false},
        {{Qt::Key_Left}, Column::nextActionBy, false}, // moving sorts nothing
        {{Qt::Key_Return}, Column::practitioner, true},
        {{Qt::Key_Home, Qt::Key_Space}, Column::name, true},
        {{Qt::Key_Left, Qt::Key_Enter}, Column::name, false}, // nothing before the first
        {{Qt::Key_End, Qt::Key_Right, Qt::Key_Space}, Column::lastEdited, true},
        {{Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Space}, Column::stage, true},
    };
    for (const auto &[keys, column, ascending] : steps) {
        SCOPED_TRACE(int(column));
        for (const Qt::Key key : keys)
            QTest::keyClick(header, key);
        // The model and the header's indicator are checked apart, since either could change
        // without the other.
        EXPECT_EQ(m_list.sortColumn(), column);
        EXPECT_EQ(m_list.sortAscending(), ascending);
        EXPECT_EQ(header->sortIndicatorSection(), int(column));
        EXPECT_EQ(header->sortIndicatorOrder(), ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    // The loop ended sorted by stage, so sorting by name starts afresh in ascending order.
    QTest::keyClick(header, Qt::Key_Home);
    QTest::keyClick(header, Qt::Key_Space);
    EXPECT_EQ(names(), (QStringList{u"alpha"_s, u"Beta"_s}));

    EXPECT_EQ(QApplication::focusWidget(), header) << "the keys stay on the headings";
    QTest::keyClick(header, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), view.table());
    // Qt reports Shift+Tab as Key_Backtab with the shift modifier, so both are sent.
    QTest::keyClick(view.table(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), header);
}

// Overdue takes both a day before today and a lead that is still open. With the clock on 4 March,
// -1 gives 3 March: the quoted lead is read as overdue, the declined one with the same date is
// not, and neither is the one due today.
TEST_F(LeadsListViewTest, TheNextActionIsReadOutWithWhetherItIsOverdue)
{
    const struct
    {
        const char *name;
        LeadStage stage;
        int days; // the next action, from today
        const char *spoken;
    } cases[] = {
        {"Yesterday quoted", LeadStage::quoted, -1, "3 Mar 2025, overdue"},
        {"Today quoted", LeadStage::quoted, 0, "4 Mar 2025"},
        {"Yesterday declined", LeadStage::declined, -1, "3 Mar 2025"},
    };
    QList<Lead> leads;
    for (const auto &row : cases) {
        Lead made = lead(QLatin1String(row.name), row.stage);
        made.nextActionBy = m_clock.now().addDays(row.days);
        leads.append(made);
    }
    m_list.setLeads(leads);
    // What a screen reader is given for the next action's cell.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // names() sees only the selected tab, so the declined lead must be looked for among the
        // closed ones.
        m_list.setSelectedTab(row.stage == LeadStage::declined ? LeadsListViewModel::Tab::closed
                                                               : LeadsListViewModel::Tab::open);
        const int at = int(names().indexOf(QLatin1String(row.name)));
        // indexOf gives -1 for a name that is not shown, which must not go on to be used as a row.
        ASSERT_GE(at, 0);
        EXPECT_EQ(m_list.index(at, int(Column::nextActionBy)).data(Qt::AccessibleTextRole).toString(),
                  QLatin1String(row.spoken));
    }
}

TEST_F(LeadsListViewTest, ABlankSearchOnAnEmptyTabOffersToClearTheFilters)
{
    // Set before the view is shown, because showing it with an empty list would start a fetch.
    m_list.setLeads({lead(u"Open one"_s)});
    LeadsListView &view = show();
    EXPECT_TRUE(m_client.listings.isEmpty()) << "leads held: no fetch";
    // Index 1 is the closed tab, which is empty here as the only lead is open.
    view.tabs()->setCurrentIndex(1);
    // Three spaces are no search term to match on, yet the field is not empty, so the message must
    // speak of filters and offer the button that clears them.
    QTest::keyClicks(view.searchField(), u"   "_s);
    EXPECT_EQ(view.emptyTitle()->text(), u"No leads match your filters"_s);
    EXPECT_TRUE(view.clearFiltersButton()->isVisibleTo(&view));
    EXPECT_EQ(view.countLabel()->text(), u"0 leads"_s);
    ASSERT_TRUE(invoke(u"leads.clear_filters"_s));
    // With the spaces gone the same empty tab gets its own message, and the button goes since
    // nothing is left to clear.
    EXPECT_EQ(view.searchField()->text(), QString());
    EXPECT_EQ(view.emptyTitle()->text(), u"No closed leads yet"_s);
    EXPECT_FALSE(view.clearFiltersButton()->isVisibleTo(&view));
}

TEST_F(LeadsListViewTest, TheSearchsClearButtonEmptiesTheSearchAndShowsEveryLeadAgain)
{
    m_list.setLeads({lead(u"Alpha"_s), lead(u"Beta"_s)});
    LeadsListView &view = show();
    // Nothing to clear yet: the button is not there.
    EXPECT_FALSE(m_controls.entry(u"leads.search.clear"_s));
    // "alp" matches Alpha alone, hence 1 of 2. Once the search is empty the count drops the "of"
    // form.
    ASSERT_TRUE(type(u"leads.search"_s, u"alp"_s));
    EXPECT_EQ(view.countLabel()->text(), u"1 of 2 leads"_s);
    ASSERT_TRUE(invoke(u"leads.search.clear"_s));
    EXPECT_EQ(view.searchField()->text(), QString());
    // The field and the model each hold the term, so both must be emptied.
    EXPECT_EQ(m_list.searchTerm(), QString());
    EXPECT_EQ(view.countLabel()->text(), u"2 leads"_s);
    EXPECT_FALSE(m_controls.entry(u"leads.search.clear"_s));

    // A search the screen comes back to shows its clear button at once.
    m_view.reset();
    // The term is set on the model while no view exists, so the new view has to take it from there
    // and register the button without any typing.
    m_list.setSearchTerm(u"bet"_s);
    show();
    EXPECT_TRUE(m_controls.entry(u"leads.search.clear"_s));
}

TEST_F(LeadsListViewTest, AFailedRefreshWithLeadsHeldSaysCouldntRefreshAndATruncatedOneSaysSo)
{
    m_list.setLeads({lead(u"Kept"_s)});
    LeadsListView &view = show();
    EXPECT_FALSE(view.staleWarning()->isVisibleTo(&view));
    ASSERT_TRUE(invoke(u"leads.refresh"_s));
    // The button stays disabled until the request is answered, and the failure below must enable
    // it again as a success would.
    EXPECT_FALSE(view.refreshButton()->isEnabled());
    answer(tl::unexpected(NotionFailure::network(u"offline"_s)));
    EXPECT_TRUE(view.staleWarning()->isVisibleTo(&view));
    // A failed refresh leaves the held leads on screen: only the warning is added.
    EXPECT_EQ(view.currentContent(), view.table());
    EXPECT_TRUE(view.refreshButton()->isEnabled());

    ASSERT_TRUE(invoke(u"leads.refresh"_s));
    // Sends back the leads already held, now marked as truncated, so the one thing that differs
    // from a plain success is that flag. The success also takes the stale warning away.
    answer(LeadListing{m_list.leads(), true});
    EXPECT_FALSE(view.staleWarning()->isVisibleTo(&view));
    EXPECT_TRUE(view.truncationLabel()->isVisibleTo(&view));
    EXPECT_FALSE(view.truncationLabel()->text().isEmpty());
}

TEST_F(LeadsListViewTest, ARowOpensItsInspectorAndItsEditsComeBackWithoutAFetch)
{
    const Lead chen = lead(u"Chen Wei"_s, LeadStage::contacted);
    m_list.setLeads({chen});
    QWidget window;
    // The window owns this view and is destroyed at the end of the test, before the fixture's
    // members that the view uses.
    new LeadsListView(m_list, m_services, m_context, &window);
    window.show();
    // Row controls are named by the lead's id in upper case without braces, while its Notion page
    // id is a separate UUID left in lower case.
    const QString row = u"leadsList.row."_s + chen.id.toString(QUuid::WithoutBraces).toUpper();
    ASSERT_TRUE(invoke(row));
    auto *sheet = window.findChild<LeadInspectorSheet *>();
    ASSERT_TRUE(sheet);
    // The sheet exists before its inspector does, and the controls typed into below belong to the
    // inspector, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->inspector() != nullptr; }, 30'000));
    // Typing adds to the end of the name already there, giving "Chen Wei (purchase)".
    ASSERT_TRUE(type(u"lead_inspector.name"_s, u" (purchase)"_s));
    ASSERT_TRUE(invoke(u"lead_inspector.close"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return names() == QStringList{u"Chen Wei (purchase)"_s}; }, 30'000));
    // The new name reached the list without a listing request, so it came from the inspector's
    // edit.
    EXPECT_TRUE(m_client.listings.isEmpty());
    // The list may show the edit before the client is sent it, so the update has its own wait. The
    // eleven characters typed must arrive as one update.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_client.updates.isEmpty(); }, 30'000));
    EXPECT_EQ(m_client.updates.size(), 1);
    EXPECT_EQ(m_client.updates.last().name, u"Chen Wei (purchase)"_s);
}

} // namespace

// The footer counts the rows the list shows once a lead leaves the tab from its inspector.
TEST_F(LeadsListViewTest, DecliningALeadFromItsInspectorCountsTheLeadsLeft)
{
    QList<Lead> leads;
    for (const QString &name : {u"Ada"_s, u"Bo"_s, u"Cy"_s, u"Di"_s})
        leads.append(lead(name, LeadStage::contacted));
    m_list.setLeads(leads);
    QWidget window;
    auto *view = new LeadsListView(m_list, m_services, m_context, &window);
    window.show();
    EXPECT_EQ(view->countLabel()->text(), u"4 leads"_s);
    ASSERT_TRUE(invoke(u"leadsList.row."_s + leads.first().id.toString(QUuid::WithoutBraces).toUpper()));
    auto *sheet = window.findChild<LeadInspectorSheet *>();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->inspector() != nullptr; }, 30'000));
    // Declining takes two steps: the first control opens the popover and the second confirms.
    ASSERT_TRUE(invoke(u"lead.decline"_s));
    ASSERT_TRUE(invoke(u"lead.decline_popover.confirm"_s));
    ASSERT_TRUE(invoke(u"lead_inspector.close"_s));
    // Ada leaves the open tab, so four rows become three, and the closed tab then counts her
    // alone, in the singular.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_list.rowCount() == 3; }, 30'000));
    EXPECT_EQ(view->countLabel()->text(), u"3 leads"_s);
    view->tabs()->setCurrentIndex(1);
    EXPECT_EQ(view->countLabel()->text(), u"1 lead"_s);
}

// By the keyboard alone: Tab reads the header from left to right (the practitioner filter, the
// refresh, the search), then the tabs under it and the table, which it leaves again (it went round
// the table's cells for ever).
TEST_F(LeadsListViewTest, TabReadsTheHeaderThenTheTabsAndLeavesTheTable)
{
    LeadsListView &view = show();
    answer(LeadListing{{lead(u"Beta"_s), lead(u"alpha"_s)}, false});
    ASSERT_EQ(view.currentContent(), view.table());
    // The walk starts from the control that has focus, so the filter must be the first stop.
    view.findChild<QWidget *>(u"leadsList.practitionerFilter"_s)->setFocus(Qt::OtherFocusReason);

    const TabWalk walk = walkTab(view);
    const QString stops = walk.stops.join(u", ");
    EXPECT_FALSE(walk.trapped) << qPrintable(stops);
    // indexOf gives -1 for a stop never reached. As the filter must be at 0 and each later
    // position greater than the one before, the chain of comparisons also proves that every one of
    // these stops was reached.
    const qsizetype filter = walk.stops.indexOf(u"leadsList.practitionerFilter"_s);
    const qsizetype search = walk.stops.indexOf(u"leads.search"_s);
    const qsizetype tabs = walk.stops.indexOf(u"leadsList.tabs"_s);
    const qsizetype table = walk.stops.indexOf(u"leadsList.table"_s);
    EXPECT_EQ(filter, 0) << qPrintable(stops);
    EXPECT_LT(filter, search) << qPrintable(stops);
    EXPECT_LT(search, tabs) << qPrintable(stops);
    EXPECT_LT(tabs, table) << qPrintable(stops);
    // One stop for the whole table, not one for each cell.
    EXPECT_EQ(walk.stops.count(u"leadsList.table"_s), 1) << qPrintable(stops);
}

// By the keyboard alone: Return opens the row Tab brought the keyboard to (the table's current row,
// which no arrow key has selected yet: Return did nothing), and once the inspector closes after an
// edit that makes the list anew, the keyboard is on that lead's row again, or on the row at its
// place when the lead has left the list (the table had no current row left).
TEST_F(LeadsListViewTest, ReturnOpensTheKeyboardsRowWhichStaysItsLeadsWhenTheListIsMadeAgain)
{
    // names is the list expected after the edit, and current is the lead the keyboard should then
    // be on.
    struct Case
    {
        const char *edit;
        QStringList names;
        QString current;
    };
    const Case cases[] = {
        {"renamed to the end of the list", {u"Bo"_s, u"Cy"_s, u"Zoe"_s}, u"Zoe"_s},
        {"declined, out of the open leads", {u"Bo"_s, u"Cy"_s}, u"Bo"_s},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.edit);
        // Both rounds expect names in ascending order, so setting the same column again in the
        // second round must not reverse it as a header click would.
        m_list.setSortColumn(Column::name);
        m_list.setLeads({lead(u"Ada"_s, LeadStage::contacted), lead(u"Bo"_s, LeadStage::contacted),
                         lead(u"Cy"_s, LeadStage::contacted)});
        // Made anew in each round, so the first round's view and sheet are gone before the second
        // looks up the same control ids.
        QWidget window;
        auto *view = new LeadsListView(m_list, m_services, m_context, &window);
        window.resize(1000, 700);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        view->table()->setFocus(Qt::TabFocusReason);
        // Focus alone must make the first row current, since no arrow key is pressed before
        // Return.
        ASSERT_EQ(view->table()->currentIndex().row(), 0);

        QTest::keyClick(view->table(), Qt::Key_Return);
        auto *sheet = window.findChild<LeadInspectorSheet *>();
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->inspector() != nullptr; }, 30'000));
        // Only the renaming case expects Zoe, so the expected names also choose which edit to
        // make.
        if (each.names.contains(u"Zoe"_s)) {
            // Three backspaces remove "Ada" before the new name is typed.
            ASSERT_TRUE(type(u"lead_inspector.name"_s, u"\b\b\bZoe"_s));
        } else {
            ASSERT_TRUE(invoke(u"lead.decline"_s));
            ASSERT_TRUE(invoke(u"lead.decline_popover.confirm"_s));
        }
        ASSERT_TRUE(invoke(u"lead_inspector.close"_s));
        ASSERT_TRUE(QTest::qWaitFor([&] { return names() == each.names; }, 30'000)) << qPrintable(names().join(u", "));
        // Read only after the list has changed. Renamed, the lead moves from row 0 to row 2 and
        // the current row must follow it; declined, it is gone and Bo, now at row 0, takes its
        // place.
        const QModelIndex current = view->table()->currentIndex();
        ASSERT_TRUE(current.isValid());
        EXPECT_EQ(m_list.leadAt(current.row()).name, each.current);
    }
}
