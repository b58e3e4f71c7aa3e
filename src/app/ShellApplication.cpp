#include "app/ShellApplication.h"

#include "app/AppRoot.h"
#include "app/TestControlServer.h"
#include "app/screens/DashboardPageFactory.h"
#include "app/screens/MatterWindowFactory.h"
#include "app/screens/NewDocumentSheetFactory.h"
#include "app/screens/NewMatterSheetFactory.h"
#include "app/screens/ReferencePageFactory.h"
#include "app/screens/StartupSheets.h"
#include "app/services/AppServices.h"
#include "app/services/UpdateServices.h"
#include "appmodel/AppState.h"
#include "appmodel/MatterWindowModel.h"
#include "appmodel/MenuCommandModel.h"
#include "appmodel/OpenMatterWindowsRegistry.h"
#include "appmodel/SidebarDestination.h"
#include "appmodel/VelloxIntentInbox.h"
#include "appmodel/VelloxIntentRoute.h"
#include "estate/InstitutionCatalogService.h"
#include "foundation/ApplicationIdentity.h"
#include "foundation/concurrency/FreeOnWorker.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/concurrency/WorkerPool.h"
#include "foundation/concurrency/WorkerPriority.h"
#include "foundation/files/AppPaths.h"
#include "foundation/logging/Logger.h"
#include "foundation/process/ProcessRunner.h"
#include "foundation/process/PythonEnvironmentManager.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "foundation/time/Clock.h"
#include "leads/HomeLeadServices.h"
#include "leads/LeadsListViewModel.h"
#include "leads/MatterManagerLookup.h"
#include "leads/OpenLeadsTileViewModel.h"
#include "matters/FolderRevealer.h"
#include "matters/MatterLockManager.h"
#include "matters/MatterManager.h"
#include "matters/MatterSearchService.h"
#include "notion/NotionCRMClient.h"
#include "platform/DialogService.h"
#include "platform/NotificationSettings.h"
#include "records/LeadSeed.h"
#include "system/FeedUpdateEngine.h"
#include "system/UpdaterController.h"
#include "ui/design/ColorSchemePreference.h"
#include "ui/design/FocusGlowModifier.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/ScrollBarLook.h"
#include "ui/design/SheetFitter.h"
#include "ui/documents/TemplateTestSheet.h"
#include "ui/documents/model/TemplateTestModel.h"
#include "ui/home/ContentView.h"
#include "ui/home/HomeToolbar.h"
#include "ui/home/MatterWorkspaceHost.h"
#include "ui/home/UpdateBadge.h"
#include "ui/home/model/HomeWindowState.h"
#include "ui/home/model/LeadsAvailability.h"
#include "ui/leads/LeadScreenServices.h"
#include "ui/leads/LeadsListView.h"
#include "ui/screen/ApplicationQuitWatch.h"
#include "ui/screen/DesktopClipboard.h"
#include "ui/screen/DesktopUrlOpener.h"
#include "ui/screen/WidgetDialogService.h"
#include "ui/screen/WindowScreenContext.h"
#include "ui/screen/WindowSurface.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/model/SettingsWindowModel.h"
#include "ui/shell/AboutDialog.h"
#include "ui/shell/HomeLeadSheets.h"
#include "ui/shell/HomeSheets.h"
#include "ui/shell/LeadSheetScreens.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MatterPickerSheets.h"
#include "ui/shell/MatterWindow.h"
#include "ui/shell/ReminderTrayIcon.h"
#include "ui/shell/RouterSheets.h"
#include "ui/shell/SettingsWindow.h"
#include "ui/shell/ShellControlWindows.h"
#include "ui/workspace/MatterView.h"
#include "ui/workspace/RemindersPrimerState.h"
#include "ui/workspace/model/MatterWorkspace.h"
#include "ui/workspace/model/OpenMatter.h"
#include "ui/workspace/model/SavedValuesHandOver.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QSize>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// Sends `type` with `data` to the X11 root window, as the window manager's protocols ask for.
void sendToRoot(xcb_connection_t *connection, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                const std::array<uint32_t, 5> &data, uint8_t format = 32)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = format;
    event.window = window;
    event.type = type;
    std::memcpy(event.data.data32, data.data(), sizeof event.data.data32);
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
}

xcb_atom_t internedAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// On X11, a window raised for a later launch takes the focus only with the time of the user's action
// that started it, which its startup id carries ("..._TIME<time>"): the window manager is asked to
// activate the window at that time, and the launch's busy feedback is ended. Wayland's token is read
// by Qt itself when the window is activated.
void activateWithStartupId(QWidget &window)
{
    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    if (startupId.isEmpty())
        return;
    qunsetenv("DESKTOP_STARTUP_ID");
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return;
    const auto windowId = xcb_window_t(window.winId());
    const qsizetype at = startupId.lastIndexOf("_TIME");
    const uint32_t time = at < 0 ? 0 : startupId.mid(at + 5).toUInt();
    if (const xcb_atom_t active = internedAtom(connection, "_NET_ACTIVE_WINDOW"))
        sendToRoot(connection, screen->root, windowId, active, {1, time, 0, 0, 0});
    // "remove: ID=<id>" in messages of 20 bytes: the first of type _NET_STARTUP_INFO_BEGIN.
    const xcb_atom_t begin = internedAtom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = internedAtom(connection, "_NET_STARTUP_INFO");
    QByteArray message = "remove: ID=\"" + QByteArray(startupId).replace('"', "\\\"") + "\"";
    message.append('\0');
    for (qsizetype offset = 0; begin && more && offset < message.size(); offset += 20) {
        std::array<uint32_t, 5> data{};
        std::memcpy(data.data(), message.constData() + offset,
                    size_t(std::min<qsizetype>(20, message.size() - offset)));
        sendToRoot(connection, screen->root, windowId, offset == 0 ? begin : more, data, 8);
    }
    xcb_flush(connection);
}

} // namespace

namespace {
// Opens the desktop's notification settings; null when this desktop has none installed.
std::function<void()> notificationSettingsOpener(ProcessRunner &runner)
{
    const std::optional<ProcessSpec> settingsCommand =
        NotificationSettings::command([](const QString &name) { return QStandardPaths::findExecutable(name); });
    if (!settingsCommand)
        return {};
    return [&runner, command = *settingsCommand] { NotificationSettings::open(runner, command); };
}

// How the control socket names a matter's own window: this prefix and the matter number.
constexpr auto kMatterWindowPrefix = "matter:";

QString bundledIconPath(const QString &folder)
{
    return QStringLiteral(":/vellox/app-icon/") + folder + QStringLiteral("/apps/")
        + QLatin1String(ApplicationIdentity::kDesktopId);
}

// What the main window's first build and show and the dashboard's first refresh would otherwise load
// on the main thread, loaded on workers instead, each part on its own so that all are done sooner.
// All of it is process-wide and safe to use from any thread; what a worker makes for itself (its font
// engines, the decoded pictures) is dropped.
//
// The image format plugins (a picture's first read loads every one of them) and the SVG support
// the window icon and the symbols are drawn with.
void loadImageFormats()
{
    (void)QImageReader(bundledIconPath(QStringLiteral("48x48")) + QStringLiteral(".png")).read();
    (void)QImageReader(bundledIconPath(QStringLiteral("scalable")) + QStringLiteral(".svg")).read();
}

// Fontconfig's set-up, the font database and the fallback families of the application's font.
void loadFonts(QFont font)
{
    (void)QFontDatabase::families();
    for (const bool bold : {false, true}) {
        font.setBold(bold);
        (void)QFontMetricsF(font).horizontalAdvance(QStringLiteral("Vellox Devoz 0123456789"));
    }
}

// The TLS backend with OpenSSL, and the default TLS configuration.
void loadTls()
{
    if (QSslSocket::supportsSsl())
        (void)QSslConfiguration::defaultConfiguration();
}

} // namespace

ShellApplication::ShellApplication(Options options, Clock &clock, NotificationHub &hub, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_clock(clock),
      m_libraryLoading(std::make_unique<FutureSynchronizer>())
{
    // The matter index's lists are rebuilt whole every few minutes: their memory must go back when
    // they are replaced, and their freeing must not hold the allocator's locks for long.
    keepLargeBlocksMapped();
    joinFreedBlocksAtOnce();
    leaveProcessorToMainThread(workerPool());
    // Started first, so that it is done by the time the main window is built: the image formats
    // (the menu bar's first icon) and the fonts (the first text measured) side by side, TLS after
    // them. At the process's own priority (libraryLoadingPool()): the main thread waits on the
    // locks this work holds.
    QThreadPool &loaders = libraryLoadingPool();
    m_libraryLoading->track(QtConcurrent::run(&loaders, loadImageFormats));
    m_libraryLoading->track(QtConcurrent::run(&loaders, [font = QApplication::font()] { loadFonts(font); }));
    m_libraryLoading->track(QtConcurrent::run(&loaders, loadTls));
    m_motion = std::make_unique<MotionPreference>();
    m_colorScheme = std::make_unique<ColorSchemePreference>();
    // Light is the palette the application started with: the desktop's own.
    m_colorScheme->applyToApplication(QApplication::palette());
    FocusGlowModifier::markFlatButtons(this);
    if (!m_options.unitTestHost) {
        m_motion->followDesktop();
        m_colorScheme->followDesktop();
    }
    m_sheetFitter = std::make_unique<SheetFitter>();
    QApplication::instance()->installEventFilter(m_sheetFitter.get());
    m_scrollBars = std::make_unique<ScrollBarLook>();
    QApplication::instance()->installEventFilter(m_scrollBars.get());
    m_urlOpener = std::make_unique<DesktopUrlOpener>();
    m_mainDialogs = std::make_unique<WidgetDialogService>();
    m_remindersPrimer = std::make_unique<RemindersPrimerState>();
    m_controlWindows = std::make_unique<ShellControlWindows>(
        ShellControlWindows::Hooks{.find = [this](const QString &name) { return controlWindow(name); },
                                   .open = [this](const QString &name) { return openControlWindow(name); },
                                   .dialogs = [this](const QString &name) { return controlDialogs(name); }},
        *m_colorScheme);

    AppRoot::Options root{.arguments = m_options.arguments,
                          .unitTestHost = m_options.unitTestHost,
                          .controlSocketPath = m_options.controlSocketPath,
                          .services = {}};
    root.services.openUrl = [opener = m_urlOpener.get()](const QUrl &url) { return opener->openUrl(url); };
    m_root = std::make_unique<AppRoot>(std::move(root), *this, *m_mainDialogs, clock, hub);
    // Driven through the control socket, a text field's cursor holds still rather than blinking: two
    // pictures of a window that holds still then agree, which is how a driver knows it has settled.
    if (m_root->testControls().enabled() && !m_options.unitTestHost)
        QApplication::setCursorFlashTime(0);
    m_mainScreens = std::make_unique<WindowScreenContext>(
        WindowScreenContext::Shared{.controls = m_root->testControls(),
                                    .motion = *m_motion,
                                    .clock = m_clock,
                                    .urlOpener = *m_urlOpener,
                                    .addressCompletion = m_root->services().addressCompletion()},
        *m_mainDialogs);
    // The main window's sheets follow the router; a kind without a sheet of its own is left to the
    // root's handling.
    AppRouter &router = m_root->state().router();
    m_mainSheets = std::make_unique<RouterSheets>(m_mainScreens->sheets());
    m_matterPickers = std::make_unique<MatterPickerSheets>(
        MatterPickerSheets::Services{router, m_root->services().recentMatters(), m_root->services().matterSearch()});
    m_mainSheets->setFactory(AppRouter::Sheet::Kind::matterPicker,
                             [this](const AppRouter::Sheet &sheet, QWidget *window) {
                                 return m_matterPickers->build(sheet, window, m_mainScreens->context());
                             });
    // Files shows a revealed folder; without a file manager on the bus the folder opens instead.
    m_root->services().matters().folderRevealer().setUrlOpener(
        [opener = m_urlOpener.get()](const QUrl &url) { return opener->openUrl(url); });
    m_newMatterSheets = std::make_unique<NewMatterSheetFactory>(
        m_root->services(), m_root->state(), [this] { showSettingsWindow(); },
        [this](const QString &folder, const QHash<QString, QString> &changed) {
            return SavedValuesHandOver::handOver(openMatterWorkspaces(), folder, changed);
        });
    HomeSheets::install(
        *m_mainSheets,
        HomeSheets::Services{
            .router = router, .dialogs = m_mainScreens->dialogs(), .controls = &m_mainScreens->context().controls},
        [this](const AppRouter::Sheet &sheet, QWidget *window) {
            return m_newMatterSheets->build(sheet, window, m_mainScreens->context());
        },
        [this](const AppRouter::Sheet &, QWidget *window) -> QDialog * {
            return new TemplateTestSheet(
                new TemplateTestModel(m_root->services().templates()), [this] { showSettingsWindow(); },
                m_mainScreens->context(), window);
        });
    m_mainSheets->setFactory(AppRouter::Sheet::Kind::editMatterDetails,
                             [this](const AppRouter::Sheet &sheet, QWidget *window) {
                                 return m_newMatterSheets->buildEditDetails(sheet, window, m_mainScreens->context());
                             });
    m_newDocumentSheets = std::make_unique<NewDocumentSheetFactory>(m_root->services(), m_root->state(),
                                                                    [this] { return openMatterWorkspaces(); });
    m_newDocumentSheets->install(*m_mainSheets, m_mainScreens->context());
    m_matterViews = std::make_unique<MatterWindowFactory>(MatterWindowFactory::Services{
        .services = m_root->services(),
        .state = m_root->state(),
        .clock = m_clock,
        .openWindows = m_root->openMatterWindows(),
        .primer = *m_remindersPrimer,
        .newDocuments = *m_newDocumentSheets,
        // "Open system settings" and "Enable in system settings" open what they name: the desktop's
        // notification settings, as General's Reminders section does (nothing, without any).
        .openNotificationSettings = notificationSettingsOpener(m_root->services().processRunner()),
        .fillUpdateBadge = [this](QWidget &slot, const ScreenContext &screen) { fillUpdateBadgeSlot(slot, screen); }});
    StartupSheets::install(*m_mainSheets, m_root->services(), m_root->state(), m_mainScreens->context(), m_clock);
    m_mainSheets->follow(router);

    MenuCommandModel &menus = m_root->menus();
    connect(&menus, &MenuCommandModel::aboutRequested, this, &ShellApplication::showAbout);
    connect(&menus, &MenuCommandModel::preferencesRequested, this, &ShellApplication::showSettingsWindow);
    connect(&menus, &MenuCommandModel::quitRequested, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    connect(qApp, &QGuiApplication::lastWindowClosed, this, &ShellApplication::lastWindowClosed);
    m_quitWatch = new ApplicationQuitWatch({}, this);
    connect(&menus, &MenuCommandModel::helpRequested, this,
            [this] { m_urlOpener->openUrl(QUrl(QLatin1String(MenuCommandModel::kHelpAddress))); });

    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState applicationState) {
        if (applicationState == Qt::ApplicationActive)
            m_root->delegate().applicationDidBecomeActive();
        else if (applicationState == Qt::ApplicationInactive)
            m_root->delegate().applicationDidResignActive();
    });
}

QIcon ShellApplication::applicationIcon()
{
    QIcon bundled;
    bundled.addFile(bundledIconPath(QStringLiteral("scalable")) + QStringLiteral(".svg"));
    for (int size : {48, 128, 256})
        bundled.addFile(bundledIconPath(QStringLiteral("%1x%1").arg(size)) + QStringLiteral(".png"), QSize(size, size));
    return QIcon::fromTheme(QLatin1String(ApplicationIdentity::kDesktopId), bundled);
}

ShellApplication::~ShellApplication()
{
    shutdown();
    m_trayIcon.reset();
    delete m_about.data();
    // The windows go first: they use what the root holds, which follows as a member.
    for (const QPointer<MatterWindow> &window : std::as_const(m_matterWindows))
        delete window.data();
    delete m_settingsWindow.data();
    delete m_mainWindow.data();
}

void ShellApplication::start()
{
    // Each step on a turn of the event loop of its own, so that none holds the loop up for long: the
    // main window's frame built, then its home view, then the home view's pages (the dashboard a part
    // a turn, then the others), then the window
    // placed and its surface made (a band a turn), then the window shown, then (once it has been
    // painted) the launch sequence with what the arguments ask for, then the window icon (the icon
    // theme's first look-up, then the pictures). A step arms the next when it is done, on a timer rather than
    // as a posted call: the loop handles posted calls and the window system's events in one pass, so a posted step
    // would run in one stretch with the window's first paint.
    runLaunchStep(0);
}

void ShellApplication::runLaunchStep(int step, int turn)
{
    QTimer::singleShot(kLaunchStepGap, Qt::PreciseTimer, this, [this, step, turn] {
        if (m_shutDown || m_launchFinished)
            return;
        if (step == 0) {
            buildMainWindowFrame();
        } else if (step == 1) {
            buildMainWindowHome();
        } else if (step == 2) {
            buildMainWindowHome();
            if (buildMainWindowPagePart()) {
                runLaunchStep(step, turn + 1);
                return;
            }
        } else if (step == 3) {
            // The window at the frame its placement after launch gives it (which then finds it there,
            // instead of painting it all again at another size), its surface made ahead, a band a turn.
            if (m_mainWindow && turn == 0)
                m_mainWindow->takePlacedFrame();
            if (m_mainWindow && !WindowSurface::prepareBand(*m_mainWindow, turn)) {
                runLaunchStep(step, turn + 1);
                return;
            }
        } else if (step == 4) {
            openMainWindow();
        } else {
            // The launch waits for the window's first paint, for a while: a window the window system
            // does not show (minimised, or on no screen) holds it up no longer.
            const QWindow *window = m_mainWindow ? m_mainWindow->windowHandle() : nullptr;
            if (window && !window->isExposed() && turn < kLaunchExposeWaits) {
                runLaunchStep(step, turn + 1);
                return;
            }
            finishLaunching();
            return;
        }
        runLaunchStep(step + 1);
    });
}

void ShellApplication::finishLaunching()
{
    if (m_launchFinished || m_shutDown)
        return;
    m_launchFinished = true;
    m_root->finishLaunching(*m_controlWindows);
    m_root->handleLaunchArguments();
    // The window icon in two turns: the icon theme's first look-up reads the theme's index, then the
    // compiled-in pictures are read and given to the windows.
    QTimer::singleShot(kLaunchStepGap, Qt::PreciseTimer, this, [this] {
        (void)QIcon::hasThemeIcon(QLatin1String(ApplicationIdentity::kDesktopId));
        QTimer::singleShot(kLaunchStepGap, Qt::PreciseTimer, this,
                           [] { QApplication::setWindowIcon(applicationIcon()); });
    });
}

void ShellApplication::handleForwardedLaunch(const QStringList &arguments, const QString &workingDirectory)
{
    // A later start's request follows this one's own launch, finished now if it is still under way.
    if (!m_launchFinished && !m_shutDown) {
        openMainWindow();
        finishLaunching();
    }
    m_root->handleForwardedLaunch(arguments, workingDirectory);
}

void ShellApplication::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_root->terminate();
}

void ShellApplication::quitOnSignal()
{
    if (std::exchange(m_quittingOnSignal, true) || m_shutDown) {
        QCoreApplication::quit();
        return;
    }
    QList<QPointer<MatterView>> views;
    if (m_mainWindow)
        views.append(m_mainWindow->shownMatter());
    for (const QPointer<MatterWindow> &window : std::as_const(m_matterWindows)) {
        if (window)
            views.append(window->matterView());
    }
    auto left = std::make_shared<int>(1);
    const auto oneDone = [left] {
        if (--*left == 0)
            QCoreApplication::quit();
    };
    for (const QPointer<MatterView> &view : std::as_const(views)) {
        if (!view)
            continue;
        ++*left;
        whenFinished(this, view->session().saveBeforeTermination(kSignalSaveLimit),
                     [oneDone](const QFuture<bool> &) { oneDone(); });
    }
    oneDone();
}

AppServices &ShellApplication::services() const
{
    return m_root->services();
}

AppState &ShellApplication::state() const
{
    return m_root->state();
}

MenuCommandModel &ShellApplication::menus() const
{
    return m_root->menus();
}

TestControlRegistry &ShellApplication::testControls() const
{
    return m_root->testControls();
}

SettingsWindow &ShellApplication::settingsWindow()
{
    if (!m_settingsWindow) {
        AppServices &services = m_root->services();
        auto *model = new SettingsWindowModel(
            {.configuration = services.configuration(),
             .defaults = services.userDefaults(),
             .hub = services.notificationHub(),
             .clock = m_clock,
             .locks = services.locks(),
             .notion = SettingsWindowModel::Services::Notion{.keychain = services.keychain(),
                                                             .transport = services.notionTransport(),
                                                             .schemaCache = services.notionSchemaCache(),
                                                             .probe = services.notionProbe()},
             .paths = SettingsWindowModel::Services::Paths{.search = services.matterSearch(),
                                                           .revealer = services.matters().folderRevealer()},
             .reminders =
                 SettingsWindowModel::Services::Reminders{.scheduler = services.reminderScheduler(),
                                                          .state = services.notificationState(),
                                                          .openNotificationSettings =
                                                              notificationSettingsOpener(services.processRunner())},
             .diagnostics = SettingsWindowModel::Services::Diagnostics{.bundle = services.diagnosticsBundle(),
                                                                       .updater = *services.updates().updater,
                                                                       .revealer = services.matters().folderRevealer()},
             .updates = SettingsWindowModel::Services::Updates{
                 .updater = *services.updates().updater,
                 .packageManaged = !services.updates().engine->canInstall(),
                 .packaged = UpdateServices::installedByPackage(AppPaths::resourcesDirectory())}});
        PythonEnvironmentManager *python = &services.pythonEnvironment();
        m_settingsWindow = new SettingsWindow(model, services.setupPacks(), makeScreenContext(m_root->testControls()),
                                              [python] { return python->componentVersions(); });
    }
    return *m_settingsWindow;
}

void ShellApplication::showSettingsWindow()
{
    SettingsWindow &window = settingsWindow();
    window.show();
    window.raise();
    window.activateWindow();
}

void ShellApplication::openMainWindow()
{
    hideTrayIcon();
    buildMainWindow();
    m_mainWindow->show();
    // Showing posts a repaint of each child widget. While the window waits for the window system
    // to show it, they are taken now and fold into its first paint, instead of painting it all
    // again after it.
    if (const QWindow *window = m_mainWindow->windowHandle(); window && !window->isExposed())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    m_mainWindow->raise();
}

void ShellApplication::buildMainWindowFrame()
{
    if (m_mainWindow)
        return;
    // The institution catalog is read once, the first time the main window appears.
    (void)m_root->services().institutionCatalog().loadIfNeeded();
    m_mainWindow =
        new MainWindow(m_root->menus(), m_root->startupStatus(), m_root->services().userDefaults(), *m_mainScreens);
}

void ShellApplication::buildMainWindow()
{
    buildMainWindowHome();
    while (buildMainWindowPagePart()) { }
}

bool ShellApplication::buildMainWindowPagePart()
{
    if (!m_mainWindowPages.isEmpty() && m_mainWindowPages.first()())
        m_mainWindowPages.removeFirst();
    return !m_mainWindowPages.isEmpty();
}

void ShellApplication::buildMainWindowHome()
{
    buildMainWindowFrame();
    if (m_mainWindow->home())
        return;
    AppServices &services = m_root->services();
    // The lead screens reach Notion, the matter store and the settings; the open leads tile and
    // the lead sheets live as long as the window.
    const LeadScreenServices leadServices{
        .client = &services.notionCRM(),
        .clients = &services.notionCRM(),
        .matters = new MatterManagerLookup(services.matters(), m_mainWindow),
        .configuration = &services.configuration(),
        .conversionWizard =
            [this](const LeadSeed &seed, const QString &mattersRoot,
                   std::function<void(const QString &, const QString &)> created, std::function<void()> cancelled,
                   QWidget *window) {
                return m_newMatterSheets->buildConversion(seed, mattersRoot, std::move(created), std::move(cancelled),
                                                          window, m_mainScreens->context());
            },
        .openMatter =
            [this](const QString &number) { m_root->inbox().enqueue(VelloxIntentRoute::openMatter(number)); }};
    const HomeLeadServices::Notion notion{.transport = services.notionTransport(),
                                          .schemaCache = services.notionSchemaCache(),
                                          .configuration = services.configuration()};
    OpenLeadsTileViewModel *leadsTile =
        HomeLeadServices::makeOpenLeadsTileViewModel(notion, services.clock(), m_mainWindow);
    auto *leadSheets = new HomeLeadSheets(
        HomeLeadSheets::Services{
            .configuration = services.configuration(),
            .clock = services.clock(),
            .makeClient = [notion](QObject *parent) { return HomeLeadServices::makeCRMClient(notion, parent); },
            .refreshTile = [leadsTile] { (void)leadsTile->load(); },
            .inspector = leadServices,
            .screens = m_mainScreens->context()},
        m_mainWindow);
    LeadSheetScreens::install(*leadSheets,
                              LeadSheetScreens::Services{.configuration = services.configuration(),
                                                         .inspector = leadServices,
                                                         .screens = m_mainScreens->context(),
                                                         .revealer = services.matters().folderRevealer()});
    m_mainWindow->setHome(new ContentView(
        ContentView::Services{
            .state = m_root->state(),
            .windows = *this,
            .defaults = services.userDefaults(),
            .matterSearch = services.matterSearch(),
            .revealer = services.matters().folderRevealer(),
            .recents = services.recentMatters(),
            .actions = HomeActions::Seams{
                .newLead = [leadSheets] { (void)leadSheets->presentNewLead(); },
                .checkForUpdates = [updater = services.updates().updater.get()] { updater->checkForUpdates(); },
                .openSettings = [this] { showSettingsWindow(); }},
            .newLeadAvailable =
                [&services, unitTestHost = m_options.unitTestHost] {
                    return LeadsAvailability::check(services.launchFlags(), unitTestHost, services.configuration(),
                                                    services.keychain(), true);
                }},
        m_mainScreens->context()));
    // The dashboard, the page the window opens on, made ahead a part a turn and then installed; then
    // the other pages.
    auto *dashboard =
        new DashboardPageFactory(*m_mainWindow->home(),
                                 DashboardPageFactory::Services{.services = m_root->services(),
                                                                .state = m_root->state(),
                                                                .screens = m_mainScreens->context(),
                                                                .openSettings = [this] { showSettingsWindow(); },
                                                                .leadsTile = *leadsTile,
                                                                .leadSheets = *leadSheets,
                                                                .unitTestHost = m_options.unitTestHost});
    m_mainWindowPages = {[dashboard] {
                             if (dashboard->buildAhead())
                                 return false;
                             dashboard->install();
                             return true;
                         },
                         [this, leadServices] {
                             installMainWindowPages(leadServices);
                             return true;
                         }};
}

void ShellApplication::installMainWindowPages(const LeadScreenServices &leadServices)
{
    AppServices &services = m_root->services();
    ReferencePageFactory::install(*m_mainWindow->home(), {services, m_mainScreens->context()});
    // The leads list keeps its leads and the user's choices while the window lives.
    ContentView *home = m_mainWindow->home();
    installUpdateBadge(*home->toolbar());
    auto *leads = new LeadsListViewModel(home, m_clock);
    home->setPageFactory(SidebarDestination::leads, [this, leads, leadServices](QWidget *parent) -> QWidget * {
        return new LeadsListView(*leads, leadServices, m_mainScreens->context(), parent);
    });
    m_mainWindow->home()->workspaceHost().setFactory(MatterWorkspaceFactory{
        .make = [this](const QString &folder, const QStringList &intakeFiles, QWidget *parent) -> QWidget * {
            MatterView *view = m_matterViews->build(m_mainScreens->context(), folder, {}, intakeFiles, parent);
            // What the matter's intake does not take goes the home window's way: filed, with its toast.
            HomeWindowState *homeState = &m_mainWindow->home()->state();
            connect(&view->session(), &MatterSession::filingRequested, homeState,
                    [homeState, shown = QPointer<MatterView>(view)](const QStringList &files) {
                        if (shown)
                            homeState->filesDropped(files, shown->matterFolder());
                    });
            return view;
        },
        .tearDown =
            [](QWidget *view, std::function<void()> done) {
                // The final save and the lock's release run on in the background after the view has
                // left the screen.
                if (auto *matterView = qobject_cast<MatterView *>(view))
                    (void)matterView->tearDown();
                done();
            },
        .folderOf = [](QWidget *view) -> QString {
            auto *matterView = qobject_cast<MatterView *>(view);
            return matterView ? matterView->matterFolder() : QString();
        },
    });
    // Files dropped on a matter are routed by the home window: those for the open matter's intake
    // come back here.
    MatterWorkspaceHost *host = &m_mainWindow->home()->workspaceHost();
    m_mainWindow->home()->state().setActiveMatterSource(
        [host = QPointer<MatterWorkspaceHost>(host)]() -> std::optional<DropRouting::ActiveMatter> {
            auto *matterView = host ? qobject_cast<MatterView *>(host->view()) : nullptr;
            if (!matterView)
                return std::nullopt;
            const OpenMatter &matter = matterView->workspace().matter();
            return DropRouting::ActiveMatter{.folder = matterView->matterFolder(),
                                             .readOnly = matter.isReadOnly(),
                                             .matterTemplate = matter.matterTemplate()};
        });
    connect(&m_mainWindow->home()->state(), &HomeWindowState::filesDroppedOnMatter, host,
            [host](const QStringList &files, const QString &folder) {
                auto *matterView = qobject_cast<MatterView *>(host->view());
                if (matterView && QDir::cleanPath(matterView->matterFolder()) == QDir::cleanPath(folder))
                    matterView->session().dropFiles(files);
            });
}

void ShellApplication::openMatterWindow(const QString &matterNumber)
{
    if (QPointer<MatterWindow> open = m_matterWindows.value(matterNumber); open) {
        // A window not shown yet is having its surface made: it shows and comes to the front on its own.
        if (!open->isVisible())
            return;
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    openMatterWindowFor(matterNumber);
}

void ShellApplication::openMatterWindowFor(const QString &matterNumber)
{
    hideTrayIcon();
    auto *model = new MatterWindowModel(matterNumber, m_root->services().matterSearch());
    // The window's own registry, which the control socket addresses as "matter:<number>"; the
    // window takes it over, and it outlives the window's screen context.
    auto *controls = new TestControlRegistry(m_root->testControls().enabled(), m_clock);
    auto *window = new MatterWindow(model, makeScreenContext(*controls),
                                    [this](const ScreenContext &screen, const QString &folder,
                                           std::function<void()> close, const QStringList &dropped, QWidget *parent) {
                                        return m_matterViews->build(screen, folder, std::move(close), dropped, parent);
                                    });
    controls->setParent(window);
    m_matterWindows.insert(matterNumber, window);
    if (TestControlServer *server = m_root->controlServer())
        server->addWindowRegistry(QLatin1String(kMatterWindowPrefix) + matterNumber, *controls);
    if (model->countsAsOpen())
        m_root->openMatterWindows().windowOpened(matterNumber);
    connect(window, &MatterWindow::closed, this, [this, matterNumber, counted = model->countsAsOpen()] {
        m_matterWindows.remove(matterNumber);
        if (counted)
            m_root->openMatterWindows().windowClosed(matterNumber);
    });
    connect(model, &MatterWindowModel::contentChanged, window, [this, matterNumber, model] {
        if (model->content() == MatterWindowModel::Content::Matter)
            m_root->openMatterWindows().windowShowsFolder(matterNumber, model->matterFolder());
    });
    if (model->content() == MatterWindowModel::Content::Matter)
        m_root->openMatterWindows().windowShowsFolder(matterNumber, model->matterFolder());
    // Shown once its surface is in place: the first paint then does not take the surface's page
    // faults in the same stretch as building the window.
    showMatterWindowWhenPrepared(window);
}

void ShellApplication::showMatterWindowWhenPrepared(QPointer<QWidget> window, int band)
{
    QTimer::singleShot(kLaunchStepGap, Qt::PreciseTimer, this, [this, window, band] {
        if (!window || m_shutDown)
            return;
        if (!WindowSurface::prepareBand(*window, band)) {
            showMatterWindowWhenPrepared(window, band + 1);
            return;
        }
        window->show();
        window->raise();
    });
}

QWidget *ShellApplication::controlWindow(const QString &name) const
{
    if (name == QLatin1String("main"))
        return m_mainWindow.data();
    if (name == QLatin1String("settings"))
        return m_settingsWindow.data();
    if (name == QLatin1String("about"))
        return m_about.data();
    if (name.startsWith(QLatin1String(kMatterWindowPrefix)))
        return m_matterWindows.value(name.mid(qsizetype(qstrlen(kMatterWindowPrefix)))).data();
    return nullptr;
}

DialogService *ShellApplication::controlDialogs(const QString &name) const
{
    if (name == QLatin1String("main"))
        return m_mainDialogs.get();
    if (name == QLatin1String("settings") && m_settingsWindow)
        return &m_settingsWindow->screens().dialogs();
    if (name.startsWith(QLatin1String(kMatterWindowPrefix))) {
        if (MatterWindow *window = m_matterWindows.value(name.mid(qsizetype(qstrlen(kMatterWindowPrefix)))).data())
            return &window->screens().dialogs();
    }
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
    } else if (name == QLatin1String("about")) {
        showAbout();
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
    activateWithStartupId(*m_mainWindow);
}

void ShellApplication::showAbout()
{
    if (!m_about)
        m_about = new AboutDialog(m_mainScreens->context(), m_mainWindow.data());
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void ShellApplication::lastWindowClosed()
{
    if (m_shutDown || m_quitWatch->isQuitting())
        return;
    if (!m_root->runsOnForReminders()) {
        Logger::shared().info(QStringLiteral("Last window closed; quitting"));
        QCoreApplication::quit();
        return;
    }
    if (!ReminderTrayIcon::trayAvailable(m_root->services().launchFlags().testServerEnabled())) {
        // Nothing would show that it runs, nor bring it back: the reminders that fall due meanwhile
        // are caught up at the next start.
        Logger::shared().info(QStringLiteral("Last window closed; no system tray to run on in, quitting "
                                             "(reminders missed meanwhile are shown at the next start)"));
        QCoreApplication::quit();
        return;
    }
    if (!m_trayIcon) {
        m_trayIcon = std::make_unique<ReminderTrayIcon>(
            QApplication::windowIcon(),
            ReminderTrayIcon::Actions{.open = [this] { activate(); }, .quit = [] { QCoreApplication::quit(); }},
            m_root->testControls());
    }
    m_trayIcon->show();
    Logger::shared().info(QStringLiteral("Last window closed; running on for reminders with a tray icon"));
}

void ShellApplication::hideTrayIcon()
{
    if (m_trayIcon)
        m_trayIcon->hide();
}

std::unique_ptr<WindowScreenContext> ShellApplication::makeScreenContext(TestControlRegistry &controls)
{
    return std::make_unique<WindowScreenContext>(
        WindowScreenContext::Shared{.controls = controls,
                                    .motion = *m_motion,
                                    .clock = m_clock,
                                    .urlOpener = *m_urlOpener,
                                    .addressCompletion = m_root->services().addressCompletion()});
}

QList<QPointer<MatterWorkspace>> ShellApplication::openMatterWorkspaces() const
{
    QList<QPointer<MatterWorkspace>> workspaces;
    if (auto *shown = qobject_cast<MatterWorkspace *>(m_root->state().activeMatterWorkspace()))
        workspaces.append(shown);
    for (const QPointer<MatterWindow> &window : m_matterWindows) {
        if (window && window->matterView())
            workspaces.append(&window->matterView()->workspace());
    }
    return workspaces;
}

MainWindow *ShellApplication::mainWindow() const
{
    return m_mainWindow.data();
}

bool ShellApplication::mainWindowIsOpen() const
{
    return !m_mainWindow.isNull() && m_mainWindow->isVisible();
}

void ShellApplication::placeMainWindow()
{
    if (m_mainWindow)
        m_mainWindow->place();
}

void ShellApplication::installUpdateBadge(HomeToolbar &toolbar)
{
    // A check from the Help menu tells its outcome over the main window.
    m_root->services().updates().engine->setDialogs(m_mainDialogs.get());
    fillUpdateBadgeSlot(*toolbar.badgeSlot(), m_mainScreens->context());
}

void ShellApplication::fillUpdateBadgeSlot(QWidget &slot, const ScreenContext &screen)
{
    static DesktopClipboard clipboard;
    AppServices &services = m_root->services();
    UpdateBadge::install(slot,
                         UpdateBadgeModel::Services{.updater = *services.updates().updater,
                                                    .whatsNew = services.whatsNew(),
                                                    .defaults = services.userDefaults(),
                                                    .hub = services.notificationHub(),
                                                    .clipboard = clipboard,
                                                    .openSettings = [this] { showSettingsWindow(); }},
                         screen);
}
