#include "app/AppRoot.h"

#include "app/TestControlPruner.h"
#include "app/TestControlServer.h"
#include "app/services/NotionLaunchCheck.h"
#include "app/state/AppRouter.h"
#include "app/state/AppWindows.h"
#include "app/state/SidebarDestination.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QUrl>
#include <QUuid>

#include <optional>

AppServices::Setup AppRoot::servicesSetup(const Options &options)
{
    AppServices::Setup setup = options.services;
    setup.arguments = options.arguments;
    setup.unitTestHost = options.unitTestHost;
    return setup;
}

AppRoot::AppRoot(Options options, AppWindows &windows, DialogService &dialogs, Clock &clock, NotificationHub &hub,
                 QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_clock(clock), m_services(servicesSetup(m_options), clock, hub),
      m_testControls(TestServerLaunchFlags(m_options.arguments).testServerEnabled(), clock), m_inbox(windows),
      m_stateServices(m_services, LiveAppStateServices::Seams{.dashboard = &m_services.dashboard()}),
      m_state(m_stateServices, m_inbox, m_openMatterWindows, windows, dialogs, clock),
      m_startupStatus(m_state.router()), m_menus(m_services.recentMatters(), hub),
      m_entries(
          ExternalEntryPoints::Actions{
              .openMatter =
                  [inbox = &m_inbox](const QString &number) { inbox->enqueue(VelloxIntentRoute::openMatter(number)); },
              .presentNewMatter =
                  [state = &m_state](const QString &folder) { state->presentNewMatter(folder, std::nullopt); },
              .generateDocuments = [state = &m_state](const QString &folder) { state->generateDocuments(folder); },
              .activate = [windows = &windows] { windows->activateApplication(); }},
          clock),
      m_monitor(clock),
      m_delegate(m_services, m_entries, m_monitor,
                 AppDelegate::Options{.noNotifications = TestServerLaunchFlags(m_options.arguments).noNotifications(),
                                      .unitTestHost = m_options.unitTestHost,
                                      .placeMainWindow = [windows = &windows] { windows->placeMainWindow(); }})
{
    connectMenus();
}

AppRoot::~AppRoot() = default;

void AppRoot::connectMenus()
{
    AppState *state = &m_state;
    AppRouter *router = &m_state.router();
    MenuCommandModel *menus = &m_menus;
    connect(menus, &MenuCommandModel::newMatterRequested, state,
            [state] { state->presentNewMatter(std::nullopt, std::nullopt); });
    connect(menus, &MenuCommandModel::newDocumentRequested, state, [state] { state->generateDocuments(std::nullopt); });
    connect(menus, &MenuCommandModel::testTemplatesRequested, router,
            [router] { router->present(AppRouter::Sheet::templateTest()); });
    connect(menus, &MenuCommandModel::openMatterFolderRequested, state,
            [state](const std::optional<QString> &folder) { state->openMatterFolder(folder); });
    connect(menus, &MenuCommandModel::commandPaletteRequested, router,
            [router] { router->setPaletteRequest(QUuid::createUuid()); });
    connect(menus, &MenuCommandModel::navigationRequested, router, [router](const QString &destination) {
        router->setPendingNavRequest(fromRawValue<SidebarDestination>(destination));
    });
    connect(menus, &MenuCommandModel::matterOpenFailed, router,
            [router](const QString &message) { router->setMatterOpenError(message); });
    auto followRouter = [menus, router] {
        menus->setStartupSheetShown(router->isShowingStartupSheet());
        menus->setWorkspaceShown(router->hasWorkspace());
    };
    connect(router, &AppRouter::presentedSheetChanged, menus, followRouter);
    connect(router, &AppRouter::workspaceChanged, menus, followRouter);
    followRouter();
    m_menus.registerControls(m_testControls);
    new TestControlPruner(*router, m_testControls, menus);
}

void AppRoot::finishLaunching(TestControlWindows &windows)
{
    m_delegate.applicationDidFinishLaunching();
    checkNotionSchemaAtLaunch(m_services.configuration(), m_services.notionSchema(), m_services.notionTransport());
    if (!m_testControls.enabled())
        return;
    const QString socket =
        m_options.controlSocketPath.isEmpty() ? TestControlServer::defaultSocketPath() : m_options.controlSocketPath;
    m_controlServer = std::make_unique<TestControlServer>(m_testControls, m_clock, socket);
    m_controlServer->setWindows(&windows);
    connect(m_controlServer.get(), &TestControlServer::quitRequested, qApp, &QCoreApplication::quit,
            Qt::QueuedConnection);
    m_controlServer->listen();
}

void AppRoot::handleLaunchArguments()
{
    const QList<QUrl> urls = ExternalEntryPoints::urlsInArguments(m_options.arguments, QDir::currentPath());
    if (!urls.isEmpty())
        m_entries.openUrls(urls);
    m_entries.handleLaunchArguments(m_options.arguments);
}

void AppRoot::handleForwardedLaunch(const QStringList &arguments, const QString &workingDirectory)
{
    Logger::shared().info(QStringLiteral("Launch request from a later start with %1 arguments").arg(arguments.size()));
    m_entries.handleForwardedLaunch(arguments, workingDirectory);
}

bool AppRoot::runsOnForReminders()
{
    const ConfigurationService &configuration = m_services.configuration();
    return configuration.matterRemindersEnabled() || configuration.institutionRemindersEnabled();
}

void AppRoot::terminate()
{
    m_controlServer.reset();
    m_delegate.applicationWillTerminate();
}
