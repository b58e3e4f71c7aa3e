#include "ui/shell/ShellApplication.h"

#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "app/ExternalEntryPoints.h"
#include "app/MatterWindowModel.h"
#include "app/MenuCommandModel.h"
#include "app/SystemEventMonitor.h"
#include "app/TestControlPruner.h"
#include "app/TestControlServer.h"
#include "app/state/AppState.h"
#include "app/state/LiveAppStateServices.h"
#include "app/state/OpenMatterWindowsRegistry.h"
#include "app/state/SidebarDestination.h"
#include "app/state/VelloxIntentInbox.h"
#include "estate/InstitutionCatalogService.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/files/AppPaths.h"
#include "foundation/logging/Logger.h"
#include "foundation/process/PythonEnvironmentManager.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"
#include "foundation/time/Clock.h"
#include "matters/MatterSearchService.h"
#include "platform/DialogService.h"
#include "ui/design/MotionPreference.h"
#include "ui/screen/DesktopUrlOpener.h"
#include "ui/screen/WindowScreenContext.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MatterPickerSheets.h"
#include "ui/shell/MatterWindow.h"
#include "ui/shell/SettingsWindow.h"
#include "ui/shell/ShellControlWindows.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace {

// The control socket's name of a matter window: the prefix and the matter number.
constexpr auto kMatterWindowPrefix = "matter:";

} // namespace

ShellApplication::ShellApplication(Options options, Clock &clock, NotificationHub &hub, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_clock(clock), m_hub(hub)
{
    const TestServerLaunchFlags flags(m_options.arguments);

    AppServices::Setup setup;
    setup.arguments = m_options.arguments;
    setup.unitTestHost = m_options.unitTestHost;
    setup.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    m_services = std::make_unique<AppServices>(std::move(setup), clock, hub);

    m_testControls = std::make_unique<TestControlRegistry>(flags.testServerEnabled(), clock);
    m_motion = std::make_unique<MotionPreference>();
    if (!m_options.unitTestHost)
        m_motion->followDesktop();
    m_urlOpener = std::make_unique<DesktopUrlOpener>();
    m_mainScreens = makeScreenContext(*m_testControls);

    m_inbox = std::make_unique<VelloxIntentInbox>();
    m_openMatterWindows = std::make_unique<OpenMatterWindowsRegistry>();
    m_stateServices = std::make_unique<LiveAppStateServices>(*m_services);
    m_state =
        std::make_unique<AppState>(*m_stateServices, *m_inbox, *m_openMatterWindows, m_mainScreens->dialogs(), clock);
    m_inbox->setAppState(m_state.get());
    m_inbox->setHooks({.mainWindowIsOpen = [this] { return !m_mainWindow.isNull() && m_mainWindow->isVisible(); },
                       .activateApplication = [this] { activate(); }});
    m_state->openMatterWindow = [this](const QString &number) { openMatterWindow(number); };
    m_state->openDashboardWindow = [this] { openMainWindow(); };
    m_state->activateApplication = [this] { activate(); };

    AppState *state = m_state.get();
    AppRouter *router = &m_state->router();
    m_menus = std::make_unique<MenuCommandModel>(m_services->recentMatters(), hub);
    MenuCommandModel *menus = m_menus.get();
    connect(menus, &MenuCommandModel::newMatterRequested, state,
            [state] { state->presentNewMatter(std::nullopt, std::nullopt); });
    connect(menus, &MenuCommandModel::newDocumentRequested, state, [state] { state->generateDocuments(std::nullopt); });
    connect(menus, &MenuCommandModel::openMatterFolderRequested, state,
            [state](const std::optional<QString> &folder) { state->openMatterFolder(folder); });
    connect(menus, &MenuCommandModel::commandPaletteRequested, router,
            [router] { router->setPaletteRequest(QUuid::createUuid()); });
    connect(menus, &MenuCommandModel::navigationRequested, router, [router](const QString &destination) {
        router->setPendingNavRequest(fromRawValue<SidebarDestination>(destination));
    });
    connect(menus, &MenuCommandModel::matterOpenFailed, router,
            [router](const QString &message) { router->setMatterOpenError(message); });
    connect(menus, &MenuCommandModel::aboutRequested, this, &ShellApplication::showAbout);
    connect(menus, &MenuCommandModel::helpRequested, this,
            [this] { m_urlOpener->openUrl(QUrl(QLatin1String(MenuCommandModel::kHelpAddress))); });
    auto followRouter = [this, router] {
        m_menus->setStartupSheetShown(router->isShowingStartupSheet());
        m_menus->setWorkspaceShown(router->hasWorkspace());
    };
    connect(router, &AppRouter::presentedSheetChanged, m_menus.get(), followRouter);
    connect(router, &AppRouter::workspaceChanged, m_menus.get(), followRouter);
    followRouter();
    m_menus->registerControls(*m_testControls);
    new TestControlPruner(*router, *m_testControls, m_menus.get());

    // The main window carries out a waiting external request as soon as the state can take it.
    auto drain = [inbox = m_inbox.get(), state] {
        if (const std::optional<VelloxIntentRoute> route = inbox->takePending(state->canHandleExternalNavigation()))
            inbox->dispatch(*route, *state);
    };
    connect(m_inbox.get(), &VelloxIntentInbox::pendingChanged, this, drain, Qt::QueuedConnection);
    connect(state, &AppState::externalNavigationReadyChanged, this, drain, Qt::QueuedConnection);
    connect(router, &AppRouter::presentedSheetChanged, this, drain, Qt::QueuedConnection);

    // The main window's sheets follow the router; a kind without a sheet of its own is left to the
    // handling below.
    m_matterPickers = std::make_unique<MatterPickerSheets>(
        MatterPickerSheets::Services{*router, m_services->recentMatters(), m_services->matterSearch()});
    m_mainScreens->sheets().setFactory(AppRouter::Sheet::Kind::matterPicker,
                                       [this](const AppRouter::Sheet &sheet, QWidget *window) {
                                           return m_matterPickers->build(sheet, window, m_mainScreens->context());
                                       });
    m_mainScreens->sheets().follow(*router);

    // The document engine's set-up sheet is not built yet: when start-up asks for it, the shell
    // runs the set-up itself and tells the state when it has finished, so start-up goes on.
    connect(router, &AppRouter::presentedSheetChanged, this, [this, router] {
        const std::optional<AppRouter::Sheet> sheet = router->presentedSheet();
        if (!sheet || sheet->kind() != AppRouter::Sheet::Kind::pythonSetup || m_pythonSetupRunning)
            return;
        m_pythonSetupRunning = true;
        whenFinished(this, m_services->pythonEnvironment().ensureSetup(), [this](const QFuture<void> &) {
            m_pythonSetupRunning = false;
            m_state->pythonSetupCompleted();
        });
    });

    // Launch flags of a test run redirect the matters roots for this run only.
    m_services->configuration().applyTestLaunchFlags(flags);

    m_entries = std::make_unique<ExternalEntryPoints>(
        ExternalEntryPoints::Actions{
            .openMatter = [inbox = m_inbox.get()](
                              const QString &number) { inbox->enqueue(VelloxIntentRoute::openMatter(number)); },
            .presentNewMatter = [state](const QString &folder) { state->presentNewMatter(folder, std::nullopt); },
            .generateDocuments = [state](const QString &folder) { state->generateDocuments(folder); },
            .activate = [this] { activate(); }},
        clock);
    m_institutionCatalog = std::make_unique<InstitutionCatalogService>(InstitutionCatalogService::bundledCatalogPath());
    m_monitor = std::make_unique<SystemEventMonitor>(clock);
    m_delegate = std::make_unique<AppDelegate>(*m_services, *m_entries, *m_monitor,
                                               AppDelegate::Options{.noNotifications = flags.noNotifications(),
                                                                    .unitTestHost = m_options.unitTestHost,
                                                                    .placeMainWindow = [this] {
                                                                        if (m_mainWindow)
                                                                            m_mainWindow->place();
                                                                    }});

    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState applicationState) {
        if (applicationState == Qt::ApplicationActive)
            m_delegate->applicationDidBecomeActive();
        else if (applicationState == Qt::ApplicationInactive)
            m_delegate->applicationDidResignActive();
    });
}

ShellApplication::~ShellApplication()
{
    shutdown();
    for (const QPointer<MatterWindow> &window : std::as_const(m_matterWindows))
        delete window.data();
    delete m_settingsWindow.data();
    delete m_mainWindow.data();
    m_matterPickers.reset();
    m_controlServer.reset();
    m_controlWindows.reset();
    m_institutionCatalog.reset();
    m_delegate.reset();
    m_monitor.reset();
    m_entries.reset();
    m_menus.reset();
    m_state.reset();
    m_stateServices.reset();
    m_openMatterWindows.reset();
    m_inbox.reset();
    m_mainScreens.reset();
    m_urlOpener.reset();
    m_motion.reset();
    m_testControls.reset();
    m_services.reset();
}

void ShellApplication::start()
{
    openMainWindow();
    m_delegate->applicationDidFinishLaunching();
    if (m_testControls->enabled()) {
        const QString socket = m_options.controlSocketPath.isEmpty() ? TestControlServer::defaultSocketPath()
                                                                     : m_options.controlSocketPath;
        m_controlServer = std::make_unique<TestControlServer>(*m_testControls, m_clock, socket);
        m_controlWindows = std::make_unique<ShellControlWindows>(
            ShellControlWindows::Hooks{.find = [this](const QString &name) { return controlWindow(name); },
                                       .open = [this](const QString &name) { return openControlWindow(name); }});
        m_controlServer->setWindows(m_controlWindows.get());
        connect(m_controlServer.get(), &TestControlServer::quitRequested, qApp, &QCoreApplication::quit,
                Qt::QueuedConnection);
        m_controlServer->listen();
    }
    const QList<QUrl> urls = ExternalEntryPoints::urlsInArguments(m_options.arguments, QDir::currentPath());
    if (!urls.isEmpty())
        m_entries->openUrls(urls);
    m_entries->handleLaunchArguments(m_options.arguments);
}

void ShellApplication::handleForwardedLaunch(const QStringList &arguments, const QString &workingDirectory)
{
    Logger::shared().info(QStringLiteral("Launch request from a later start with %1 arguments").arg(arguments.size()));
    m_entries->handleForwardedLaunch(arguments, workingDirectory);
}

void ShellApplication::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_controlServer.reset();
    m_delegate->applicationWillTerminate();
}

SettingsWindow &ShellApplication::settingsWindow()
{
    if (!m_settingsWindow)
        m_settingsWindow = new SettingsWindow();
    return *m_settingsWindow;
}

void ShellApplication::openMainWindow()
{
    if (!m_mainWindow) {
        // The institution catalog is read once, the first time the main window appears.
        (void)m_institutionCatalog->loadIfNeeded();
        m_mainWindow = new MainWindow(*m_menus, m_services->userDefaults(), *m_mainScreens, [this] {
            SettingsWindow &window = settingsWindow();
            window.show();
            window.raise();
            window.activateWindow();
        });
    }
    m_mainWindow->show();
    m_mainWindow->raise();
}

void ShellApplication::openMatterWindow(const QString &matterNumber)
{
    if (QPointer<MatterWindow> open = m_matterWindows.value(matterNumber); open) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    openMatterWindowFor(matterNumber);
}

void ShellApplication::openMatterWindowFor(const QString &matterNumber)
{
    auto *model = new MatterWindowModel(matterNumber, m_services->matterSearch());
    // The window's own registry, which the control socket addresses as "matter:<number>"; the
    // window takes it over, and it outlives the window's screen context.
    auto *controls = new TestControlRegistry(m_testControls->enabled(), m_clock);
    auto *window = new MatterWindow(model, makeScreenContext(*controls));
    controls->setParent(window);
    m_matterWindows.insert(matterNumber, window);
    if (m_controlServer)
        m_controlServer->addWindowRegistry(QLatin1String(kMatterWindowPrefix) + matterNumber, *controls);
    if (model->countsAsOpen())
        m_openMatterWindows->windowOpened(matterNumber);
    connect(window, &MatterWindow::closed, this, [this, matterNumber, counted = model->countsAsOpen()] {
        m_matterWindows.remove(matterNumber);
        if (counted)
            m_openMatterWindows->windowClosed(matterNumber);
    });
    connect(model, &MatterWindowModel::contentChanged, window, [this, matterNumber, model] {
        if (model->content() == MatterWindowModel::Content::Matter)
            m_openMatterWindows->windowShowsFolder(matterNumber, model->matterFolder());
    });
    if (model->content() == MatterWindowModel::Content::Matter)
        m_openMatterWindows->windowShowsFolder(matterNumber, model->matterFolder());
    window->show();
    window->raise();
}

QWidget *ShellApplication::controlWindow(const QString &name) const
{
    if (name == QLatin1String("main"))
        return m_mainWindow.data();
    if (name == QLatin1String("settings"))
        return m_settingsWindow.data();
    if (name.startsWith(QLatin1String(kMatterWindowPrefix)))
        return m_matterWindows.value(name.mid(qsizetype(qstrlen(kMatterWindowPrefix)))).data();
    return nullptr;
}

bool ShellApplication::openControlWindow(const QString &name)
{
    const qsizetype prefix = qsizetype(qstrlen(kMatterWindowPrefix));
    if (name == QLatin1String("main")) {
        openMainWindow();
    } else if (name == QLatin1String("settings")) {
        SettingsWindow &window = settingsWindow();
        window.show();
        window.raise();
    } else if (name.startsWith(QLatin1String(kMatterWindowPrefix)) && name.size() > prefix) {
        openMatterWindow(name.mid(prefix));
    } else {
        return false;
    }
    return true;
}

void ShellApplication::activate()
{
    if (!m_mainWindow || !m_mainWindow->isVisible()) {
        openMainWindow();
    }
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

void ShellApplication::showAbout()
{
    const QString version = QCoreApplication::applicationVersion();
    const QString build = m_options.buildNumber;
    AlertRequest about;
    about.identifier = QStringLiteral("vellox.about");
    about.title = QStringLiteral("About Vellox Devoz");
    about.message =
        QStringLiteral("Vellox Devoz\nVersion %1\nBuild %2")
            .arg(version.isEmpty() ? QStringLiteral("?") : version, build.isEmpty() ? QStringLiteral("?") : build);
    m_mainScreens->dialogs().alert(about, this, [](int) {});
}

std::unique_ptr<WindowScreenContext> ShellApplication::makeScreenContext(TestControlRegistry &controls)
{
    return std::make_unique<WindowScreenContext>(WindowScreenContext::Shared{
        .controls = controls, .motion = *m_motion, .clock = m_clock, .urlOpener = *m_urlOpener});
}

MainWindow *ShellApplication::mainWindow() const
{
    return m_mainWindow.data();
}
