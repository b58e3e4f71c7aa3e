#include "ui/shell/MainWindow.h"

#include "app/MainWindowPlacement.h"
#include "app/MatterWindowModel.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "ui/screen/WindowScreenContext.h"
#include "ui/shell/MenuBarBuilder.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

MainWindow::MainWindow(MenuCommandModel &menus, UserDefaults &defaults, WindowScreenContext &screens, QWidget *parent)
    : QMainWindow(parent), m_defaults(defaults), m_screens(screens)
{
    m_screens.attach(this);
    setObjectName(QLatin1String(MatterWindowModel::kMainWindowIdentifier));
    setWindowTitle(QStringLiteral("Vellox Devoz"));
    resize(MainWindowPlacement::kDefaultWidth, MainWindowPlacement::kDefaultHeight);
    MenuBarBuilder::populate(*menuBar(), menus, &m_screens.context().controls);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("vellox.main.content"));
    setCentralWidget(frame);
}

MainWindow::~MainWindow() = default;

void MainWindow::place()
{
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    std::optional<QRect> available;
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        available = primary->availableGeometry();
    const QRect frame =
        MainWindowPlacement::frame(m_defaults.stringValue(UserDefaultKeys::mainWindowFrame.key()), screens, available);
    setGeometry(frame);
    m_rememberFrame = true;
}

void MainWindow::saveFrame()
{
    if (m_rememberFrame)
        m_defaults.setString(UserDefaultKeys::mainWindowFrame.key(), MainWindowPlacement::frameText(geometry()));
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    saveFrame();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    saveFrame();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    saveFrame();
    QMainWindow::closeEvent(event);
}
