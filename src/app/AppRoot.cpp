/*
 * Joins the long-lived parts of the application and carries requests between them. Menu signals
 * become calls on the application state, the router and the updater, while requests that name a
 * matter number or type, from the session bus or the entry points, are queued in one inbox.
 * Construction does all the wiring; finishLaunching then starts the outward-facing parts, and
 * terminate stops them before the delegate shuts down. The callbacks hold plain pointers to
 * members, so the declaration order in the class is part of the design.
 */
#include "app/AppRoot.h"

#include "app/TestControlPruner.h"
#include "app/TestControlServer.h"
#include "app/services/NotionLaunchCheck.h"
#include "appmodel/AppRouter.h"
#include "appmodel/AppWindows.h"
#include "appmodel/SidebarDestination.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"
#include "system/DiagnosticsBundleService.h"
#include "system/FeedUpdateEngine.h"
#include "system/UpdaterController.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QList>
#include <QUrl>
#include <QUuid>

#include <optional>

// Static because it runs inside the initializer list, before the object is complete. The arguments
// and the unit-test flag always come from the outer options, so values a caller set for them in
// the nested setup are overwritten.
AppServices::Setup AppRoot::servicesSetup(const Options &options)
{
    AppServices::Setup setup = options.services;
    setup.arguments = options.arguments;
    setup.unitTestHost = options.unitTestHost;
    return setup;
}

// Members are made in the order the header declares them, whatever the order written here.
// `options` is moved into m_options first, so every later initializer reads m_options. A callback
// may point at a member only if that member is declared before the object holding the callback:
// m_inbox precedes m_actions, and m_state precedes m_entries.
AppRoot::AppRoot(Options options, AppWindows &windows, DialogService &dialogs, Clock &clock, NotificationHub &hub,
                 QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_clock(clock), m_services(servicesSetup(m_options), clock, hub),
      m_testControls(TestServerLaunchFlags(m_options.arguments).testServerEnabled(), clock), m_inbox(windows),
      m_actions(m_services.matterEntities(), m_services.templates(), m_sessionLock,
                VelloxActionsService::Routes{.openMatter =
                                                 [inbox = &m_inbox](const QString &number) {
                                                     // Queued rather than opened directly: m_state does
                                                     // not exist yet at this point, and it receives the
                                                     // same inbox when it is made further down.
                                                     inbox->enqueue(VelloxIntentRoute::openMatter(number));
                                                 },
                                             .newMatter =
                                                 [inbox = &m_inbox](const std::optional<QString> &typeID) {
                                                     inbox->enqueue(VelloxIntentRoute::newMatter(typeID));
                                                 },
                                             .generateDocument =
                                                 [inbox = &m_inbox](const QString &number) {
                                                     // Generating a document and asking for a new one by
                                                     // number share this route; the entry points queue it
                                                     // too.
                                                     inbox->enqueue(VelloxIntentRoute::newDocument(number));
                                                 }}),
      m_actionsParameters([actions = &m_actions] { actions->announceMatterTypesChanged(); }),
      m_stateServices(m_services,
                      LiveAppStateServices::Seams{.shortcutParameters = &m_actionsParameters,
                                                  .dashboard = &m_services.dashboard()}),
      m_state(AppState::Services{.services = m_stateServices,
                                 .inbox = m_inbox,
                                 .windows = m_openMatterWindows,
                                 .appWindows = windows,
                                 .dialogs = dialogs,
                                 .clock = clock}),
      m_startupStatus(m_state.router()),
      m_menus(MenuCommandModel::Services{.recent = m_services.recentMatters(), .hub = hub}),
      m_entries(
          ExternalEntryPoints::Actions{
              .openMatter =
                  [inbox = &m_inbox](const QString &number) { inbox->enqueue(VelloxIntentRoute::openMatter(number)); },
              .presentNewMatter =
                  [state = &m_state](const QString &folder) { state->presentNewMatter(folder, std::nullopt); },
              .generateDocuments = [state = &m_state](const QString &folder) { state->generateDocuments(folder); },
              .activate = [windows = &windows] { windows->activateApplication(); },
              .generateDocumentsForNumber =
                  [inbox = &m_inbox](const QString &number) { inbox->enqueue(VelloxIntentRoute::newDocument(number)); },
              .newMatterOfType =
                  [inbox = &m_inbox](const std::optional<QString> &typeID) {
                      // The same route as the bus action's, so both sources end in one queue.
                      // Requests that carry a folder instead of a number go straight to the state.
                      inbox->enqueue(VelloxIntentRoute::newMatter(typeID));
                  },
              .alert = [dialogs = &dialogs](const AlertRequest &alert) { dialogs->alert(alert, nullptr, [](int) {}); }},
          clock),
      m_monitor(clock),
      m_delegate(m_services, m_entries, m_monitor,
                 AppDelegate::Options{.noNotifications = TestServerLaunchFlags(m_options.arguments).noNotifications(),
                                      .unitTestHost = m_options.unitTestHost,
                                      .placeMainWindow = [windows = &windows] { windows->placeMainWindow(); }})
{
    // Left to the body because it needs the state, the menus and the test controls all built.
    connectMenus();
    registerDiagnosticsExportControl();
}

// Defined here, where TestControlServer is a complete type, since the header only forward-declares
// it and the unique_ptr must be able to delete it. It does not call terminate(); the owner has to
// do that first.
AppRoot::~AppRoot() = default;

// Each lambda connection names its receiver as context, so Qt drops it when that receiver is
// destroyed.
void AppRoot::connectMenus()
{
    // Plain pointers, captured by value, because the lambdas outlive this function's locals.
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
    // A new id each time means two requests in a row never carry the same value.
    connect(menus, &MenuCommandModel::commandPaletteRequested, router,
            [router] { router->setPaletteRequest(QUuid::createUuid()); });
    connect(menus, &MenuCommandModel::navigationRequested, router, [router](const QString &destination) {
        router->setPendingNavRequest(fromRawValue<SidebarDestination>(destination));
    });
    connect(menus, &MenuCommandModel::matterOpenFailed, router,
            [router](const QString &message) { router->setMatterOpenError(message); });
    // Reads both flags afresh whichever signal fired, so one lambda can serve both signals.
    auto followRouter = [menus, router] {
        menus->setStartupSheetShown(router->isShowingStartupSheet());
        menus->setWorkspaceShown(router->hasWorkspace());
    };
    connect(router, &AppRouter::presentedSheetChanged, menus, followRouter);
    connect(router, &AppRouter::workspaceChanged, menus, followRouter);
    // The signals report later changes only; this call gives the menus their starting values.
    followRouter();
    // Check for Updates… is on while the updater can start a check.
    UpdaterController *updater = m_services.updates().updater.get();
    connect(menus, &MenuCommandModel::checkForUpdatesRequested, updater, &UpdaterController::checkForUpdates);
    const auto followUpdater = [menus, updater] { menus->setCanCheckForUpdates(updater->canCheckForUpdates()); };
    connect(updater, &UpdaterController::changed, menus, followUpdater);
    // Same as for the router: sets the starting value, as `changed` may not fire for some time.
    followUpdater();
    m_menus.registerControls(m_testControls);
    new TestControlPruner(*router, m_testControls, menus);
}

void AppRoot::serveActions()
{
    const bool testRun = TestServerLaunchFlags(m_options.arguments).testServerEnabled();
    // In a test run an unset variable reads as an empty string and "true" is not "1", so both stay
    // off the bus. A normal run never consults the variable, and a unit-test host returns whatever
    // its value. Returning here also means this function does not touch the bus connection.
    if (m_options.unitTestHost || (testRun && qEnvironmentVariable(kTestBusActionsVariable) != QLatin1String("1")))
        return;
    m_actions.serveOn(QDBusConnection::sessionBus());
}

void AppRoot::registerDiagnosticsExportControl()
{
    if (!m_testControls.enabled())
        return;
    // Shared by the read callback, the type callback and the export's completion, so it lives as
    // long as the last of them.
    auto status = std::make_shared<QString>(QStringLiteral("idle"));
    DiagnosticsBundleService *bundle = &m_services.diagnosticsBundle();
    TestControlAccess access;
    access.read = [status] { return TestControlReading{.text = *status, .checked = {}, .isVisible = true}; };
    access.type = [this, status, bundle](const QString &path) {
        // The suffix test is case-sensitive: "/tmp/a.zip" passes, while "a.zip" and "/tmp/a.ZIP"
        // set the failure text and start no export.
        if (!QDir::isAbsolutePath(path) || !path.endsWith(QLatin1String(".zip"))) {
            *status = QStringLiteral("failed: an absolute path to a .zip file is needed");
            return;
        }
        *status = QStringLiteral("exporting");
        // The status already says "exporting" before the export starts, so a completion that comes
        // at once is not overwritten by it.
        whenFinished(this, bundle->exportBundle(path),
                     [status](const QFuture<tl::expected<void, DiagnosticsExportError>> &finished) {
                         // A future that was cancelled may finish without a result, and result()
                         // must not be called then; the count is checked first.
                         if (finished.resultCount() == 0)
                             *status = QStringLiteral("failed: stopped");
                         else if (const auto result = finished.result(); result)
                             *status = QStringLiteral("exported");
                         else
                             *status = QStringLiteral("failed: ") + result.error().description();
                     });
    };
    // A text field because the path arrives by typing, though reading it gives the status and not
    // the typed path.
    m_testControls.registerControl(QStringLiteral("system.diagnostics.export"), TestControlKind::textField,
                                   QUuid::createUuid(), true, {}, access);
}

// The socket opens last, so a test that manages to connect finds the launch calls already made.
void AppRoot::finishLaunching(TestControlWindows &windows)
{
    serveActions();
    m_delegate.applicationDidFinishLaunching();
    // Placed before the test-mode return, so it is called in normal and test runs alike.
    checkNotionSchemaAtLaunch(m_services.configuration(), m_services.notionSchema(), m_services.notionTransport());
    if (!m_testControls.enabled())
        return;
    const QString socket =
        m_options.controlSocketPath.isEmpty() ? TestControlServer::defaultSocketPath() : m_options.controlSocketPath;
    m_controlServer = std::make_unique<TestControlServer>(m_testControls, m_clock, socket);
    m_controlServer->setWindows(&windows);
    // Queued, so quit runs from the event loop after the server's own handler has returned.
    connect(m_controlServer.get(), &TestControlServer::quitRequested, qApp, &QCoreApplication::quit,
            Qt::QueuedConnection);
    // Only now can commands arrive, with the windows and the quit connection already in place.
    m_controlServer->listen();
}

// Goes over the same arguments twice: first for URLs, which are opened together, then for whatever
// else the entry points recognise in them.
void AppRoot::handleLaunchArguments()
{
    const QList<QUrl> urls = ExternalEntryPoints::urlsInArguments(m_options.arguments, QDir::currentPath());
    if (!urls.isEmpty())
        m_entries.openUrls(urls);
    m_entries.handleLaunchArguments(m_options.arguments);
}

// The directory is passed along because relative paths in the arguments belong to the later
// process, not to this one's current directory.
void AppRoot::handleForwardedLaunch(const QStringList &arguments, const QString &workingDirectory)
{
    // Logs the count only, which keeps the arguments' contents out of this line.
    Logger::shared().info(QStringLiteral("Launch request from a later start with %1 arguments").arg(arguments.size()));
    m_entries.handleForwardedLaunch(arguments, workingDirectory);
}

// Reads the configuration on each call, so a changed setting counts from the next time it is
// asked.
bool AppRoot::runsOnForReminders()
{
    const ConfigurationService &configuration = m_services.configuration();
    return configuration.matterRemindersEnabled() || configuration.institutionRemindersEnabled();
}

// The order matters: bus actions and the control socket stop first, so no new request comes from
// them while the delegate releases the locks. The update comes last, once nothing is being saved.
void AppRoot::terminate()
{
    m_actions.stopServing();
    // From here on controlServer() returns null.
    m_controlServer.reset();
    m_delegate.applicationWillTerminate();
    // Every window has saved and released its lock: a downloaded update is switched in now.
    m_services.updates().engine->installPendingOnQuit();
}
