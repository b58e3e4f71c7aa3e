#pragma once

#include "appmodel/AppWindows.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class AboutDialog;
class ApplicationQuitWatch;
class AppRoot;
class AppServices;
class AppState;
class Clock;
class DialogService;
class HomeToolbar;
class ColorSchemePreference;
class DesktopUrlOpener;
class FutureSynchronizer;
class MainWindow;
class MatterView;
class MatterWorkspace;
class MatterPickerSheets;
class MatterWindow;
class MatterWindowFactory;
class MenuCommandModel;
class MotionPreference;
class NewDocumentSheetFactory;
class NewMatterSheetFactory;
class NotificationHub;
class ReminderTrayIcon;
class RouterSheets;
class RemindersPrimerState;
class SettingsWindow;
class ScrollBarLook;
class SheetFitter;
class ShellControlWindows;
class TestControlRegistry;
class WidgetDialogService;
class WindowScreenContext;
struct LeadScreenServices;
class QWidget;
struct ScreenContext;

// The running application's windows over its composition root: makes the root (services, state,
// menus, delegate), then builds the windows it asks for. The application draws in the desktop's
// colour scheme, light or dark, and follows its changes. The main window (1280 by 900) is shown at
// start; a matter's own window (800 by 900) opens per matter number on request and is never
// restored; the settings window opens from the menu. Closing the last window quits, unless
// reminders are on: then the application runs on with an icon in the system tray, and a window
// opened again takes the icon away. The windows go before the root.
class ShellApplication final
    : public QObject
    , public AppWindows
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShellApplication)

public:
    struct Options
    {
        QStringList arguments; // the process's, program first
        bool unitTestHost = false;
        QString controlSocketPath; // TestControlServer::defaultSocketPath() when empty
    };

    ShellApplication(Options options, Clock &clock, NotificationHub &hub, QObject *parent = nullptr);
    ~ShellApplication() override;

    // On the event loop's next turns: builds and shows the main window, runs the launch sequence (and,
    // in test mode, opens the control socket), handles what the launch arguments ask for and sets the
    // window icon.
    void start();
    // A later launch's request, handed over by the single-instance socket.
    void handleForwardedLaunch(const QStringList &arguments, const QString &workingDirectory);
    // The shutdown (also run by the destructor).
    void shutdown();
    // Ended by a signal (a log-out, a shutdown of the computer, a closed terminal): every open
    // matter saves what is pending, for at most kSignalSaveLimit and without asking, then the
    // application quits; a second signal quits at once.
    void quitOnSignal();
    static constexpr std::chrono::milliseconds kSignalSaveLimit{3000};

    // The desktop theme's icon of the application where it has one (installed with the desktop
    // entry), else the same pictures compiled in.
    static QIcon applicationIcon();

    AppRoot &root() const { return *m_root; }
    AppServices &services() const;
    AppState &state() const;
    MainWindow *mainWindow() const;
    MenuCommandModel &menus() const;
    TestControlRegistry &testControls() const;
    // The main window's screen context (its dialogs and sheets), which outlives the window.
    WindowScreenContext &mainScreens() const { return *m_mainScreens; }
    SettingsWindow &settingsWindow();
    // Builds the New Document wizard (the main window's sheets and each matter window use it).
    NewDocumentSheetFactory &newDocumentSheets() const { return *m_newDocumentSheets; }

    // AppWindows
    void openMainWindow() override;
    // Opens the matter's own window, or raises the one already open for the number. In test mode
    // each matter window has a control registry of its own, which the control socket addresses as
    // "matter:<number>".
    void openMatterWindow(const QString &matterNumber) override;
    void activateApplication() override { activate(); }
    bool mainWindowIsOpen() const override;
    void placeMainWindow() override;

    void activate();

private:
    // The pause between two steps of the start, which lets the loop turn; and how many times the
    // launch looks again for the main window's first paint, a pause apart, before it goes on without
    // it.
    static constexpr std::chrono::milliseconds kLaunchStepGap{1};
    static constexpr int kLaunchExposeWaits = 125;
    // Runs the start's step `step` (0: build the main window's frame, 1: its home view, 2: the home
    // view's pages, a part a turn, 3: place it and make its surface, 4: show it, 5: finish launching once the window
    // is painted) on a later turn of the event loop, and then arms the one after it; `turn` counts the
    // step's turns so far (the surface's bands, the looks for the paint).
    void runLaunchStep(int step, int turn = 0);
    // The launch sequence and the launch arguments, once (before a later start's request too).
    void finishLaunching();
    // Builds the main window the first time, without showing it: its frame (the menus and the start-up
    // view), then its home view (the toolbar, the sidebar and the content area), then the pages the
    // home view shows, in parts: the dashboard's, then the others; buildMainWindow() does whichever are
    // left. buildMainWindowPagePart() does the next part and tells whether any is left after it.
    void buildMainWindowFrame();
    void buildMainWindowHome();
    void buildMainWindow();
    bool buildMainWindowPagePart();
    void installMainWindowPages(const LeadScreenServices &leadServices);
    void openMatterWindowFor(const QString &matterNumber);
    // Makes `window`'s surface a band a turn (from `band`) and then shows it, unless it has gone or
    // the application is shutting down.
    void showMatterWindowWhenPrepared(QPointer<QWidget> window, int band = 0);
    // The window the control socket names "main", "settings", "about" or "matter:<number>", or null.
    QWidget *controlWindow(const QString &name) const;
    // The dialogs of the window the control socket names, or null when it is not open.
    DialogService *controlDialogs(const QString &name) const;
    bool openControlWindow(const QString &name);
    void showAbout();
    void showSettingsWindow();
    // The main window's new-matter wizard, presented for the router's newMatter sheet.
    void lastWindowClosed();
    void hideTrayIcon();
    // The update badge in the home window's toolbar slot.
    void installUpdateBadge(HomeToolbar &toolbar);
    // An update badge over the updater and the release notes, laid out in `slot`, for a window with
    // `screen`: the home window's toolbar and a matter window's.
    void fillUpdateBadgeSlot(QWidget &slot, const ScreenContext &screen);
    std::unique_ptr<WindowScreenContext> makeScreenContext(TestControlRegistry &controls);
    // The matter workspaces open in the main window and the matter windows.
    QList<QPointer<MatterWorkspace>> openMatterWorkspaces() const;

    Options m_options;
    Clock &m_clock;
    // The shared libraries loaded at start on workers of libraryLoadingPool(), waited for last.
    std::unique_ptr<FutureSynchronizer> m_libraryLoading;
    // The parts every window's screen context shares, the main window's dialogs, which the
    // application state asks for folders through, and the windows the control socket reaches: made
    // before the root, gone after it.
    std::unique_ptr<MotionPreference> m_motion;
    std::unique_ptr<ColorSchemePreference> m_colorScheme;
    std::unique_ptr<SheetFitter> m_sheetFitter;
    std::unique_ptr<ScrollBarLook> m_scrollBars;
    std::unique_ptr<DesktopUrlOpener> m_urlOpener;
    std::unique_ptr<WidgetDialogService> m_mainDialogs;
    std::unique_ptr<ShellControlWindows> m_controlWindows;
    std::unique_ptr<AppRoot> m_root;
    std::unique_ptr<WindowScreenContext> m_mainScreens;
    // The router's sheets on the main window's sheet host.
    std::unique_ptr<RouterSheets> m_mainSheets;
    std::unique_ptr<MatterPickerSheets> m_matterPickers;
    std::unique_ptr<NewMatterSheetFactory> m_newMatterSheets;
    // The matter windows' reminders primer, dismissed in one, stays hidden in all until quitting.
    std::unique_ptr<RemindersPrimerState> m_remindersPrimer;
    std::unique_ptr<NewDocumentSheetFactory> m_newDocumentSheets;
    std::unique_ptr<MatterWindowFactory> m_matterViews;
    QPointer<MainWindow> m_mainWindow;
    // What is left of the main window's build once its home view is there: its pages, in parts; a
    // part tells whether it is done or has more to do on a later turn.
    QList<std::function<bool()>> m_mainWindowPages;
    QPointer<SettingsWindow> m_settingsWindow;
    QPointer<AboutDialog> m_about;
    std::unique_ptr<ReminderTrayIcon> m_trayIcon;
    QHash<QString, QPointer<MatterWindow>> m_matterWindows;
    // Shows the router's workspace route in the main window.
    bool m_shutDown = false;
    bool m_quittingOnSignal = false;
    bool m_launchFinished = false;
    // A quit closes every window first; the last one closing then is no reason to run on.
    ApplicationQuitWatch *m_quitWatch = nullptr;
};
