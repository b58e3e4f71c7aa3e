#include "ui/shell/ShellApplication.h"

#include "app/AppRoot.h"
#include "app/AppServices.h"
#include "app/MatterWindowModel.h"
#include "app/MenuCommandModel.h"
#include "app/state/AppState.h"
#include "app/state/OpenMatterWindowsRegistry.h"
#include "estate/InstitutionCatalogService.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "foundation/time/Clock.h"
#include "platform/DialogService.h"
#include "ui/design/MotionPreference.h"
#include "ui/screen/DesktopUrlOpener.h"
#include "ui/screen/WidgetDialogService.h"
#include "ui/screen/WindowScreenContext.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MatterWindow.h"
#include "ui/shell/SettingsWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

ShellApplication::ShellApplication(Options options, Clock &clock, NotificationHub &hub, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_clock(clock)
{
    m_motion = std::make_unique<MotionPreference>();
    if (!m_options.unitTestHost)
        m_motion->followDesktop();
    m_urlOpener = std::make_unique<DesktopUrlOpener>();
    m_mainDialogs = std::make_unique<WidgetDialogService>();

    AppRoot::Options root{.arguments = m_options.arguments,
                          .unitTestHost = m_options.unitTestHost,
                          .controlSocketPath = m_options.controlSocketPath,
                          .services = {}};
    root.services.openUrl = [opener = m_urlOpener.get()](const QUrl &url) { return opener->openUrl(url); };
    m_root = std::make_unique<AppRoot>(std::move(root), *this, *m_mainDialogs, clock, hub);
    // Matter windows' controls are not registered yet.
    m_inertMatterWindowControls = std::make_unique<TestControlRegistry>(false, clock);
    m_mainScreens = std::make_unique<WindowScreenContext>(
        WindowScreenContext::Shared{.controls = m_root->testControls(),
                                    .motion = *m_motion,
                                    .clock = m_clock,
                                    .urlOpener = *m_urlOpener},
        *m_mainDialogs);
    // The main window's sheets follow the router; a kind without a sheet of its own is left to the
    // root's handling.
    m_mainScreens->sheets().follow(m_root->state().router());

    MenuCommandModel &menus = m_root->menus();
    connect(&menus, &MenuCommandModel::aboutRequested, this, &ShellApplication::showAbout);
    connect(&menus, &MenuCommandModel::helpRequested, this,
            [this] { m_urlOpener->openUrl(QUrl(QLatin1String(MenuCommandModel::kHelpAddress))); });

    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState applicationState) {
        if (applicationState == Qt::ApplicationActive)
            m_root->delegate().applicationDidBecomeActive();
        else if (applicationState == Qt::ApplicationInactive)
            m_root->delegate().applicationDidResignActive();
    });
}

ShellApplication::~ShellApplication()
{
    shutdown();
    // The windows go first: they use what the root holds, which follows as a member.
    for (const QPointer<MatterWindow> &window : std::as_const(m_matterWindows))
        delete window.data();
    delete m_settingsWindow.data();
    delete m_mainWindow.data();
}

void ShellApplication::start()
{
    openMainWindow();
    m_root->finishLaunching();
    m_root->handleLaunchArguments();
}

void ShellApplication::handleForwardedLaunch(const QStringList &arguments, const QString &workingDirectory)
{
    m_root->handleForwardedLaunch(arguments, workingDirectory);
}

void ShellApplication::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_root->terminate();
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
    if (!m_settingsWindow)
        m_settingsWindow = new SettingsWindow();
    return *m_settingsWindow;
}

void ShellApplication::openMainWindow()
{
    if (!m_mainWindow) {
        // The institution catalog is read once, the first time the main window appears.
        (void)m_root->services().institutionCatalog().loadIfNeeded();
        m_mainWindow = new MainWindow(m_root->menus(), m_root->services().userDefaults(), *m_mainScreens, [this] {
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
    auto *model = new MatterWindowModel(matterNumber, m_root->services().matterSearch());
    auto *window = new MatterWindow(model, makeScreenContext(*m_inertMatterWindowControls));
    m_matterWindows.insert(matterNumber, window);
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
    window->show();
    window->raise();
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

bool ShellApplication::mainWindowIsOpen() const
{
    return !m_mainWindow.isNull() && m_mainWindow->isVisible();
}

void ShellApplication::placeMainWindow()
{
    if (m_mainWindow)
        m_mainWindow->place();
}
