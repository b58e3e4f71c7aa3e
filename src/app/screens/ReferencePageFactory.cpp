#include "app/screens/ReferencePageFactory.h"

#include "app/services/AppServices.h"
#include "dashboard/CourtUpdateService.h"
#include "dashboard/LRSUpdateService.h"
#include "estate/InvoiceScreedEditorViewModel.h"
#include "estate/InvoiceScreedStore.h"
#include "foundation/settings/ConfigurationService.h"
#include "matters/MatterManager.h"
#include "ui/estate/model/IntestacyDistributionViewModel.h"
#include "ui/estate/model/ProbateCostsViewModel.h"
#include "ui/estate/model/ReferenceToolState.h"
#include "ui/estate/reference/ReferenceView.h"
#include "ui/home/ContentView.h"
#include "ui/home/ProcessingTimesCard.h"
#include "ui/home/model/ProcessingTimesModel.h"
#include "ui/screen/ScreenContext.h"

#include <QVBoxLayout>

void ReferencePageFactory::install(ContentView &home, const Services &services)
{
    auto *factory = new ReferencePageFactory(home, services);
    home.setPageFactory(SidebarDestination::reference, [factory](QWidget *parent) { return factory->build(parent); });
}

ReferencePageFactory::ReferencePageFactory(ContentView &home, const Services &services)
    : QObject(&home), m_home(home), m_services(services)
{
    AppServices &app = m_services.services;
    const ScreenContext &screens = m_services.screens;
    m_tools = new ReferenceToolState(
        ReferenceToolState::Factories{
            .costs =
                [&app, &screens] {
                    return ProbateCostsViewModel::make({app.clock(), screens.dialogs, app.userDefaults()});
                },
            .intestacy =
                [&app, &screens] {
                    return std::make_unique<IntestacyDistributionViewModel>(IntestacyDistributionViewModel::Services{
                        app.clock(), screens.dialogs, app.userDefaults(), {}, app.intestacyDataRefresh()});
                },
            .screedEditor =
                [&app] {
                    return std::make_unique<InvoiceScreedEditorViewModel>(
                        InvoiceScreedEditorViewModel::Services{.hub = app.notificationHub(), .clock = app.clock()},
                        app.configuration().templatesRootPath(), InvoiceScreedStore::bundledDefaultPath());
                }},
        this);
}

QWidget *ReferencePageFactory::build(QWidget *parent)
{
    AppServices &app = m_services.services;
    DashboardServices &dashboard = app.dashboard();
    const ScreenContext &screens = m_services.screens;
    CourtUpdateService &court = *dashboard.courtUpdates;
    LRSUpdateService &landRegistry = *dashboard.lrsUpdates;
    return new ReferenceView(
        ReferenceView::Services{
            .tools = *m_tools,
            .clipboard = m_clipboard,
            .matterSearch = app.matterSearch(),
            .folders = app.matters().folderRevealer(),
            .processingTimes = [&screens, &court, &landRegistry](QWidget *pane) -> QWidget * {
                // Always open here: the figures are what the tool is for.
                auto *holder = new QWidget(pane);
                auto *model = new ProcessingTimesModel(
                    ProcessingTimesModel::Services{
                        .clock = screens.clock, .urlOpener = screens.urlOpener, .expanded = true, .storeExpanded = {}},
                    holder);
                model->follow(court, landRegistry);
                auto *card = new ProcessingTimesCard(*model, &screens.controls, holder);
                card->setCollapsible(false);
                auto *layout = new QVBoxLayout(holder);
                layout->setContentsMargins(QMargins());
                layout->addWidget(card);
                layout->addStretch(1);
                return holder;
            }},
        screens, parent);
}
