#include "ui/shell/ShellApplication.h"

#include "app/AppRoot.h"
#include "app/AppServices.h"
#include "app/MatterWindowModel.h"
#include "app/MenuCommandModel.h"
#include "app/state/AppState.h"
#include "app/state/OpenMatterWindowsRegistry.h"
#include "estate/InstitutionCatalogService.h"
#include "foundation/time/Clock.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MatterWindow.h"
#include "ui/shell/SettingsWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

ShellApplication::ShellApplication(Options options, Clock &clock, NotificationHub &hub, QObject *parent)
    : QObject(parent), m_options(std::move(options))
{
    AppRoot::Options root{.arguments = m_options.arguments,
                          .unitTestHost = m_options.unitTestHost,
                          .controlSocketPath = m_options.controlSocketPath,
                          .services = {}};
    root.services.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    m_root = std::make_unique<AppRoot>(std::move(root), *this, clock, hub);

    AppState &state = m_root->state();
    state.chooseFolder = [this](const QString &message, const QString &) -> std::optional<QString> {
        const QString folder = QFileDialog::getExistingDirectory(m_mainWindow, message);
        return folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
    };

    MenuCommandModel &menus = m_root->menus();
    connect(&menus, &MenuCommandModel::aboutRequested, this, &ShellApplication::showAbout);
    connect(&menus, &MenuCommandModel::helpRequested, this,
            [] { QDesktopServices::openUrl(QUrl(QLatin1String(MenuCommandModel::kHelpAddress))); });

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
        m_mainWindow = new MainWindow(m_root->menus(), m_root->services().userDefaults(), [this] {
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
    auto *window = new MatterWindow(model);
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
    auto *box = new QMessageBox(
        QMessageBox::Information, QStringLiteral("About Vellox Devoz"),
        QStringLiteral("Vellox Devoz\nVersion %1\nBuild %2")
            .arg(version.isEmpty() ? QStringLiteral("?") : version, build.isEmpty() ? QStringLiteral("?") : build),
        QMessageBox::Ok, m_mainWindow);
    box->setObjectName(QStringLiteral("vellox.about"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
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
