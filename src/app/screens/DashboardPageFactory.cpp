#include "app/screens/DashboardPageFactory.h"

#include "address/WeatherService.h"
#include "app/services/AppServices.h"
#include "dashboard/CourtUpdateService.h"
#include "dashboard/DeadlineWatchService.h"
#include "dashboard/DocumentActivityService.h"
#include "dashboard/IndexedCardsRefresh.h"
#include "dashboard/LRSUpdateService.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "leads/OpenLeadsTileViewModel.h"
#include "matters/MatterManager.h"
#include "matters/MatterSearchService.h"
#include "notion/RecentNotionMattersService.h"
#include "records/Lead.h"
#include "reminders/MissedRemindersService.h"
#include "templates/TemplateManager.h"
#include "ui/home/ContentView.h"
#include "ui/home/DashboardCards.h"
#include "ui/home/DashboardPage.h"
#include "ui/home/HomeSearchBlock.h"
#include "ui/home/model/ApplicationActivation.h"
#include "ui/home/model/HomeWindowState.h"
#include "ui/home/model/InstitutionNotifications.h"
#include "ui/home/model/LeadsAvailability.h"
#include "ui/home/model/StatLineModel.h"
#include "ui/screen/ScreenContext.h"
#include "ui/shell/HomeLeadSheets.h"

#include <QGuiApplication>
#include <QTimer>

void DashboardPageFactory::install()
{
    m_home.setKeptPageFactory(
        SidebarDestination::dashboard, [this](QWidget *parent) { return build(parent); },
        [](QWidget *page) {
            if (auto *dashboard = qobject_cast<DashboardPage *>(page))
                dashboard->startAfresh();
        });
}

DashboardPageFactory::DashboardPageFactory(ContentView &home, const Services &services)
    : QObject(&home), m_home(home), m_services(services), m_activation(new ApplicationActivation(this)),
      m_taglines(StatLineModel::makePicker())
{
    AppServices &app = m_services.services;
    ConfigurationService &configuration = app.configuration();
    m_institutions = new InstitutionNotifications(
        InstitutionNotifications::Services{.mattersRoot = [&configuration] { return configuration.mattersRootPath(); },
                                           .clock = app.clock(),
                                           .index = &app.matterSearch()},
        this);
    // The refresh an activation starts runs on a turn of its own: the window system reports the
    // activation in the same pass as the window's paint (at launch, its first paint).
    connect(qApp, &QGuiApplication::applicationStateChanged, m_activation,
            [activation = m_activation](Qt::ApplicationState state) {
                QTimer::singleShot(kActivationDelay, Qt::PreciseTimer, activation,
                                   [activation, state] { activation->applicationStateChanged(state); });
            });
    // The dashboard's first showing leaves its institutions to the first index (see refresh()).
    MatterSearchService &search = app.matterSearch();
    connect(&search, &MatterSearchService::hasFinishedInitialIndexChanged, m_institutions,
            [&search, institutions = m_institutions] {
                if (search.hasFinishedInitialIndex())
                    (void)institutions->scan();
            });
}

DashboardPageFactory::~DashboardPageFactory()
{
    delete m_ahead.data(); // made ahead and never given
}

HomeRefresh &DashboardPageFactory::refresh()
{
    if (m_refresh)
        return *m_refresh;
    AppServices &app = m_services.services;
    DashboardServices &dashboard = app.dashboard();
    ConfigurationService &configuration = app.configuration();
    MatterSearchService &search = app.matterSearch();
    InstitutionNotifications *institutions = m_institutions;
    OpenLeadsTileViewModel *leadsTile = &m_services.leadsTile;
    RecentNotionMattersService &recent = *dashboard.recentNotionMatters;
    m_refresh = new HomeRefresh(
        HomeRefresh::Steps{
            .mattersRootUnreachable = [&search] { return search.mattersRootUnreachable(); },
            .rebuildIndex = [&search] { (void)search.buildIndex(); },
            // Both are made from the index, and its first build makes them: asked before it, they
            // would read every matter a second time.
            .refreshDeadlines =
                [&deadlines = *dashboard.deadlines, &search] {
                    if (search.hasFinishedInitialIndex())
                        (void)deadlines.refresh();
                },
            .deadlineCoalescer = dashboard.deadlines->scanCoalescer(),
            .fetchCourtUpdates = [&court = *dashboard.courtUpdates] { (void)court.fetchIfNeeded(); },
            .fetchLrsUpdates = [&lrs = *dashboard.lrsUpdates] { (void)lrs.fetchIfNeeded(); },
            .refreshDocumentActivity = [&activity = *dashboard.documentActivity] { (void)activity.refresh(); },
            .notionConfigured = [&configuration] { return configuration.isNotionConfigured(); },
            .refreshNotionMatters =
                [&recent] {
                    continueOnContext(&recent, recent.fetchIfNeeded(),
                                      [&recent] { (void)recent.fetchStaleIfNeeded(); });
                },
            .leadsAvailable = leadsAvailable(),
            .refreshLeads = [leadsTile] { (void)leadsTile->load(); },
            .scanInstitutions =
                [institutions, &search] {
                    if (search.hasFinishedInitialIndex())
                        (void)institutions->scan();
                },
            .institutionCoalescer = institutions->coalescer(),
            .showIndexedCards = [&cards = *dashboard.indexedCards](bool shown) { cards.setShown(shown); }},
        true, this);
    m_refresh->follow(*m_activation, app.notificationHub(), search);
    return *m_refresh;
}

std::function<QFuture<bool>()> DashboardPageFactory::leadsAvailable() const
{
    return [&app = m_services.services, unitTestHost = m_services.unitTestHost] {
        return LeadsAvailability::check(app.launchFlags(), unitTestHost, app.configuration(), app.keychain());
    };
}

bool DashboardPageFactory::buildAhead()
{
    if (!m_ahead) {
        if (m_built || m_home.state().destination() != SidebarDestination::dashboard)
            return false;
        m_built = true;
        m_ahead = makePage(nullptr);
        return true;
    }
    if (m_aheadCards < int(DashboardPage::kSlots.size())) {
        DashboardCards::fill(*m_ahead, DashboardPage::kSlots[size_t(m_aheadCards++)], cardServices(),
                             m_services.screens);
        return true;
    }
    return m_ahead->searchBlock()->makeAhead();
}

QWidget *DashboardPageFactory::build(QWidget *parent)
{
    if (m_ahead) {
        while (buildAhead()) { }
        DashboardPage *page = std::exchange(m_ahead, nullptr);
        page->setParent(parent);
        return page;
    }
    m_built = true;
    DashboardPage *page = makePage(parent);
    DashboardCards::fill(*page, cardServices(), m_services.screens);
    return page;
}

DashboardPage *DashboardPageFactory::makePage(QWidget *parent)
{
    AppServices &app = m_services.services;
    ConfigurationService &configuration = app.configuration();
    return new DashboardPage(
        DashboardPage::Services{
            .home = m_home.state(),
            .state = m_services.state,
            .search = app.matterSearch(),
            .python = app.pythonEnvironment(),
            .defaults = app.userDefaults(),
            .hub = app.notificationHub(),
            .institutions = *m_institutions,
            .refresh = refresh(),
            .openSettings = m_services.openSettings,
            .leadsAvailable = leadsAvailable(),
            .hasMattersRoot = [&configuration] { return configuration.mattersRootPath().has_value(); },
            .missedReminders = &app.missedReminders(),
            .templates = &app.templates()},
        m_services.screens, parent);
}

DashboardCards::Services DashboardPageFactory::cardServices()
{
    AppServices &app = m_services.services;
    DashboardServices &dashboard = app.dashboard();
    return DashboardCards::Services{
        .today = *dashboard.todayCard,
        .deadlines = *dashboard.deadlines,
        .court = *dashboard.courtUpdates,
        .landRegistry = *dashboard.lrsUpdates,
        .activity = *dashboard.documentActivity,
        .home = m_home.state(),
        .state = m_services.state,
        .activation = *m_activation,
        .clipboard = m_clipboard,
        .taglines = m_taglines,
        .weather = app.weather(),
        .displayName =
            [&defaults = app.userDefaults()] {
                return defaults.stringValue(UserDefaultKeys::userDisplayName.key()).value_or(QString());
            },
        .openSettings = [&home = m_home.state()] { home.actions().openSettings(); },
        .leadsTile = &m_services.leadsTile,
        .leadsActions =
            OpenLeadsTile::Actions{
                .seeAll = [&home = m_home.state()] { home.navigate(SidebarDestination::leads); },
                .openOrphans = [&sheets = m_services.leadSheets] { (void)sheets.presentFoldersWithoutLeads(); },
                .select = [&sheets = m_services.leadSheets](const Lead &lead) { (void)sheets.presentLead(lead); }},
        .newLead = [&home = m_home.state()] { home.actions().newLead(); },
        .recents = &app.recentMatters(),
        .search = &app.matterSearch(),
        .revealer = &app.matters().folderRevealer(),
        .registerRows = dashboard.recentNotionMatters.get(),
        .whatsNew = &app.whatsNew(),
        .briefings = &m_briefings};
}
