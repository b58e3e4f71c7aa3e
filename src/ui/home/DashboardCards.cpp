#include "ui/home/DashboardCards.h"

#include "app/state/AppState.h"
#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/home/DashboardFooter.h"
#include "ui/home/DashboardPage.h"
#include "ui/home/GreetingHeader.h"
#include "ui/home/KeyDatesStrip.h"
#include "ui/home/LeadsHintCard.h"
#include "ui/home/ProcessingTimesCard.h"
#include "ui/home/SignalsGrid.h"
#include "ui/home/model/ApplicationActivation.h"
#include "ui/home/model/GreetingModel.h"
#include "ui/home/model/HomeWindowState.h"
#include "ui/home/model/KeyDatesStripModel.h"
#include "ui/home/model/ProcessingTimesModel.h"
#include "ui/home/model/StatLineModel.h"
#include "ui/home/services/DeadlineWatchService.h"
#include "ui/screen/ScreenContext.h"

#include <QLabel>

namespace DashboardCards {

void fill(DashboardPage &page, const Services &services, const ScreenContext &screens)
{
    auto *greeting = new GreetingModel(GreetingModel::Services{.clock = screens.clock,
                                                               .displayName = services.displayName,
                                                               .weather = services.weather},
                                       &page);
    QObject::connect(&services.activation, &ApplicationActivation::becameActive, greeting, &GreetingModel::activated);
    auto *header = new GreetingHeader(*greeting);
    // The weather line can be read by automated runs once it shows.
    if (auto *weather = header->findChild<QLabel *>(QStringLiteral("weather")))
        TestRegisteredModifier::attach(weather, QStringLiteral("dashboard.greeting.weather"), TestControlKind::action,
                                       {}, &screens.controls);
    page.fill(DashboardPage::Slot::greeting, header);

    auto *keyDates = new KeyDatesStripModel(
        KeyDatesStripModel::Services{
            .clock = screens.clock,
            .clipboard = services.clipboard,
            .openMatter = [&state = services.state](const QString &number) { state.openMatter(number); },
            .refreshDeadlines = [&deadlines = services.deadlines] { (void)deadlines.refresh(); }},
        &page);
    keyDates->follow(services.today, services.deadlines);
    page.fill(DashboardPage::Slot::keyDates, new KeyDatesStrip(*keyDates, &screens.controls));

    auto *grid = new SignalsGrid(screens.motion);
    // The recent matters column stands empty until its card is built.
    auto *recentMatters = new QWidget(grid);
    recentMatters->setObjectName(QStringLiteral("dashboard.recentMatters"));
    recentMatters->hide();
    grid->setColumns(page.makeLeadsHintCard(grid), recentMatters);
    page.fill(DashboardPage::Slot::signalsGrid, grid);

    HomeWindowState &home = services.home;
    auto *processing = new ProcessingTimesModel(
        ProcessingTimesModel::Services{.clock = screens.clock,
                                       .urlOpener = screens.urlOpener,
                                       .expanded = home.processingTimesExpanded(),
                                       .storeExpanded = [&home](bool on) { home.setProcessingTimesExpanded(on); }},
        &page);
    processing->follow(services.court, services.landRegistry);
    page.fill(DashboardPage::Slot::processingTimes, new ProcessingTimesCard(*processing, &screens.controls));

    auto *statLine = new StatLineModel(services.taglines, &page);
    statLine->follow(services.activity);
    page.fill(DashboardPage::Slot::footer, new DashboardFooter(*statLine, screens.urlOpener, services.openSettings));
}

} // namespace DashboardCards
