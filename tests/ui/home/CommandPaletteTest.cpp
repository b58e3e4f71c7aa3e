/*
 * Tests the command palette from its model up to its pixels, inside the window that
 * HomeWindowFixture provides. The model opens by a direct call or by a request set on the router,
 * turns the query into rows of matters and actions, and runs the chosen row. The view follows the
 * model and draws the panel over the window. Much of the second half concerns rows made ahead
 * while the palette is closed, which the next opening must show unchanged. Tests make the model
 * with palette() before the view with paletteView(), and call settle() or advance() before
 * checking what an event or a delay brings about.
 */
#include "HomeWindowFixture.h"

#include "matters/PaletteSearch.h"
#include "matters/RecentMatter.h"
#include "ui/design/DesignTokens.h"
#include "ui/home/CommandPaletteView.h"
#include "ui/home/model/CommandPaletteModel.h"
#include "ui/home/model/HomeActions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Sheet = AppRouter::Sheet;

class CommandPaletteTest : public HomeWindowFixture
{
protected:
    void TearDown() override
    {
        // The view refers to the model and the model to the actions, so they go in the reverse of
        // the order they were made, before the base fixture's own teardown.
        m_view.reset();
        m_model.reset();
        m_actions.reset();
        HomeWindowFixture::TearDown();
    }

    // Makes new actions and a new model on the fixture's router, search, recents and clock. A
    // second call destroys the model of the first, so references to that one end there, and a view
    // made on it has to be reset beforehand.
    CommandPaletteModel &palette(bool newLeadOffered = false)
    {
        m_actions = std::make_unique<HomeActions>(
            HomeActions::Services{.state = state(), .windows = *this},
            HomeActions::Seams{.newLead = [this] { ++newLeads; }, .openSettings = [this] { ++settingsOpened; }});
        // The answer about new leads is a future that is ready from the start. Tests still settle
        // after opening before they look for the New Lead row.
        m_model = std::make_unique<CommandPaletteModel>(CommandPaletteModel::Services{
            .router = router(),
            .actions = *m_actions,
            .search = *search,
            .recents = *recents,
            .clock = clock,
            .newLeadAvailable = [newLeadOffered] { return QtFuture::makeReadyFuture(newLeadOffered); }});
        return *m_model;
    }

    // Needs palette() to have run, since it binds to the current model. The window is shown
    // because focus, visibility and grabbed pictures depend on it.
    CommandPaletteView &paletteView()
    {
        m_view = std::make_unique<CommandPaletteView>(*m_model, screens->context(), window.get());
        window->show();
        return *m_view;
    }

    // Asks for the palette through the router, as the menu does. Each request carries a fresh id,
    // so two in a row are two different values and the second one toggles the palette again.
    void request()
    {
        router().setPaletteRequest(QUuid::createUuid());
        settle();
    }

    // Reduces rows to short strings that can be compared in order. An action's id loses its
    // seven-character prefix, so "action:settings" becomes "settings"; any other row must hold a
    // matter and gives its number.
    QStringList ids(const QList<PaletteResult> &rows) const
    {
        QStringList shown;
        for (const PaletteResult &row : rows)
            shown.append(row.id().startsWith(u"action:"_s) ? row.id().mid(7) : row.matter()->matterNumber);
        return shown;
    }

    // Each entry gets an id of its own, so a test can list the same matter number twice as two
    // separate entries.
    RecentMatter recent(const QString &number, const QDateTime &opened, std::optional<QDateTime> edited = {})
    {
        RecentMatter entry;
        entry.id = QUuid::createUuid();
        entry.matterNumber = number;
        entry.folderPath = path(u"Matters/"_s + number);
        entry.lastOpenedDate = opened;
        entry.lastEditedDate = edited;
        return entry;
    }

    // What an open palette shows, to compare openings by.
    struct Shown
    {
        QStringList rows; // each row's accessible name, top to bottom
        QStringList headers;
        QList<QRect> places; // each row's place in the list
        QSize panel;
        QImage picture; // the panel as drawn
    };
    // Reads the rows in the order the view lists them, so names and places at the same position
    // belong to the same row.
    static Shown shown(const CommandPaletteView &view)
    {
        Shown what{{}, view.headers(), {}, view.panel()->size(), view.panel()->grab().toImage()};
        for (const QAbstractButton *row : view.rows()) {
            what.rows.append(row->accessibleName());
            what.places.append(row->geometry());
        }
        return what;
    }
    static void expectSame(const Shown &actual, const Shown &expected)
    {
        EXPECT_EQ(actual.rows, expected.rows);
        EXPECT_EQ(actual.headers, expected.headers);
        EXPECT_EQ(actual.places, expected.places);
        EXPECT_EQ(actual.panel, expected.panel);
        // Compared inside EXPECT_TRUE, so a failure does not try to print two images.
        EXPECT_TRUE(actual.picture == expected.picture);
    }
    // Every row widget the list holds, shown or not, once the widgets let go have gone.
    static QList<QAbstractButton *> rowWidgets(const CommandPaletteView &view)
    {
        // Rows released with deleteLater() stay children of the list until their deferred deletion
        // runs. Without this step they would be counted as rows still held. The null receiver
        // covers the objects of every parent.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return view.list()->widget()->findChildren<QAbstractButton *>(u"palette.row"_s);
    }
    // Leaves no view and no model, so that palette() and paletteView() can be called again in the
    // same test. The close is settled while the view still exists, and the view goes before the
    // model it refers to.
    void closeAndForget()
    {
        m_model->close();
        settle();
        m_view.reset();
        m_model.reset();
    }

    // Declared in order of dependence: destruction runs backwards, from the view to the actions.
    std::unique_ptr<HomeActions> m_actions;
    std::unique_ptr<CommandPaletteModel> m_model;
    std::unique_ptr<CommandPaletteView> m_view;
    int newLeads = 0;
    int settingsOpened = 0;
};

// The action ids in the order an empty query lists them. Tests also use its size to work out how
// many rows to expect, so a new action is added here.
const QStringList kActionsWithoutLeads{u"new_matter"_s, u"new_document"_s, u"go_dashboard"_s,  u"go_matters"_s,
                                       u"go_leads"_s,   u"go_reference"_s, u"check_updates"_s, u"settings"_s};

TEST_F(CommandPaletteTest, TheActionsCarryThisDesktopsKeysAndNewLeadOnlyWhenOffered)
{
    start();
    CommandPaletteModel &offered = palette(true);
    offered.open();
    settle();
    QStringList withLead = kActionsWithoutLeads;
    // New Lead belongs third, after new_matter and new_document, which also puts its Ctrl+Shift+P
    // third among the hints. The action without a shortcut shows up there as an empty string.
    withLead.insert(2, u"new_pnm"_s);
    QStringList hints;
    for (const PaletteAction &action : offered.actions())
        hints.append(action.shortcutHint.value_or(QString()));
    EXPECT_EQ(ids(offered.results()), withLead);
    EXPECT_EQ(hints,
              (QStringList{u"Ctrl+N"_s, u"Ctrl+Shift+D"_s, u"Ctrl+Shift+P"_s, u"Ctrl+1"_s, u"Ctrl+2"_s, u"Ctrl+3"_s,
                           u"Ctrl+4"_s, QString(), u"Ctrl+,"_s}));

    // The first model ends with this call, so "offered" must not be used below it.
    CommandPaletteModel &notOffered = palette(false);
    notOffered.open();
    settle();
    EXPECT_EQ(ids(notOffered.results()), kActionsWithoutLeads);

    // The sheet comes up while the palette is open, and the rows must vanish without a new query
    // or another opening.
    router().present(Sheet::onboarding());
    EXPECT_TRUE(notOffered.results().isEmpty()) << "no action runs over a start-up sheet";
}

TEST_F(CommandPaletteTest, MattersCarryTheirLatestRecentActivity)
{
    start();
    indexed(u"2025-0001"_s, u"Nguyen"_s);
    indexed(u"2025-0002"_s, u"Okafor"_s);
    indexed(u"2025-0003"_s, u"Smith"_s);
    const QDateTime opened(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());
    // The first number has one entry edited two days after it was opened, so the edit counts. The
    // second has two entries, listed oldest first, and the one five days later counts.
    recents->setRecentMatters({recent(u"2025-0001"_s, opened, opened.addDays(2)), recent(u"2025-0002"_s, opened),
                               recent(u"2025-0002"_s, opened.addDays(5))});
    QHash<QString, std::optional<QDateTime>> activity;
    for (const PaletteMatterInput &matter : palette().matters())
        activity.insert(matter.matterNumber, matter.recentActivityDate);
    EXPECT_EQ(activity.value(u"2025-0001"_s), opened.addDays(2)) << "an edit after the opening";
    EXPECT_EQ(activity.value(u"2025-0002"_s), opened.addDays(5)) << "the later entry of a number";
    EXPECT_EQ(activity.value(u"2025-0003"_s), std::nullopt) << "not among the recent matters";
}

TEST_F(CommandPaletteTest, RecentActivityRaisesEveryEntryOfItsNumberAndFollowsTheRecents)
{
    start();
    indexed(u"2025-0001"_s, u"Nguyen"_s);
    indexed(u"2025-0002"_s, u"Okafor"_s);
    indexed(u"2025-0003"_s, u"Smith"_s);
    CommandPaletteModel &model = palette();
    model.open();
    model.setQuery(u"2025-0"_s);
    EXPECT_EQ(ids(model.results()), (QStringList{u"2025-0001"_s, u"2025-0002"_s, u"2025-0003"_s})) << "index order";

    const QDateTime now = clock.now();
    // The older activity is listed first on purpose: rows must be ordered by date, not by their
    // place in the recents. The number without activity comes last.
    recents->setRecentMatters({recent(u"2025-0003"_s, now.addDays(-10)), recent(u"2025-0002"_s, now)});
    EXPECT_EQ(ids(model.results()), (QStringList{u"2025-0002"_s, u"2025-0003"_s, u"2025-0001"_s}));

    // A second entry of a number (a copy of its folder) carries the number's activity too.
    MatterSearchResult copy = search->indexedMatters().constLast();
    // A new id makes upsert add an entry instead of replacing the one it was copied from.
    copy.id = QUuid::createUuid();
    copy.folderURL = path(u"Matters/2025-0003 - Copy"_s);
    search->upsert(copy);
    // These recents replace the earlier ones, so 2025-0002 loses its activity and falls back to
    // index order behind 2025-0001, while both entries of 2025-0003 come first.
    recents->setRecentMatters({recent(u"2025-0003"_s, now)});
    EXPECT_EQ(ids(model.results()), (QStringList{u"2025-0003"_s, u"2025-0003"_s, u"2025-0001"_s, u"2025-0002"_s}));
}

TEST_F(CommandPaletteTest, QueriesRankMattersBeforeActions)
{
    start();
    indexed(u"2025-0001"_s, u"Nguyen"_s);
    indexed(u"2025-0002"_s, u"Setterfield"_s);
    CommandPaletteModel &model = palette();
    model.open();
    // Each case names only the leading rows it cares about; further rows may follow them.
    const struct
    {
        QString query;
        QStringList first;
        const char *what;
    } cases[] = {
        {u"2025-0"_s, {u"2025-0001"_s, u"2025-0002"_s}, "a number's beginning: matters only"},
        {u"settings"_s, {u"settings"_s}, "an action by its title"},
        {u"set"_s, {u"2025-0002"_s, u"settings"_s}, "Settings… first among the actions"},
        {u"nm"_s, {u"new_matter"_s}, "letters in order"},
        {u"zzz"_s, {}, "nothing"},
    };
    for (const auto &c : cases) {
        model.setQuery(c.query);
        EXPECT_EQ(ids(model.results()).mid(0, c.first.size()), c.first) << c.what;
        // Zero leading rows equal an empty list whatever was found, so a case that expects nothing
        // needs this check of the whole result.
        if (c.first.isEmpty()) {
            EXPECT_TRUE(model.results().isEmpty()) << c.what;
        }
    }
    EXPECT_EQ(PaletteSearch::actionScore(u"new matter"_s, u"nm"_s), 2) << "two letters apart score one each";
    model.setQuery(u"2025-0"_s);
    EXPECT_EQ(model.results().size(), 2) << "no action for a number, though none matches anyway";

    model.setQuery(u"   "_s);
    // The rows are kept as plain strings, since the next query replaces the model's results.
    const QStringList spaces = ids(model.results());
    model.setQuery(QString());
    EXPECT_EQ(spaces, ids(model.results())) << "a query of spaces acts as an empty one";
}

TEST_F(CommandPaletteTest, HeadersMarkWhereMixedRowsChangeKind)
{
    start();
    indexed(u"2025-0002"_s, u"Setterfield"_s);
    CommandPaletteModel &model = palette();
    model.open();
    model.setQuery(u"set"_s);
    const QList<PaletteResult> mixed = model.results();
    QStringList headers;
    // The title is worked out from a row and its place in the list. Here one matter is followed by
    // one action, so each row starts a section and both have a title.
    for (qsizetype row = 0; row < mixed.size(); ++row)
        headers.append(CommandPaletteModel::sectionTitle(mixed, row));
    EXPECT_EQ(headers, (QStringList{u"Matters"_s, u"Actions"_s}));

    model.setQuery(u"settings"_s);
    EXPECT_EQ(CommandPaletteModel::sectionTitle(model.results(), 0), QString()) << "one kind: no header";
}

TEST_F(CommandPaletteTest, TheSelectionWrapsAroundAndTypingPutsItBackOnTop)
{
    start();
    CommandPaletteModel &model = palette();
    model.open();
    const int count = int(model.results().size());
    // From the top row, one step up lands on the last row and one step down returns to the first.
    model.move(-1);
    EXPECT_EQ(model.selectedIndex(), count - 1);
    model.move(+1);
    EXPECT_EQ(model.selectedIndex(), 0);
    model.move(+1);
    // The selection stands on row 1 here, so 0 afterwards shows that typing moved it.
    model.setQuery(u"go"_s);
    EXPECT_EQ(model.selectedIndex(), 0);
    // The arrow keys move over the rows found for the query; they do not search again, even later.
    const QList<PaletteResult> found = model.results();
    // Time passes so that a search repeated because its results had aged would show up as well.
    clock.advance(std::chrono::hours(1));
    model.move(+1);
    EXPECT_EQ(model.selectedIndex(), 1);
    // Sharing is stricter than equality: a repeated search would build a new list even with the
    // same rows. The copy held in "found" keeps the old data alive, so a new list cannot land at
    // its address.
    EXPECT_TRUE(model.results().isSharedWith(found));
    model.setQuery(u"zzz"_s);
    model.move(+1);
    EXPECT_EQ(model.selectedIndex(), 0) << "no rows: nothing moves";
}

TEST_F(CommandPaletteTest, TheMenuRequestTogglesAndEachOpeningStartsAfresh)
{
    start();
    CommandPaletteModel &model = palette();
    request();
    EXPECT_TRUE(model.isOpen());
    // The model clears the request once it has acted on it; the router does not keep it for later.
    EXPECT_FALSE(router().paletteRequest().has_value());
    // Leaves a query and a moved selection behind, which the opening after next must not bring
    // back.
    model.setQuery(u"go"_s);
    model.move(+1);
    request();
    EXPECT_FALSE(model.isOpen());
    request();
    EXPECT_TRUE(model.isOpen());
    EXPECT_EQ(model.query(), QString());
    EXPECT_EQ(model.selectedIndex(), 0);

    model.close();
    // The palette is closed first, so the request below would open it if the sheet did not prevent
    // that.
    router().present(Sheet::onboarding());
    request();
    EXPECT_FALSE(model.isOpen()) << "nothing opens over start-up";
    EXPECT_FALSE(router().paletteRequest().has_value()) << "and no request is left waiting";
}

TEST_F(CommandPaletteTest, TheFirstResultRunsInTheMainWindowAndNothingStaysOpen)
{
    start();
    const MatterSearchResult nguyen = indexed(u"2025-0001"_s, u"Nguyen"_s);
    CommandPaletteModel &model = palette();
    model.open();
    // With no rows there is nothing to run, and closing would throw away what the user typed.
    model.setQuery(u"zzz"_s);
    model.runFirstResult();
    EXPECT_TRUE(model.isOpen()) << "no match: the palette stays";

    model.setQuery(u"nguyen"_s);
    model.runFirstResult();
    EXPECT_FALSE(model.isOpen());
    ASSERT_TRUE(router().workspace().has_value());
    EXPECT_EQ(router().workspace()->folder, nguyen.folderURL);

    // Cleared so that the workspace opened by the matter does not carry over into the settings
    // case.
    router().setWorkspace(std::nullopt);
    model.open();
    model.setQuery(u"settings"_s);
    model.runFirstResult();
    EXPECT_EQ(settingsOpened, 1);
}

TEST_F(CommandPaletteTest, GoToActionsAskForTheDestinationOnce)
{
    start();
    CommandPaletteModel &model = palette();
    QSignalSpy requests(&router(), &AppRouter::pendingNavRequestChanged);
    const HomeActions &home = *m_actions;
    // Puts the destination in place and then empties the spy, so only signals caused by goTo() are
    // counted.
    router().setPendingNavRequest(SidebarDestination::reference);
    requests.clear();
    home.goTo(SidebarDestination::reference);
    EXPECT_EQ(requests.size(), 0) << "already waiting: nothing changes";
    model.open();
    // The typed words narrow the rows until the action for the matters destination is selected.
    // Its request replaces the one for reference and stays pending in this test.
    model.setQuery(u"go to ma"_s);
    model.activateSelected(false);
    EXPECT_EQ(router().pendingNavRequest(), SidebarDestination::matters);
}

// ---- The view ----

TEST_F(CommandPaletteTest, TheViewShowsRowsHeadersAndNoMatches)
{
    start();
    indexed(u"2025-0002"_s, u"Setterfield"_s);
    CommandPaletteModel &model = palette();
    CommandPaletteView &view = paletteView();
    EXPECT_FALSE(view.isOpen());
    // The view has no part in the opening: the request reaches the model through the router, and
    // the view follows.
    request();
    ASSERT_TRUE(view.isOpen());
    EXPECT_EQ(view.panel()->width(), DesignTokens::size(SizeToken::commandPalette));
    EXPECT_EQ(view.panel()->y(), CommandPaletteView::kPanelTop);
    EXPECT_TRUE(view.queryField()->hasFocus());
    // The list grows with its rows only up to kVisibleRows and scrolls beyond that.
    EXPECT_LE(view.list()->height(), DesignTokens::size(SizeToken::paletteRow) * CommandPaletteView::kVisibleRows);

    ASSERT_TRUE(type(u"palette.query"_s, u"set"_s));
    EXPECT_EQ(model.query(), u"set"_s);
    // The view draws the model's section titles in capitals; the model itself gives "Matters" and
    // "Actions".
    EXPECT_EQ(view.headers(), (QStringList{u"MATTERS"_s, u"ACTIONS"_s}));
    EXPECT_EQ(view.rows().size(), 2);
    EXPECT_EQ(view.message(), QString());

    ASSERT_TRUE(type(u"palette.query"_s, u"zzz"_s));
    // The message stands in for the rows, so it is empty whenever rows are found.
    EXPECT_EQ(view.message(), u"No matches"_s);
    EXPECT_TRUE(view.rows().isEmpty());

    QTest::keyClick(view.queryField(), Qt::Key_Escape);
    EXPECT_FALSE(model.isOpen());
    EXPECT_FALSE(view.isOpen());
}

// A row takes the selection when the pointer moves over it, not when it comes to lie under a
// pointer at rest: the panel opening under it, or the keys scrolling the list beneath it.
TEST_F(CommandPaletteTest, ThePointerSelectsARowOnlyByMovingOverIt)
{
    start();
    CommandPaletteModel &model = palette();
    CommandPaletteView &view = paletteView();
    request();
    ASSERT_TRUE(view.isOpen());
    ASSERT_GE(view.rows().size(), 4);
    // The events are sent straight to the row, so the test does not depend on where the real
    // pointer is. Entering happens at (5, 5) and moving at (6, 5), which makes the move a change
    // of place.
    const auto enter = [&](int row) {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), view.rows().at(row)->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(view.rows().at(row), &event);
    };
    const auto moveOver = [&](int row) {
        QMouseEvent event(QEvent::MouseMove, QPointF(6, 5), view.rows().at(row)->mapToGlobal(QPointF(6, 5)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.rows().at(row), &event);
    };
    const auto leave = [&](int row) {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(view.rows().at(row), &event);
    };

    enter(3);
    EXPECT_EQ(model.selectedIndex(), 0) << "the panel opened under a pointer at rest";
    moveOver(3);
    EXPECT_EQ(model.selectedIndex(), 3);
    // The keys take the selection on to row 4 while the pointer stays in row 3. A further move
    // inside row 3 must not pull the selection back.
    model.move(+1);
    moveOver(3);
    EXPECT_EQ(model.selectedIndex(), 4) << "moving within the row it entered before the keys moved on";
    // Leaving one row and entering another is also what a scrolling list produces, so these two
    // events alone change nothing. Only the move that follows selects row 2.
    leave(3);
    enter(2);
    EXPECT_EQ(model.selectedIndex(), 4) << "the list scrolled under a pointer at rest";
    moveOver(2);
    EXPECT_EQ(model.selectedIndex(), 2);
}

// Opening the palette again keeps the rows that show the same; a row whose matter now shows
// otherwise is made anew.
TEST_F(CommandPaletteTest, OpeningAgainKeepsTheRowsThatShowTheSame)
{
    start();
    indexed(u"2025-0002"_s, u"Setterfield"_s);
    indexed(u"2025-0003"_s, u"Setter"_s);
    CommandPaletteModel &model = palette();
    CommandPaletteView &view = paletteView();
    // Opens the palette, searches, closes it and returns the row widgets. They are returned as
    // pointers, so comparing two results tells whether the same widgets were used again and not
    // just equal ones.
    const auto openWith = [&](const QString &query) {
        request();
        model.setQuery(query);
        settle();
        const QList<QAbstractButton *> rows = view.rows();
        for (const QAbstractButton *row : rows)
            EXPECT_TRUE(row->isVisible());
        model.close();
        settle();
        return rows;
    };
    const QList<QAbstractButton *> first = openWith(u"sett"_s);
    ASSERT_EQ(first.size(), 3); // two matters and an action
    EXPECT_EQ(openWith(u"sett"_s), first);

    // Gives an existing number a new name. The query still finds it, so there are three rows
    // again, but one of them has to show a different text.
    indexed(u"2025-0003"_s, u"Settle"_s);
    const QList<QAbstractButton *> again = openWith(u"sett"_s);
    ASSERT_EQ(again.size(), 3);
    int kept = 0;
    for (QAbstractButton *row : again) {
        // The first list may hold the address of a row that has since been deleted. It is only
        // compared here, never followed.
        kept += first.contains(row) ? 1 : 0;
        if (row->accessibleName().startsWith(u"2025-0003"_s)) {
            EXPECT_EQ(row->accessibleName(), u"2025-0003 Settle"_s);
        }
    }
    EXPECT_EQ(kept, 2);
}

// While it is closed, the next opening's rows are made ahead, unseen, once the index's first build
// is done and a quiet moment has passed: the opening then shows them without making any, whatever
// query the palette was last closed with.
TEST_F(CommandPaletteTest, TheNextOpeningsRowsAreMadeAheadWhileItIsClosed)
{
    start();
    // Set before the model is made, so that the model starts out with an index still being built.
    search->setHasFinishedInitialIndex(false);
    CommandPaletteModel &model = palette();
    CommandPaletteView &view = paletteView();
    QSignalSpy prepared(&model, &CommandPaletteModel::prepareOpening);
    advance(CommandPaletteModel::kPrepareDelay * 2);
    EXPECT_EQ(prepared.count(), 0) << "not before the index's first build";
    EXPECT_TRUE(view.rows().isEmpty());

    indexed(u"2025-0002"_s, u"Setterfield"_s);
    indexed(u"2025-0003"_s, u"Setter"_s);
    // The delay runs from the last change. One millisecond short of it nothing has been prepared,
    // and the two matters indexed one after the other lead to a single preparation.
    advance(CommandPaletteModel::kPrepareDelay - std::chrono::milliseconds(1));
    EXPECT_EQ(prepared.count(), 0);
    advance(std::chrono::milliseconds(1));
    EXPECT_EQ(prepared.count(), 1);
    // Each round starts from the rows made after the close before it. The first round follows the
    // preparation above, the later ones a close with an empty query and a close with "sett".
    for (const QString &closedWith : {QString(), u"sett"_s, u"zzz"_s}) {
        const QList<QAbstractButton *> ahead = view.rows();
        ASSERT_EQ(ahead.size(), 2 + kActionsWithoutLeads.size());
        EXPECT_FALSE(view.isOpen());
        for (const QAbstractButton *row : ahead)
            EXPECT_FALSE(row->isVisible());

        request();
        ASSERT_TRUE(view.isOpen());
        // Compares widget pointers, so rows made again with the same text would fail.
        EXPECT_EQ(view.rows(), ahead);
        EXPECT_EQ(view.queryField()->text(), QString());
        EXPECT_EQ(view.headers(), (QStringList{u"MATTERS"_s, u"ACTIONS"_s}));
        // Ten rows and two headers are more than the list may show, so its height stands at the
        // limit.
        EXPECT_EQ(view.list()->height(), DesignTokens::size(SizeToken::paletteRow) * CommandPaletteView::kVisibleRows);
        const qsizetype before = prepared.count();
        advance(CommandPaletteModel::kPrepareDelay * 2);
        EXPECT_EQ(prepared.count(), before) << "nothing is made ahead while it is open";

        model.setQuery(closedWith);
        settle();
        model.close();
        settle();
        advance(CommandPaletteModel::kPrepareDelay);
        // Closing starts the quiet moment anew, and exactly one preparation follows it.
        EXPECT_EQ(prepared.count(), before + 1) << "closed with \"" << closedWith.toStdString() << "\"";
    }
}

// What the first opening offers is known before its rows are made ahead: the New Lead row too,
// which an opening asks for, so the opening shows the rows made ahead and makes none.
TEST_F(CommandPaletteTest, TheRowsMadeAheadHoldTheNewLeadRowWhenItIsOffered)
{
    start();
    indexed(u"2025-0002"_s, u"Setterfield"_s);
    CommandPaletteModel &model = palette(true);
    CommandPaletteView &view = paletteView();
    QSignalSpy prepared(&model, &CommandPaletteModel::prepareOpening);
    // Nobody has opened the palette yet, so the model has to ask about new leads by itself during
    // this first delay.
    advance(CommandPaletteModel::kPrepareDelay);
    EXPECT_TRUE(ids(model.openingResults()).contains(u"new_pnm"_s)) << "asked while it is closed";
    // A second delay gives the view time to make its rows with the answer already known.
    advance(CommandPaletteModel::kPrepareDelay);
    const qsizetype before = prepared.count();
    // One matter, the eight usual actions and New Lead.
    ASSERT_EQ(view.rows().size(), 1 + kActionsWithoutLeads.size() + 1);
    const QList<QAbstractButton *> ahead = view.rows();

    request();
    ASSERT_TRUE(view.isOpen());
    EXPECT_EQ(view.rows(), ahead) << "the opening makes no row";
    EXPECT_EQ(ids(model.results()), ids(model.openingResults()));
    advance(CommandPaletteModel::kPrepareDelay * 2);
    EXPECT_EQ(view.rows(), ahead);
    EXPECT_EQ(prepared.count(), before);
}

// The next opening's rows are made ahead a few a turn and laid out in the list only once all are
// made: an opening, whether the making is done or not, shows what an opening that made every row
// itself shows, makes only the rows still missing and leaves no row widget behind.
TEST_F(CommandPaletteTest, RowsMadeAheadStepByStepShowAsRowsMadeByTheOpening)
{
    start();
    // Numbers are padded to four digits, from 2025-0001 to 2025-0012, which gives enough matters
    // to fill the result limit.
    for (int number = 1; number <= 12; ++number)
        indexed(u"2025-%1"_s.arg(number, 4, 10, QLatin1Char('0')), u"Client %1"_s.arg(number));
    // Activity on a number from the middle lifts it to the top, so the comparison also covers an
    // order that differs from the index.
    recents->setRecentMatters({recent(u"2025-0007"_s, clock.now().addDays(-1))});
    palette();
    paletteView();
    // This opening makes every row itself and is the standard both rounds below are held to.
    request(); // before the quiet moment: nothing was made ahead
    const Shown byTheOpening = shown(*m_view);
    ASSERT_EQ(byTheOpening.rows.size(), CommandPaletteModel::kResultLimit + kActionsWithoutLeads.size());
    EXPECT_EQ(byTheOpening.rows.first(), u"2025-0007 Client 7"_s);
    closeAndForget();

    // Each round begins without a model or a view, so no row widget from an earlier round can be
    // used again.
    for (const bool openedMidway : {false, true}) {
        SCOPED_TRACE(openedMidway ? "opened mid-way" : "opened once all are made");
        CommandPaletteModel &model = palette();
        CommandPaletteView &view = paletteView();
        QList<QAbstractButton *> madeAhead;
        if (openedMidway) {
            // Emitting the signal starts the making at once, without the quiet moment, and
            // settling lets only part of it happen.
            emit model.prepareOpening();
            settle();
            madeAhead = rowWidgets(view);
            EXPECT_FALSE(madeAhead.isEmpty());
            // If all rows were made in a single turn, this round would no longer test an opening
            // in the middle of the making.
            EXPECT_LT(madeAhead.size(), byTheOpening.rows.size());
            EXPECT_TRUE(view.rows().isEmpty()) << "no list is laid out with some of its rows";
            // Asked relative to the panel, because the panel is hidden now and plain isVisible()
            // would be false in any case.
            for (const QAbstractButton *row : madeAhead)
                EXPECT_FALSE(row->isVisibleTo(view.panel()));
        } else {
            advance(CommandPaletteModel::kPrepareDelay);
            madeAhead = view.rows();
            EXPECT_EQ(madeAhead.size(), byTheOpening.rows.size());
        }

        request();
        ASSERT_TRUE(view.isOpen());
        // The rows, their places and the picture must match whichever way the widgets came about.
        expectSame(shown(view), byTheOpening);
        for (QAbstractButton *row : madeAhead)
            EXPECT_TRUE(view.rows().contains(row)) << "a row made ahead is made again";
        const QList<QAbstractButton *> rows = view.rows();
        advance(CommandPaletteModel::kPrepareDelay * 2); // the making that was due does nothing now
        EXPECT_EQ(view.rows(), rows);
        // As many widgets as rows means that nothing made ahead was left over or made twice.
        EXPECT_EQ(rowWidgets(view).size(), rows.size());
        closeAndForget();
    }
}

// A change to what the palette offers while its rows are made ahead: the making stops and starts
// over after the quiet moment, and a row made for what a matter showed before is not shown.
TEST_F(CommandPaletteTest, RowsMadeAheadFollowAChangeDuringTheMaking)
{
    start();
    for (int number = 1; number <= 12; ++number)
        indexed(u"2025-%1"_s.arg(number, 4, 10, QLatin1Char('0')), u"Client %1"_s.arg(number));
    CommandPaletteModel &model = palette();
    CommandPaletteView &view = paletteView();
    // Starts the making and leaves it unfinished, so the change below arrives in the middle of it.
    emit model.prepareOpening();
    settle();
    ASSERT_FALSE(rowWidgets(view).isEmpty());

    // The first row's matter, its entry now last in the index, kept first by its activity.
    indexed(u"2025-0001"_s, u"Renamed"_s);
    // Without this activity the renamed matter would sink to the end of the index order, and the
    // first row would no longer show whether the old name was dropped.
    recents->setRecentMatters({recent(u"2025-0001"_s, clock.now())});
    // The change starts a new quiet moment, after which the whole list is made in one go of
    // waiting.
    advance(CommandPaletteModel::kPrepareDelay);
    const QList<QAbstractButton *> ahead = view.rows();
    ASSERT_EQ(ahead.size(), CommandPaletteModel::kResultLimit + kActionsWithoutLeads.size());
    EXPECT_EQ(ahead.first()->accessibleName(), u"2025-0001 Renamed"_s);
    // Finding the new row first is not enough: the widget with the old name could still sit hidden
    // in the list, so the widgets themselves are counted.
    EXPECT_EQ(rowWidgets(view).size(), ahead.size()) << "the row made for the old name is gone";

    request();
    EXPECT_EQ(view.rows(), ahead);
    EXPECT_EQ(view.rows().first()->accessibleName(), u"2025-0001 Renamed"_s);
}

// The palette draws over the window without drawing the window under its panel again: what the
// window shows must still be what its widgets draw, as the list grows, empties and fills again,
// and away from the panel and its shadow the window shows as it does without the palette.
TEST_F(CommandPaletteTest, TheWindowShowsWhatItsWidgetsDrawWhileTheRowsChange)
{
    start();
    for (int number = 1; number <= 12; ++number)
        indexed(u"2025-%1"_s.arg(number, 4, 10, QLatin1Char('0')), u"SMITH Client %1"_s.arg(number));
    CommandPaletteModel &model = palette();
    CommandPaletteView &view = paletteView();
    settle();
    // Takes what the screen holds at this moment, whereas window->grab() below has the widgets
    // draw themselves again. A spot that was not refreshed shows as a difference between the two.
    // Both are converted to one format, since images of different formats do not compare equal.
    // The name hides the fixture's shown() within this test.
    const auto shown = [this] {
        return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage closed = shown();
    request();
    // The queries change the number of rows in both directions, so the panel grows and shrinks
    // between pictures and uncovers parts of the window it had covered.
    for (const QString &query : {u"smith"_s, u"smithx"_s, u"smi"_s, QString(), u"client 1"_s}) {
        model.setQuery(query);
        settle();
        const QImage open = shown();
        EXPECT_TRUE(open == window->grab().toImage().convertToFormat(QImage::Format_RGB32))
            << "query \"" << query.toStdString() << "\" with " << view.rows().size() << " rows";
        // The panel in window coordinates, widened by 32 pixels at the top and sides and 48 at the
        // bottom to take in its shadow. It is worked out for each query because the panel's height
        // follows its rows.
        const QRect reach =
            QRect(view.panel()->mapTo(window.get(), QPoint(0, 0)), view.panel()->size()).adjusted(-32, -32, 32, 48);
        // Counts differing pixels outside that area. Image pixels are matched to widget
        // coordinates one to one, which holds at a device pixel ratio of 1.
        int changed = 0;
        for (int y = 0; y < open.height(); ++y) {
            for (int x = 0; x < open.width(); ++x)
                changed += !reach.contains(x, y) && open.pixel(x, y) != closed.pixel(x, y) ? 1 : 0;
        }
        EXPECT_EQ(changed, 0) << "query \"" << query.toStdString() << "\": pixels changed away from the panel";
    }
    // The picture taken before the opening serves again here, so closing has to restore the
    // covered area too.
    model.close();
    settle();
    EXPECT_TRUE(shown() == closed) << "nothing of the palette stays once it closes";
}

// The layer stays over the window: closed, a click goes to the widget under it; open, a click beside
// the panel closes the palette. Opening and closing draw again only where the panel and its shadow
// fall, never the rest of the window.
TEST_F(CommandPaletteTest, OpeningAndClosingDrawOnlyWhereThePanelFalls)
{
    start();
    indexed(u"2025-0002"_s, u"Setterfield"_s);
    CommandPaletteModel &model = palette();
    // A widget of the window far below the panel, counting what it is asked to draw.
    struct Counted final : QWidget
    {
        using QWidget::QWidget;
        int paints = 0;
        int presses = 0;

    protected:
        void paintEvent(QPaintEvent *) override { ++paints; }
        void mousePressEvent(QMouseEvent *) override { ++presses; }
    };
    // Made before the view, because a later sibling lies on top and the palette's layer has to
    // cover this widget. The window owns it, so the test does not delete it.
    auto *below = new Counted(window.get());
    below->setGeometry(QRect(QPoint(0, window->height() - 60), QSize(60, 60)));
    below->show();
    CommandPaletteView &view = paletteView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
    const QPoint inside = below->rect().center();
    // Asks the window which widget lies at this point; the layer must not be the answer while the
    // palette is closed.
    ASSERT_EQ(window->childAt(below->mapTo(window.get(), inside)), below) << "closed, clicks go through";
    QTest::mouseClick(below, Qt::LeftButton, {}, inside);
    EXPECT_EQ(below->presses, 1);

    // Reset only after the window has been exposed and settled, so the first drawing of the window
    // does not count. Three rounds then have to add nothing.
    below->paints = 0;
    for (int round = 0; round < 3; ++round) {
        request();
        ASSERT_TRUE(view.isOpen());
        EXPECT_EQ(window->childAt(below->mapTo(window.get(), inside)), &view) << "open, the layer takes clicks";
        // The click goes to the layer at the very place of the widget below, translated from the
        // widget to the window and on to the layer.
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.mapFrom(window.get(), below->mapTo(window.get(), inside)));
        EXPECT_FALSE(model.isOpen()) << "a click beside the panel closes it";
        settle();
        EXPECT_FALSE(view.isOpen());
    }
    EXPECT_EQ(below->paints, 0) << "the window away from the panel is not drawn again";
}

TEST_F(CommandPaletteTest, WithNothingToOfferOnlyTheSearchRowShows)
{
    start();
    router().present(Sheet::onboarding()); // every action disabled
    CommandPaletteModel &model = palette();
    CommandPaletteView &view = paletteView();
    // Opened directly on the model, since a request from the router does not open the palette over
    // a start-up sheet.
    model.open();
    settle();
    EXPECT_TRUE(view.rows().isEmpty());
    // The "No matches" message answers a query. With nothing typed there is nothing to report, so
    // the list and its divider are hidden as well.
    EXPECT_EQ(view.message(), QString());
    EXPECT_FALSE(view.list()->isVisibleTo(&view));
    EXPECT_FALSE(view.panel()->findChild<QWidget *>(u"palette.divider"_s)->isVisibleTo(&view));
}

TEST_F(CommandPaletteTest, ControlReturnOpensTheMattersOwnWindowAndAClickTheMainOne)
{
    start();
    const MatterSearchResult nguyen = indexed(u"2025-0001"_s, u"Nguyen"_s);
    CommandPaletteModel &model = palette();
    CommandPaletteView &view = paletteView();
    model.open();
    // The keys go to the field itself, so this also covers the way from typing to the model's
    // query.
    QTest::keyClicks(view.queryField(), u"nguyen"_s);
    QTest::keyClick(view.queryField(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(openedWindows, QStringList{u"2025-0001"_s});
    EXPECT_FALSE(model.isOpen());
    // The main window's workspace stays empty, which shows that the matter opened in its own
    // window instead of in both.
    EXPECT_FALSE(router().workspace().has_value());

    model.open();
    QTest::keyClicks(view.queryField(), u"nguyen"_s);
    ASSERT_EQ(view.rows().size(), 1);
    // Ctrl is held on purpose: it changes what Return does but not what a click does.
    QTest::mouseClick(view.rows().constFirst(), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_TRUE(router().workspace().has_value()) << "a click opens in the main window, Ctrl or not";
    EXPECT_EQ(router().workspace()->folder, nguyen.folderURL);
    EXPECT_EQ(openedWindows.size(), 1);
}

TEST_F(CommandPaletteTest, TheHooksOpenThePaletteAndRunItsFirstRow)
{
    start();
    home(); // registers palette.open on the detail column
    // Bound to the palette model of the home content and not to one from palette(). The overlay is
    // local, so it is gone before the fixture takes the window down.
    auto overlay = std::make_unique<CommandPaletteView>(content->palette(), screens->context(), window.get());
    ASSERT_TRUE(invoke(u"palette.open"_s));
    EXPECT_TRUE(content->palette().isOpen());
    // Unlike a request from the menu, which toggles, the hook may be called again without closing
    // the palette.
    ASSERT_TRUE(invoke(u"palette.open"_s));
    EXPECT_TRUE(content->palette().isOpen()) << "it never closes";
    ASSERT_TRUE(type(u"palette.query"_s, u"go to ma"_s));
    ASSERT_TRUE(invoke(u"palette.first_result"_s));
    EXPECT_FALSE(content->palette().isOpen());
    // Running the row leaves a navigation request behind. With home() in place it is acted on once
    // events have run, and the destination changes.
    settle();
    EXPECT_EQ(router().destination(), SidebarDestination::matters);
}

} // namespace
