#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class AppDelegate;
class AppServices;
class AppState;
class Clock;
class DesktopUrlOpener;
class ExternalEntryPoints;
class InstitutionCatalogService;
class LiveAppStateServices;
class MainWindow;
class MatterPickerSheets;
class MatterWindow;
class MenuCommandModel;
class MotionPreference;
class NotificationHub;
class OpenMatterWindowsRegistry;
class SettingsWindow;
class ShellControlWindows;
class SystemEventMonitor;
class TestControlRegistry;
class TestControlServer;
class VelloxIntentInbox;
class WindowScreenContext;

// The running application: builds the services, the application state with its router and request
// inbox, the menus, the delegate and the windows, in that order, and takes them down in the reverse
// order. The main window (1280 by 900) is shown at start; a matter's own window (800 by 900) opens
// per matter number on request and is never restored; the settings window opens from the menu.
class ShellApplication final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShellApplication)

public:
    struct Options
    {
        QStringList arguments; // the process's, program first
        bool unitTestHost = false;
        QString controlSocketPath; // TestControlServer::defaultSocketPath() when empty
        QString buildNumber;       // shown in the about panel ("?" when empty)
    };

    ShellApplication(Options options, Clock &clock, NotificationHub &hub, QObject *parent = nullptr);
    ~ShellApplication() override;

    // Shows the main window and runs the launch sequence (and, in test mode, opens the control
    // socket); then handles what the launch arguments ask for.
    void start();
    // A later launch's request, handed over by the single-instance socket.
    void handleForwardedLaunch(const QStringList &arguments, const QString &workingDirectory);
    // The shutdown (also run by the destructor).
    void shutdown();

    AppServices &services() const { return *m_services; }
    AppState &state() const { return *m_state; }
    MainWindow *mainWindow() const;
    MenuCommandModel &menus() const { return *m_menus; }
    TestControlRegistry &testControls() const { return *m_testControls; }
    // The main window's screen context (its dialogs and sheets), which outlives the window.
    WindowScreenContext &mainScreens() const { return *m_mainScreens; }
    SettingsWindow &settingsWindow();

    // Opens the main window when it was closed, and raises it.
    void openMainWindow();
    // Opens the matter's own window, or raises the one already open for the number. In test mode
    // each matter window has a control registry of its own, which the control socket addresses as
    // "matter:<number>".
    void openMatterWindow(const QString &matterNumber);
    void activate();

private:
    void openMatterWindowFor(const QString &matterNumber);
    // The window the control socket names "main", "settings" or "matter:<number>", or null.
    QWidget *controlWindow(const QString &name) const;
    bool openControlWindow(const QString &name);
    void observeRouterForTestControls();
    void showAbout();
    std::unique_ptr<WindowScreenContext> makeScreenContext(TestControlRegistry &controls);

    Options m_options;
    Clock &m_clock;
    NotificationHub &m_hub;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<TestControlRegistry> m_testControls;
    std::unique_ptr<MotionPreference> m_motion;
    std::unique_ptr<DesktopUrlOpener> m_urlOpener;
    std::unique_ptr<WindowScreenContext> m_mainScreens;
    std::unique_ptr<VelloxIntentInbox> m_inbox;
    std::unique_ptr<OpenMatterWindowsRegistry> m_openMatterWindows;
    std::unique_ptr<LiveAppStateServices> m_stateServices;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<MenuCommandModel> m_menus;
    std::unique_ptr<ExternalEntryPoints> m_entries;
    std::unique_ptr<SystemEventMonitor> m_monitor;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<ShellControlWindows> m_controlWindows;
    std::unique_ptr<TestControlServer> m_controlServer;
    std::unique_ptr<MatterPickerSheets> m_matterPickers;
    std::unique_ptr<InstitutionCatalogService> m_institutionCatalog;
    QPointer<MainWindow> m_mainWindow;
    QPointer<SettingsWindow> m_settingsWindow;
    QHash<QString, QPointer<MatterWindow>> m_matterWindows;
    bool m_shutDown = false;
    bool m_pythonSetupRunning = false;
};
