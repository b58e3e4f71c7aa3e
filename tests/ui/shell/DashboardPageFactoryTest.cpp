/*
 * Checks that the dashboard page can be built ahead of need, a part per call, and then handed to
 * the home view. buildAhead() makes the next part and returns false when there is none to make,
 * while install() finishes whatever is missing and puts the page on the home. The tests watch this
 * from outside: they find the unfinished page among the application's top-level widgets, count its
 * filled slots and compare its widgets with those of a page made at once. The fixture supplies the
 * services, state and window, and stands in for AppWindows itself.
 */
#include "../../app/ShellFixture.h"
#include "FakeDialogService.h"

#include "app/LiveAppStateServices.h"
#include "app/screens/DashboardPageFactory.h"
#include "appmodel/AppRouter.h"
#include "appmodel/AppState.h"
#include "appmodel/AppWindows.h"
#include "appmodel/OpenMatterWindowsRegistry.h"
#include "appmodel/VelloxIntentInbox.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "leads/HomeLeadServices.h"
#include "matters/MatterManager.h"
#include "platform/UrlOpener.h"
#include "ui/design/MotionPreference.h"
#include "ui/home/ContentView.h"
#include "ui/home/DashboardPage.h"
#include "ui/home/HomeSearchBlock.h"
#include "ui/screen/WindowScreenContext.h"
#include "ui/shell/HomeLeadSheets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The main window's dashboard factory over the application's services in this test's folders, on a
// home view in a window of its own.
class DashboardPageFactoryTest
    : public ShellFixture
    , public AppWindows
{
protected:
    // The order follows the references: the state is built on stateServices, the home view on the
    // state and the screen context, and the lead objects on the home and the window. The base goes
    // first because it provides the services used throughout.
    void SetUp() override
    {
        ShellFixture::SetUp();
        stateServices = std::make_unique<LiveAppStateServices>(*services);
        state = std::make_unique<AppState>(AppState::Services{.services = *stateServices,
                                                              .inbox = inbox,
                                                              .windows = matterWindows,
                                                              .appWindows = *this,
                                                              .dialogs = dialogs,
                                                              .clock = clock});
        screens = std::make_unique<WindowScreenContext>(
            WindowScreenContext::Shared{.controls = controls, .motion = motion, .clock = clock, .urlOpener = opener});
        window = std::make_unique<QMainWindow>();
        screens->attach(window.get());
        home = new ContentView(ContentView::Services{.state = *state,
                                                     .windows = *this,
                                                     .defaults = services->userDefaults(),
                                                     .matterSearch = services->matterSearch(),
                                                     .revealer = services->matters().folderRevealer(),
                                                     .recents = services->recentMatters()},
                               screens->context());
        // From here the window owns the home view, so the plain pointer is not deleted in
        // TearDown.
        window->setCentralWidget(home);
        const HomeLeadServices::Notion notion{.transport = services->notionTransport(),
                                              .schemaCache = services->notionSchemaCache(),
                                              .configuration = services->configuration()};
        leadsTile = HomeLeadServices::makeOpenLeadsTileViewModel(notion, clock, home);
        // The callbacks stay empty because no test here opens a lead sheet; the factory only needs
        // the object to refer to.
        leadSheets = new HomeLeadSheets(HomeLeadSheets::Services{.configuration = services->configuration(),
                                                                 .clock = clock,
                                                                 .makeClient = {},
                                                                 .refreshTile = {},
                                                                 .inspector = {},
                                                                 .screens = screens->context()},
                                        window.get());
    }
    // The window goes first and takes the home view with it, while the state and screen context
    // that the home was given still exist. The rest follows from user to used, ending with the
    // base and its services.
    void TearDown() override
    {
        window.reset();
        screens.reset();
        state.reset();
        stateServices.reset();
        ShellFixture::TearDown();
    }

    // Requests to open, place or activate windows do nothing, and the main window is reported as
    // open, so the application state can run without bringing up windows of its own.
    void openMainWindow() override { }
    void openMatterWindow(const QString &) override { }
    void activateApplication() override { }
    bool mainWindowIsOpen() const override { return true; }
    void placeMainWindow() override { }

    // Each call gives a fresh factory over the same home, with nothing made yet. A caller may
    // delete it early, as wholePage() does.
    DashboardPageFactory *makeFactory()
    {
        return new DashboardPageFactory(*home,
                                        DashboardPageFactory::Services{.services = *services,
                                                                       .state = *state,
                                                                       .screens = screens->context(),
                                                                       .openSettings = {},
                                                                       .leadsTile = *leadsTile,
                                                                       .leadSheets = *leadSheets,
                                                                       .unitTestHost = true});
    }

    // The page being made ahead: a window of its own, never shown, until it is given.
    static DashboardPage *pageMadeAhead()
    {
        // This works because an unfinished page has no parent. Once install() has given it to the
        // home it is no longer top-level and the search returns null. Only the first match is
        // returned, so no other parentless page may be alive when a test calls this.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *page = qobject_cast<DashboardPage *>(widget))
                return page;
        }
        return nullptr;
    }

    // What a page is made of: each widget's class and name, in the order they were made.
    static QStringList makeUp(const QWidget &page)
    {
        QStringList widgets;
        // The search covers all descendants but not the page itself. An unnamed plain widget is
        // listed as "QWidget:", so two lists are equal only if classes, names and order all agree.
        for (const QWidget *widget : page.findChildren<QWidget *>())
            widgets.append(QLatin1String(widget->metaObject()->className()) + QLatin1Char(':') + widget->objectName());
        return widgets;
    }

    // The makings of a page made at once, as a later first visit makes it, with what its search makes
    // ahead of its first results.
    QStringList wholePage()
    {
        // The page is declared after its factory and so is destroyed before it. Both are gone when
        // the function returns, which keeps this page from being mistaken for the one made ahead.
        std::unique_ptr<DashboardPageFactory> factory(makeFactory());
        std::unique_ptr<QWidget> page(factory->build(nullptr));
        // The loop has no body: each call makes one more piece of the search until it returns
        // false. Without it the list would lack widgets that a page made ahead part by part
        // already has.
        while (qobject_cast<DashboardPage *>(page.get())->searchBlock()->makeAhead()) { }
        return makeUp(*page);
    }

    // Counts the slots whose holder has at least one widget below it. A slot with several cards
    // still counts once, so the result runs from 0 to the number of slots.
    static int filledSlots(const DashboardPage &page)
    {
        int filled = 0;
        for (const DashboardPage::Slot slot : DashboardPage::kSlots)
            filled += page.slotHolder(slot)->findChildren<QWidget *>().isEmpty() ? 0 : 1;
        return filled;
    }

    VelloxIntentInbox inbox{*this};
    OpenMatterWindowsRegistry matterWindows;
    FakeDialogService dialogs;
    TestControlRegistry controls{false, clock};
    MotionPreference motion;
    // Declines every address, so nothing is opened outside the test.
    class : public UrlOpener
    {
    public:
        bool openUrl(const QUrl &) override { return false; }
    } opener;
    std::unique_ptr<LiveAppStateServices> stateServices;
    std::unique_ptr<AppState> state;
    std::unique_ptr<WindowScreenContext> screens;
    std::unique_ptr<QMainWindow> window;
    ContentView *home = nullptr;
    OpenLeadsTileViewModel *leadsTile = nullptr;
    HomeLeadSheets *leadSheets = nullptr;
};

TEST_F(DashboardPageFactoryTest, APageMadeAheadTakesAPartACallAndIsTheWholePageTheHomeShows)
{
    // Taken before the factory under test starts, so that its temporary page is gone by the time
    // pageMadeAhead() looks.
    const QStringList whole = wholePage();
    DashboardPageFactory *factory = makeFactory();

    // The page with its banners and search first, then the cards of a slot a part, top to bottom.
    ASSERT_TRUE(factory->buildAhead());
    DashboardPage *page = pageMadeAhead();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(filledSlots(*page), 0);
    // The slot is empty before the call and filled after it, and the total rises by exactly one:
    // for slot 0 from 0 to 1, for slot 1 from 1 to 2. Together these show that a call fills one
    // slot and that the slots are filled in order.
    for (size_t slot = 0; slot < DashboardPage::kSlots.size(); ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_TRUE(page->slotHolder(DashboardPage::kSlots[slot])->findChildren<QWidget *>().isEmpty());
        EXPECT_TRUE(factory->buildAhead());
        EXPECT_EQ(filledSlots(*page), int(slot) + 1);
        EXPECT_FALSE(page->slotHolder(DashboardPage::kSlots[slot])->findChildren<QWidget *>().isEmpty());
        // Meanwhile the home shows what it showed before.
        EXPECT_NE(home->page(), page);
    }

    // Then the search's rows, hidden until they show results, and its symbols.
    int searchParts = 1;
    while (factory->buildAhead())
        ++searchParts;
    EXPECT_GE(searchParts, 2);
    EXPECT_TRUE(page->searchBlock()->rows().isEmpty());
    // The buttons are sought in the panel because rows() is still empty. isHidden() is the telling
    // question: the page is not on screen yet, so isVisible() would be false even for a row nobody
    // had hidden.
    for (QAbstractButton *row : page->searchBlock()->panel()->findChildren<QAbstractButton *>())
        EXPECT_TRUE(row->isHidden());

    factory->install();
    // The home gets the very page that was built ahead, now inside the test's window instead of
    // being a window itself.
    EXPECT_EQ(home->page(), page);
    EXPECT_FALSE(page->isWindow());
    EXPECT_EQ(page->window(), window.get());
    EXPECT_EQ(makeUp(*page), whole);
    EXPECT_FALSE(factory->buildAhead()); // nothing is made twice
    EXPECT_EQ(pageMadeAhead(), nullptr);

    // A widget counts as visible only when its ancestors are shown too, so the window has to be on
    // screen before the page and its slots are checked.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(page->isVisible());
    for (const DashboardPage::Slot slot : DashboardPage::kSlots)
        EXPECT_TRUE(page->slotHolder(slot)->isVisible());
}

TEST_F(DashboardPageFactoryTest, APageAskedForBeforeItsPartsAreDoneIsFinishedFirst)
{
    const QStringList whole = wholePage();
    DashboardPageFactory *factory = makeFactory();
    // Two calls make the page and its first slot only, leaving the other slots and the search
    // parts to install().
    ASSERT_TRUE(factory->buildAhead());
    ASSERT_TRUE(factory->buildAhead());
    const QPointer<DashboardPage> page = pageMadeAhead();

    factory->install();
    EXPECT_EQ(home->page(), page.data());
    // The reference list includes what the search makes ahead, so equality shows that install()
    // completed those parts as well as the slots.
    EXPECT_EQ(makeUp(*page), whole);
    EXPECT_EQ(filledSlots(*page), int(DashboardPage::kSlots.size()));
    EXPECT_FALSE(factory->buildAhead());
}

TEST_F(DashboardPageFactoryTest, NothingIsMadeAheadForAHomeShowingAnotherPageOrAfterAPageWasMade)
{
    // The destination is set before the factory is asked, since building ahead depends on the home
    // showing the dashboard.
    state->router().setDestination(SidebarDestination::matters);
    std::unique_ptr<DashboardPageFactory> elsewhere(makeFactory());
    EXPECT_FALSE(elsewhere->buildAhead());
    EXPECT_EQ(pageMadeAhead(), nullptr);
    elsewhere.reset();

    state->router().setDestination(SidebarDestination::dashboard);
    DashboardPageFactory *factory = makeFactory();
    factory->install(); // made at once
    ASSERT_NE(qobject_cast<DashboardPage *>(home->page()), nullptr);
    EXPECT_FALSE(factory->buildAhead());
    // The page exists but sits inside the home, so it is not among the top-level widgets.
    EXPECT_EQ(pageMadeAhead(), nullptr);
}

TEST_F(DashboardPageFactoryTest, APageMadeAheadAndNeverGivenGoesWithItsFactory)
{
    auto *factory = makeFactory();
    ASSERT_TRUE(factory->buildAhead());
    ASSERT_TRUE(factory->buildAhead());
    // A QPointer turns null when its object is deleted, which lets the last line ask about the
    // page after the factory has gone. Until install() the factory is the page's owner, as the
    // page has no parent to delete it.
    const QPointer<DashboardPage> page = pageMadeAhead();
    ASSERT_FALSE(page.isNull());
    delete factory;
    EXPECT_TRUE(page.isNull());
}

} // namespace
