#pragma once

#include "app/AppDelegate.h"
#include "app/ExternalEntryPoints.h"
#include "app/LiveAppStateServices.h"
#include "app/SystemEventMonitor.h"
#include "app/services/AppServices.h"
#include "appmodel/AppState.h"
#include "appmodel/MenuCommandModel.h"
#include "appmodel/OpenMatterWindowsRegistry.h"
#include "appmodel/StartupStatusModel.h"
#include "appmodel/VelloxIntentInbox.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "platform/SessionLock.h"
#include "system/VelloxActionsService.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class AppWindows;
class Clock;
class DialogService;
class NotificationHub;
class TestControlServer;
class TestControlWindows;

// The application's composition root: the services by area, then what the application is made of
// over them, in this order: the test controls, the request inbox, the automation actions on the
// session bus, the open matter windows, the
// application state, the start-up status, the menus, the external entry points, the system events, the delegate and (in
// test mode, once launched) the control socket. It runs the document engine's set-up when start-up
// asks for it. Windows are not its business: it
// asks `windows` (the shell) for them. Members go in the reverse order of making.
class AppRoot final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppRoot)

public:
    struct Options
    {
        QStringList arguments; // the process's, program first
        bool unitTestHost = false;
        QString controlSocketPath; // TestControlServer::defaultSocketPath() when empty
        // Overrides of the services' places (tests); empty places take the application's own.
        AppServices::Setup services;
    };

    static constexpr auto kTestBusActionsVariable = "VELLOX_TEST_SESSION_BUS_ACTIONS";

    // `dialogs` are the main window's: the application state asks for folders through them.
    AppRoot(Options options, AppWindows &windows, DialogService &dialogs, Clock &clock, NotificationHub &hub,
            QObject *parent = nullptr);
    ~AppRoot() override;

    AppServices &services() { return m_services; }
    TestControlRegistry &testControls() { return m_testControls; }
    VelloxIntentInbox &inbox() { return m_inbox; }
    OpenMatterWindowsRegistry &openMatterWindows() { return m_openMatterWindows; }
    AppState &state() { return m_state; }
    MenuCommandModel &menus() { return m_menus; }
    StartupStatusModel &startupStatus() { return m_startupStatus; }
    ExternalEntryPoints &entries() { return m_entries; }
    VelloxActionsService &actions() { return m_actions; }
    AppDelegate &delegate() { return m_delegate; }

    // The launch sequence of the delegate; then, in test mode, the control socket opens over `windows`
    // (which must outlive the socket).
    void finishLaunching(TestControlWindows &windows);
    // The control socket, in test mode once launched; null otherwise.
    TestControlServer *controlServer() const { return m_controlServer.get(); }
    // Carries out what the launch arguments ask for (URLs, matter-link files, launch verbs).
    void handleLaunchArguments();
    // A later launch's request, handed over by the single-instance socket.
    void handleForwardedLaunch(const QStringList &arguments, const QString &workingDirectory);
    // Closes the control socket and runs the delegate's shutdown.
    void terminate();
    // Whether the process stays up with no window open: while either stream of reminders is on.
    bool runsOnForReminders();

private:
    static AppServices::Setup servicesSetup(const Options &options);
    void connectMenus();
    // Offers the automation actions on the session bus: in a normal run, and in a test run only
    // when kTestBusActionsVariable is "1" (its session bus is then a private one of the test's own);
    // never in a unit-test host.
    void serveActions();
    // Test mode only: "system.diagnostics.export", into which a test types the path of a bundle to write,
    // and whose reading says "exporting", "exported" or "failed: <why>".
    void registerDiagnosticsExportControl();

    Options m_options;
    Clock &m_clock;
    AppServices m_services;
    TestControlRegistry m_testControls;
    VelloxIntentInbox m_inbox;
    LogindSessionLock m_sessionLock;
    VelloxActionsService m_actions;
    CallbackShortcutParametersUpdater m_actionsParameters;
    OpenMatterWindowsRegistry m_openMatterWindows;
    LiveAppStateServices m_stateServices;
    AppState m_state;
    StartupStatusModel m_startupStatus;
    MenuCommandModel m_menus;
    ExternalEntryPoints m_entries;
    SystemEventMonitor m_monitor;
    AppDelegate m_delegate;
    std::unique_ptr<TestControlServer> m_controlServer;
};
