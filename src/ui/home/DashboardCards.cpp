/*
 * Builds the contents of a dashboard page slot by slot. For each slot it creates the widgets, and
 * where needed a model that belongs to the page, joins them to the services passed in, and hands
 * the finished widget to the page. State flows back through callbacks and signals that hold
 * references to the service objects rather than to the Services struct, so the struct may go once
 * filling is done while the objects behind it must outlive the page. Banner visibility is shared
 * through the page's HomeBanners, which the leads tile and the new lead button both follow.
 */
#include "ui/home/DashboardCards.h"

#include "appmodel/AppState.h"
#include "dashboard/DeadlineWatchService.h"
#include "foundation/testcontrol/TestControlKind.h"
#include "foundation/time/TrailingRefreshCoalescer.h"
#include "notion/NotionPageLink.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/home/DashboardFooter.h"
#include "ui/home/DashboardPage.h"
#include "ui/home/DashboardRecentColumn.h"
#include "ui/home/GreetingHeader.h"
#include "ui/home/HomeSearchBlock.h"
#include "ui/home/KeyDatesStrip.h"
#include "ui/home/LeadsHintCard.h"
#include "ui/home/ProcessingTimesCard.h"
#include "ui/home/SignalsGrid.h"
#include "ui/home/WhatsNewButton.h"
#include "ui/home/model/ApplicationActivation.h"
#include "ui/home/model/GreetingModel.h"
#include "ui/home/model/HomeBanners.h"
#include "ui/home/model/HomeRefresh.h"
#include "ui/home/model/HomeWindowState.h"
#include "ui/home/model/KeyDatesStripModel.h"
#include "ui/home/model/ProcessingTimesModel.h"
#include "ui/home/model/StatLineModel.h"
#include "ui/screen/ScreenContext.h"

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The hint, or the open leads tile once leads can be read.
QWidget *makeLeadsSlot(DashboardPage &page, const DashboardCards::Services &services, const ScreenContext &screens,
                       QWidget *parent)
{
    auto *slot = new QWidget(parent);
    slot->setObjectName(QStringLiteral("dashboard.leadsSlot"));
    auto *column = new QVBoxLayout(slot);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The hint card is added in every case, while the tile below it depends on a service. Without
    // that service the slot holds the hint alone.
    column->addWidget(page.makeLeadsHintCard(slot));
    if (services.leadsTile) {
        auto *tile =
            new OpenLeadsTile(*services.leadsTile, services.leadsActions, screens.clock, &screens.controls, slot);
        column->addWidget(tile);
        // The tile is the context object of the connection, so the connection ends when the tile
        // is destroyed and the captured pointer is never used after that.
        HomeBanners &banners = page.banners();
        QObject::connect(&banners, &HomeBanners::leadsTileShownChanged, tile,
                         [tile, &banners] { tile->setVisible(banners.leadsTileShown()); });
        // The signal reports changes only, so the present state has to be applied once by hand.
        // Without this the tile would keep its default visibility until the flag next changed.
        tile->setVisible(banners.leadsTileShown());
    }
    // The stretch takes up the spare height, which keeps the cards together at the top of the
    // slot.
    column->addStretch(1);
    return slot;
}

// The recent matters column, every action through the home window; an empty stand-in without its services.
QWidget *makeRecentColumn(const DashboardCards::Services &services, const ScreenContext &screens, QWidget *parent)
{
    if (!services.recents || !services.search || !services.revealer) {
        auto *empty = new QWidget(parent);
        empty->setObjectName(QStringLiteral("dashboard.recentMatters"));
        empty->hide();
        return empty;
    }
    // The callbacks outlive this call, so they capture these two references and not the services
    // or screens parameters.
    HomeWindowState &home = services.home;
    UrlOpener &urls = screens.urlOpener;
    return new DashboardRecentColumn(
        DashboardRecentColumn::Services{.recents = *services.recents,
                                        .search = *services.search,
                                        .clipboard = services.clipboard,
                                        .revealer = *services.revealer,
                                        .clock = screens.clock,
                                        .registerRows = services.registerRows,
                                        .controls = &screens.controls},
        DashboardRecentColumn::Callbacks{
            .openMatter = [&home](const RecentMatter &matter) { home.openMatterFolder(matter.folderPath); },
            .fileDropped = [&home](const RecentMatter &matter,
                                   const QStringList &files) { home.filesDropped(files, matter.folderPath); },
            .openInNewWindow = [&home](const RecentMatter &matter) { home.openMatterInOwnWindow(matter.matterNumber); },
            .openRegisterPage = [&urls](const QString &pageId) { (void)openNotionPage(urls, pageId); },
            .createMatter = [&home] { home.newMatter(); }},
        parent);
}

} // namespace

namespace DashboardCards {

// Click, keyboard shortcut and test control each run the same newLead callback. It must not be
// empty, since calling an empty std::function throws; fill checks this before it asks for the
// button. Each connection keeps its own copy of the callback, so the caller's may go afterwards.
QPushButton *newLeadButton(HomeBanners &banners, const std::function<void()> &newLead, const ScreenContext &screens,
                           QWidget *parent)
{
    QPushButton *button = plainSymbolButton(QStringLiteral("New Lead"), QStringLiteral("phone.badge.plus"),
                                            ColorToken::secondary, parent);
    button->setFont(DesignTokens::font(TypeToken::callout, button->font(), QFont::Medium));
    button->setToolTip(QStringLiteral("Log a new lead (Ctrl+Shift+P)"));
    button->setAccessibleDescription(
        QStringLiteral("Opens the new lead capture sheet. Keyboard shortcut Ctrl+Shift+P."));
    QObject::connect(button, &QPushButton::clicked, button, newLead);
    TestRegisteredModifier::attach(button, QStringLiteral("dashboard.new_pnm"), TestControlKind::button, newLead,
                                   &screens.controls);
    button->setAccessibleName(QStringLiteral("Log new lead"));
    // The shortcut is a child of the button and goes with it. With the window context it works
    // wherever the focus is in that window. A second enabled shortcut with the same keys there
    // would make the key press ambiguous, and Qt would then activate neither.
    auto *shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+P")), button);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, newLead);
    // Button and shortcut follow one flag, so the keys cannot open the sheet while the button is
    // hidden. For example, when newLeadShown() turns false, the button disappears and Ctrl+Shift+P
    // stops working in the same step.
    const auto follow = [button, shortcut, &banners] {
        button->setVisible(banners.newLeadShown());
        shortcut->setEnabled(banners.newLeadShown());
    };
    QObject::connect(&banners, &HomeBanners::newLeadShownChanged, button, follow);
    // Sets the starting state, because the signal only tells of later changes.
    follow();
    return button;
}

// Fills one slot. Call it once for each slot of a page: a second call would add another set of
// models under the page, still connected to the services, and for the signals grid another new
// lead button. The switch has no default, so a compiler that checks enum switches can point out a
// slot that was left out.
void fill(DashboardPage &page, DashboardPage::Slot slot, const Services &services, const ScreenContext &screens)
{
    switch (slot) {
    case DashboardPage::Slot::greeting: {
        auto *greeting = new GreetingModel(GreetingModel::Services{.clock = screens.clock,
                                                                   .displayName = services.displayName,
                                                                   .weather = services.weather},
                                           &page);
        QObject::connect(&services.activation, &ApplicationActivation::becameActive, greeting,
                         &GreetingModel::activated);
        // The header starts without a parent and gets one when it is added to the row's layout
        // below.
        auto *header = new GreetingHeader(*greeting);
        // The weather line can be read by automated runs once it shows.
        if (auto *weather = header->findChild<QLabel *>(QStringLiteral("weather")))
            TestRegisteredModifier::attach(weather, QStringLiteral("dashboard.greeting.weather"),
                                           TestControlKind::action, {}, &screens.controls);
        // The greeting row: the greeting, a flexible space, then the What's New button.
        auto *greetingRow = new QWidget;
        greetingRow->setObjectName(QStringLiteral("dashboard.greeting_row"));
        auto *row = new QHBoxLayout(greetingRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        // The header has stretch 1 and the button 0, so the header takes all the spare width and
        // pushes the button to the far end. Only the vertical alignment is given, which lets the
        // header still fill its width.
        row->addWidget(header, 1, Qt::AlignTop);
        if (services.whatsNew)
            row->addWidget(new WhatsNewButton(*services.whatsNew, screens.motion, &screens.controls, greetingRow), 0,
                           Qt::AlignTop);
        page.fill(slot, greetingRow);
        return;
    }
    case DashboardPage::Slot::keyDates: {
        auto *keyDates = new KeyDatesStripModel(
            KeyDatesStripModel::Services{
                .clock = screens.clock,
                .clipboard = services.clipboard,
                .openMatter = [&state = services.state](const QString &number) { state.openMatter(number); },
                // The page's own refresh scans at once when it first comes on screen and after a
                // change; the strip coming on screen only asks within the scans' interval.
                .refreshDeadlines =
                    [&deadlines = services.deadlines] {
                        // The scan is handed to the coalescer as a callback instead of being run
                        // here, so showing the strip repeatedly does not by itself start a scan
                        // each time.
                        deadlines.scanCoalescer().request(HomeRefresh::kScanInterval,
                                                          [&deadlines] { (void)deadlines.refresh(); });
                    },
                .briefings = services.briefings},
            &page);
        keyDates->follow(services.today, services.deadlines);
        page.fill(slot, new KeyDatesStrip(*keyDates, &screens.controls));
        // A return to the kept page shows the key dates collapsed, as a new page would.
        QObject::connect(&page, &DashboardPage::startedAfresh, keyDates, &KeyDatesStripModel::collapseColumns);
        return;
    }
    case DashboardPage::Slot::signalsGrid: {
        auto *grid = new SignalsGrid(screens.motion);
        // C++ does not fix the order in which these two arguments are built, so neither helper may
        // rely on the other having run.
        grid->setColumns(makeLeadsSlot(page, services, screens, grid), makeRecentColumn(services, screens, grid));
        // An empty callback means neither button nor shortcut. The button sits in the search block
        // and not in the grid, so the page's search block must exist before this slot is filled.
        if (services.newLead)
            page.searchBlock()->addToRow(newLeadButton(page.banners(), services.newLead, screens, page.searchBlock()));
        page.fill(slot, grid);
        return;
    }
    case DashboardPage::Slot::processingTimes: {
        HomeWindowState &home = services.home;
        // The expanded state is read once from the window state when the model is made, and the
        // model passes changes back through storeExpanded. The window state therefore holds the
        // value, not the page.
        auto *processing = new ProcessingTimesModel(
            ProcessingTimesModel::Services{.clock = screens.clock,
                                           .urlOpener = screens.urlOpener,
                                           .expanded = home.processingTimesExpanded(),
                                           .storeExpanded = [&home](bool on) { home.setProcessingTimesExpanded(on); }},
            &page);
        processing->follow(services.court, services.landRegistry);
        page.fill(slot, new ProcessingTimesCard(*processing, &screens.controls));
        return;
    }
    case DashboardPage::Slot::footer: {
        // The model belongs to the page, while the footer widget only refers to it.
        auto *statLine = new StatLineModel(services.taglines, &page);
        statLine->follow(services.activity);
        page.fill(slot, new DashboardFooter(*statLine, screens.urlOpener, services.openSettings, &screens.controls));
        // A return to the kept page shows a new tagline, as a new page would.
        QObject::connect(&page, &DashboardPage::startedAfresh, statLine, &StatLineModel::forgetTagline);
        return;
    }
    }
}

// Fills a whole page by running the single-slot overload over kSlots, in that order. A slot
// missing from kSlots stays unfilled even if the switch above has a case for it.
void fill(DashboardPage &page, const Services &services, const ScreenContext &screens)
{
    for (const DashboardPage::Slot slot : DashboardPage::kSlots)
        fill(page, slot, services, screens);
}

} // namespace DashboardCards
