/*
 * Drives the whole home window through its router, its state and real mouse and key events, then
 * reads back the page, workspace view, sidebar row and registered controls that result.
 * Destination pages and a matter's workspace take turns in the same window, so many tests leave
 * and come back to see what is built anew, kept or torn down. The fixture supplies the window,
 * router, state, registry and motion setting that a test shares. What may happen on a later turn
 * of the event loop is polled with a generous limit; the rest is checked straight after the call.
 */
#include "HomeWindowFixture.h"

#include "foundation/testcontrol/TestControlRegistry.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SortingHeader.h"
#include "ui/design/ToolbarActionButton.h"
#include "ui/home/HomeToolbar.h"
#include "ui/home/MatterWorkspaceHost.h"
#include "ui/home/MattersTableView.h"
#include "ui/home/model/HomeWindowState.h"
#include "ui/home/model/MattersTableModel.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Sheet = AppRouter::Sheet;

class ContentViewTest : public HomeWindowFixture
{
protected:
    // A workspace factory whose views record their folder and whose tear-downs are recorded.
    void recordWorkspaces()
    {
        // Both callbacks capture the fixture and append to its lists, so a test calls this before
        // it opens the first workspace it wants recorded.
        home().workspaceHost().setFactory(MatterWorkspaceFactory{
            .make =
                [this](const QString &folder, const QStringList &intake, QWidget *parent) {
                    made.append(folder);
                    intakes.append(intake);
                    auto *view = new QLabel(folder, parent);
                    // The object name carries the folder over to tearDown, which is given only the
                    // view and could not otherwise tell which matter is closing.
                    view->setObjectName(folder);
                    return view;
                },
            .tearDown =
                [this](QWidget *view, std::function<void()> done) {
                    tornDown.append(view->objectName());
                    // Calling done at once ends the tear-down within the same call, which is what
                    // lets a test check the next view straight after openWorkspace.
                    done();
                },
        });
    }

    QStringList made;
    // Grows in step with made: entry i holds the files handed to the view for made[i], and is
    // empty when there were none.
    QList<QStringList> intakes;
    QStringList tornDown;
};

TEST_F(ContentViewTest, TheSidebarListsTheDestinationsAndFollowsTheRouter)
{
    QAbstractItemModel *rows = home().sidebar()->model();
    // Stops the test here on a mismatch, as the steps below address Matters as row 1 and Leads as
    // row 2.
    ASSERT_EQ(rows->rowCount(), 4);
    QStringList labels;
    for (int row = 0; row < rows->rowCount(); ++row)
        labels.append(rows->index(row, 0).data().toString());
    EXPECT_EQ(labels,
              QStringList({QStringLiteral("Dashboard"), QStringLiteral("Matters"), QStringLiteral("Leads"),
                           QStringLiteral("Reference")}));

    // An item view takes its mouse events on the viewport, and visualRect is in the viewport's
    // coordinates, so the two belong together. Row 1 is Matters.
    QTest::mouseClick(home().sidebar()->viewport(), Qt::LeftButton, {},
                      home().sidebar()->visualRect(rows->index(1, 0)).center());
    EXPECT_EQ(router().destination(), SidebarDestination::matters);
    EXPECT_NE(qobject_cast<MattersTableView *>(home().page()), nullptr);

    // The other direction from the click above: the router changes first and the sidebar's current
    // row has to follow it.
    router().setPendingNavRequest(SidebarDestination::leads); // a menu command
    EXPECT_EQ(home().sidebar()->currentIndex().row(), 2);
}

TEST_F(ContentViewTest, RegisteredPagesAreBuiltAnewOnEachVisitAndOthersAreTitledPages)
{
    int builds = 0;
    home().setPageFactory(SidebarDestination::reference, [&builds](QWidget *parent) {
        ++builds;
        return new QLabel(QStringLiteral("Tools"), parent);
    });
    // Leads stands between the two visits to Reference so that each is a real arrival. A page kept
    // from the first visit would give one build, not the two expected below.
    for (const SidebarDestination destination :
         {SidebarDestination::reference, SidebarDestination::leads, SidebarDestination::reference}) {
        home().state().navigate(destination);
    }
    EXPECT_EQ(builds, 2);
    // No factory is registered for Leads in this test, so the window supplies its own page,
    // recognised by a label with the destination's name.
    home().state().navigate(SidebarDestination::leads);
    const auto *title = home().page()->findChild<QLabel *>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Leads"));
}

TEST_F(ContentViewTest, AKeptPageIsBuiltOnceReadiedOnEachReturnAndGoesWithItsFactory)
{
    int builds = 0;
    QList<QWidget *> readied;
    // The first callback makes the page; the second gets the same page each time it is shown
    // again, and is where stale content would be refreshed.
    home().setKeptPageFactory(
        SidebarDestination::reference,
        [&builds](QWidget *parent) {
            ++builds;
            return new QLabel(QStringLiteral("Tools"), parent);
        },
        [&readied](QWidget *page) { readied.append(page); });
    home().state().navigate(SidebarDestination::reference);
    // A QPointer turns null when its widget is deleted, which lets the test tell a page that is
    // hidden from one that is gone.
    QPointer<QWidget> kept = home().page();
    ASSERT_NE(kept, nullptr);
    // The first showing does not count as a return: a page just built is not readied.
    EXPECT_TRUE(readied.isEmpty());

    home().state().navigate(SidebarDestination::leads);
    QTest::qWait(50); // the page left is taken down on a later turn, unless kept
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->isVisible());
    home().state().navigate(SidebarDestination::reference);
    EXPECT_EQ(home().page(), kept.data());
    EXPECT_TRUE(kept->isVisible());
    EXPECT_EQ(builds, 1);
    // One return gives exactly one call, with the kept widget itself as its argument.
    EXPECT_EQ(readied, QList<QWidget *>{kept.data()});

    // A factory registered in its place makes a page of its own; the kept one goes.
    home().setPageFactory(SidebarDestination::reference,
                          [](QWidget *parent) { return new QLabel(QStringLiteral("Other"), parent); });
    // Reference is on screen when its factory is replaced, so the page has to change at once,
    // without a navigation.
    EXPECT_NE(home().page(), kept.data());
    // The old page may be deleted later than it is replaced, hence the wait. The 20 seconds are an
    // upper limit, as qWaitFor returns once the condition holds.
    EXPECT_TRUE(QTest::qWaitFor([&kept] { return kept.isNull(); }, 20000));
}

TEST_F(ContentViewTest, TheWorkspaceReplacesTheDestinationAndFoldsTheSidebarAndTheQuickActions)
{
    recordWorkspaces();
    // The waiting files name the folder they are meant for, and must be in the state before that
    // workspace is opened, because make receives them.
    state().pendingIntakeFiles = AppState::PendingIntakeFiles{path(QStringLiteral("m1")), {QStringLiteral("a.pdf")}};
    HomeToolbar &toolbar = *home().toolbar();
    EXPECT_TRUE(toolbar.newMatterButton()->isVisible());

    router().openWorkspace(path(QStringLiteral("m1")));
    ASSERT_EQ(made, QStringList{path(QStringLiteral("m1"))});
    EXPECT_EQ(intakes.first(), QStringList{QStringLiteral("a.pdf")});
    EXPECT_TRUE(home().workspaceHost().view()->isVisible());
    EXPECT_FALSE(home().sidebar()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toolbar.newMatterButton()->isVisible(); }, 30'000));

    // The same folder keeps its view; another one replaces it after the old one's tear-down.
    router().openWorkspace(path(QStringLiteral("m1")));
    // Opening the folder already shown must not call make again, so the count stays at one.
    EXPECT_EQ(made.size(), 1);
    router().openWorkspace(path(QStringLiteral("m2")));
    // The folder recorded is m1, the view being left. No wait is needed, since the recording
    // factory ends its tear-down at once.
    EXPECT_EQ(tornDown, QStringList{path(QStringLiteral("m1"))});
    EXPECT_EQ(made.last(), path(QStringLiteral("m2")));
    EXPECT_TRUE(intakes.last().isEmpty()); // handed over once, to its own folder only

    // A navigation request also closes an open workspace: m2 is torn down, the host is left
    // without a view, and the sidebar and the destination's page return.
    router().setPendingNavRequest(SidebarDestination::matters);
    EXPECT_EQ(tornDown.last(), path(QStringLiteral("m2")));
    EXPECT_EQ(home().workspaceHost().view(), nullptr);
    EXPECT_TRUE(home().sidebar()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return toolbar.newMatterButton()->isVisible(); }, 30'000));
    EXPECT_NE(qobject_cast<MattersTableView *>(home().page()), nullptr);
}

// By the keyboard: a matter opened while a page's control had the keyboard (a link, or Return on the
// matters table) does not pass it on to the matter's first Tab stop (its Back button, where the next
// key would close it) while the matter is read: the window holds no focus until the matter gives it
// to its first control, and Tab meanwhile starts from the top of the window.
TEST_F(ContentViewTest, AMatterOpenedFromAPageThatHadTheKeyboardTakesItOnlyOnceShown)
{
    indexed(QStringLiteral("2025-0001"), QStringLiteral("Ann Smith"));
    // A matter's view as it is while its matter is read: its toolbar's Back button first.
    QPointer<QPushButton> back;
    // Each workspace made sets back to its own button, and the pointer turns null if that button
    // is deleted, so the loop below tests the newest view.
    home().workspaceHost().setFactory(MatterWorkspaceFactory{
        .make =
            [&back](const QString &, const QStringList &, QWidget *parent) {
                auto *view = new QWidget(parent);
                auto *column = new QVBoxLayout(view);
                back = new QPushButton(QStringLiteral("Back"), view);
                back->setObjectName(QStringLiteral("back"));
                column->addWidget(back);
                column->addStretch();
                return view;
            },
        .tearDown = [](QWidget *, std::function<void()> done) { done(); },
    });
    home().state().navigate(SidebarDestination::matters);
    auto *table = qobject_cast<MattersTableView *>(home().page());
    ASSERT_NE(table, nullptr);
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus checks below depend on this step.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The widget pointers are taken once and used in both rounds. That holds only because the
    // matters page is kept between visits rather than rebuilt.
    const struct
    {
        const char *what;
        QWidget *focused;
    } pages[] = {
        {"the matters table's filter", table->filterField()},
        {"the matters table", table->table()},
    };
    for (const auto &[what, focused] : pages) {
        SCOPED_TRACE(what);
        home().state().navigate(SidebarDestination::matters);
        focused->setFocus(Qt::TabFocusReason);
        // The starting point has to be real: if the page's control never got the focus, the check
        // for null further down would prove nothing.
        ASSERT_EQ(QApplication::focusWidget(), focused);
        router().openWorkspace(path(QStringLiteral("m1")));
        ASSERT_TRUE(back && back->isVisible());
        // Asks the window and not the application, so it also rules out a child that would get the
        // focus back when the window is next activated.
        EXPECT_EQ(window->focusWidget(), nullptr);
        // With no child focused the key goes to the window itself, and the first stop from the top
        // is Back, as the sidebar is folded away.
        QTest::keyClick(window.get(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), back.data());
        // Closes the workspace so that the next round again starts from a page and a new view is
        // made for the same folder.
        router().setWorkspace(std::nullopt);
    }
}

TEST_F(ContentViewTest, WithMotionTheSidebarFoldsAwayAndComesBack)
{
    // With motion on, the fold takes time. Visibility is therefore polled here, where the earlier
    // workspace test reads it straight after the call.
    motion.setReduceMotion(false);
    QListView *sidebar = home().sidebar();
    router().openWorkspace(path(QStringLiteral("m1")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sidebar->isVisible(); }, 30'000));
    router().setWorkspace(std::nullopt);
    // Being visible is not enough, as the sidebar can be showing while it is still narrow. The
    // wait ends only once it has its minimum width again.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return sidebar->isVisible() && sidebar->width() >= DesignTokens::size(SizeToken::sidebarMinimum); },
        30'000));
}

TEST_F(ContentViewTest, TheQuickActionsAreRegisteredDisabledDuringAStartUpSheet)
{
    // The result is not used: the window has to exist before its controls can be looked up.
    home();
    ASSERT_TRUE(controls.entry(QStringLiteral("dashboard.new_matter")));
    EXPECT_TRUE(controls.entry(QStringLiteral("dashboard.new_matter"))->isEnabled);
    router().setPresentedSheet(Sheet::onboarding());
    // The entries stay registered while the sheet is up, and only isEnabled changes; looking one
    // up must still succeed here.
    for (const char *id : {"dashboard.new_matter", "dashboard.new_document", "dashboard.open"})
        EXPECT_FALSE(controls.entry(QLatin1String(id))->isEnabled) << id;
    // The first sheet is taken down before the control is invoked, so the sheet found afterwards
    // can only be the one the action presented.
    router().setPresentedSheet(std::nullopt);
    controls.entry(QStringLiteral("dashboard.new_matter"))->invoke();
    ASSERT_TRUE(router().presentedSheet());
    EXPECT_EQ(router().presentedSheet()->kind(), Sheet::Kind::newMatter);
}

TEST_F(ContentViewTest, TheMattersTableOpensRowsAndReturnIgnoresAFilteredOutSelection)
{
    const MatterSearchResult ann = indexed(QStringLiteral("2025-0001"), QStringLiteral("Ann Smith"));
    indexed(QStringLiteral("2025-0002"), QStringLiteral("Bo Jones"));
    home().state().navigate(SidebarDestination::matters);
    auto *table = qobject_cast<MattersTableView *>(home().page());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->summaryLabel()->text(), QStringLiteral("2 active matters. Double-click to open."));

    // In test mode each row is registered; invoking it opens the matter here.
    ASSERT_TRUE(controls.entry(QStringLiteral("matters.row.2025-0001")));
    controls.entry(QStringLiteral("matters.row.2025-0001"))->invoke();
    ASSERT_TRUE(router().workspace());
    EXPECT_EQ(router().workspace()->folder, ann.folderURL);
    EXPECT_FALSE(controls.entry(QStringLiteral("matters.row.2025-0001"))); // the table left the screen

    router().setPendingNavRequest(SidebarDestination::matters);
    table = qobject_cast<MattersTableView *>(home().page());
    ASSERT_NE(table, nullptr);
    // The row is looked up by the matter's id, because the sort order decides where it stands.
    table->table()->selectRow(*table->model().rowOf(ann.id));
    // The filter leaves Bo Jones and hides Ann, whose row was selected. Return must not open a
    // matter that the user can no longer see.
    QTest::keyClicks(table->filterField(), QStringLiteral("jones"));
    table->table()->setFocus();
    QTest::keyClick(table->table(), Qt::Key_Return);
    EXPECT_FALSE(router().workspace());
    // Nothing is selected again here: once the filter is cleared, Return opens Ann, so the
    // selection has outlived the filtering.
    table->filterField()->clear();
    QTest::keyClick(table->table(), Qt::Key_Return);
    ASSERT_TRUE(router().workspace());
    EXPECT_EQ(router().workspace()->folder, ann.folderURL);
}

// By the keyboard alone: Tab comes from the filter to the column headings, then to the rows; on the
// headings the arrows move among the columns and Space sorts by the one the keyboard is on, as a
// click does, and again the other way.
TEST_F(ContentViewTest, TheMattersTableIsSortedByKeysOnItsColumnHeadings)
{
    indexed(QStringLiteral("2025-0001"), QStringLiteral("Ann Smith"));
    indexed(QStringLiteral("2025-0002"), QStringLiteral("Bo Jones"));
    home().state().navigate(SidebarDestination::matters);
    auto *table = qobject_cast<MattersTableView *>(home().page());
    ASSERT_NE(table, nullptr);
    QApplication::setActiveWindow(table->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(table->window()));
    // The table must carry the project's own header class, as the keyboard position read below
    // comes from it.
    auto *header = qobject_cast<SortingHeader *>(table->table()->horizontalHeader());
    ASSERT_NE(header, nullptr);
    table->filterField()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(table->filterField(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), header);
    EXPECT_EQ(header->objectName(), QStringLiteral("matters.columns"));

    QTest::keyClick(header, Qt::Key_Home);
    // Presses Right until the client column is reached, wherever it stands. The bound on count()
    // ends the walk if it never is, and the sort check below then fails.
    for (int column = 0; column < header->count() && header->keyboardSection() != MattersTableModel::clientColumn;
         ++column)
        QTest::keyClick(header, Qt::Key_Right);
    QTest::keyClick(header, Qt::Key_Space);
    ASSERT_EQ(table->model().sortOrder().first().column, MattersTableModel::clientColumn);
    // The direction of the first sort is stored rather than assumed; the test requires only that
    // the second key turns it round.
    const Qt::SortOrder first = table->model().sortOrder().first().order;
    QTest::keyClick(header, Qt::Key_Return);
    EXPECT_EQ(table->model().sortOrder().first().column, MattersTableModel::clientColumn);
    EXPECT_NE(table->model().sortOrder().first().order, first);
    // The header keeps its own sort indicator, so it is checked apart from the model's order.
    EXPECT_EQ(header->sortIndicatorSection(), int(MattersTableModel::clientColumn));

    // The headings are a single Tab stop: one Tab leads from whichever column is current to the
    // rows.
    QTest::keyClick(header, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), table->table());
}

TEST_F(ContentViewTest, TheMattersTableIsKeptAcrossVisitsAndStartsAfreshOnEach)
{
    indexed(QStringLiteral("2025-0001"), QStringLiteral("Ann Smith"));
    indexed(QStringLiteral("2025-0002"), QStringLiteral("Bo Jones"));
    home().state().navigate(SidebarDestination::matters);
    QPointer<MattersTableView> table = qobject_cast<MattersTableView *>(home().page());
    ASSERT_NE(table, nullptr);
    // Filter, selection and sort are all changed first, so that the return has something to undo.
    // With this filter row 0 is Bo Jones.
    QTest::keyClicks(table->filterField(), QStringLiteral("jones"));
    table->table()->selectRow(0);
    QHeaderView *header = table->table()->horizontalHeader();
    // The section's left edge is in viewport coordinates; 4 pixels further in and half way down,
    // the click falls inside the client heading.
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(MattersTableModel::clientColumn) + 4, header->height() / 2));
    ASSERT_EQ(table->model().sortOrder().first().column, MattersTableModel::clientColumn);

    home().state().navigate(SidebarDestination::dashboard);
    QTest::qWait(50); // the page left is taken down on a later turn, unless kept
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->isVisible());

    home().state().navigate(SidebarDestination::matters);
    // The widget is the same one, yet its contents start afresh: both matters are listed again,
    // with no filter, no selection and the initial order.
    EXPECT_EQ(home().page(), table.data());
    EXPECT_TRUE(table->isVisible());
    EXPECT_TRUE(table->filterField()->text().isEmpty());
    EXPECT_EQ(table->model().rowCount(), 2);
    EXPECT_EQ(table->model().sortOrder(), MattersTableModel::initialSortOrder());
    EXPECT_EQ(table->table()->horizontalHeader()->sortIndicatorSection(), int(MattersTableModel::numberColumn));
    EXPECT_TRUE(table->table()->selectionModel()->selectedRows().isEmpty());
}

} // namespace
