#include "ui/shell/ReminderTrayIcon.h"

#include "foundation/testcontrol/TestControlRegistry.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {

constexpr auto kOpenId = "tray.open";
constexpr auto kQuitId = "tray.quit";

} // namespace

ReminderTrayIcon::ReminderTrayIcon(const QIcon &icon, Actions actions, TestControlRegistry &registry, QObject *parent)
    : QObject(parent), m_actions(std::move(actions)), m_registry(registry), m_menu(std::make_unique<QMenu>())
{
    QAction *open = m_menu->addAction(QStringLiteral("Open Vellox"));
    open->setObjectName(QLatin1String(kOpenId));
    QAction *quit = m_menu->addAction(QStringLiteral("Quit"));
    quit->setObjectName(QLatin1String(kQuitId));
    connect(open, &QAction::triggered, this, [this] { m_actions.open(); });
    connect(quit, &QAction::triggered, this, [this] { m_actions.quit(); });

    m_icon = new QSystemTrayIcon(icon, this);
    m_icon->setToolTip(QStringLiteral("Vellox Devoz: reminders stay on"));
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            m_actions.open();
    });
}

ReminderTrayIcon::~ReminderTrayIcon()
{
    hide();
}

void ReminderTrayIcon::show()
{
    if (m_shown)
        return;
    m_shown = true;
    m_icon->show();
    m_registry.registerControl(QLatin1String(kOpenId), TestControlKind::menuItem, m_owner, true,
                               [this] { m_actions.open(); });
    m_registry.registerControl(QLatin1String(kQuitId), TestControlKind::menuItem, m_owner, true,
                               [this] { m_actions.quit(); });
}

void ReminderTrayIcon::hide()
{
    if (!m_shown)
        return;
    m_shown = false;
    m_icon->hide();
    m_registry.unregister(QLatin1String(kOpenId), m_owner);
    m_registry.unregister(QLatin1String(kQuitId), m_owner);
}

bool ReminderTrayIcon::trayAvailable(bool testRun)
{
    const QByteArray stated = testRun ? qgetenv(kTestTrayVariable) : QByteArray();
    if (stated == "present" || stated == "absent")
        return stated == "present";
    return QSystemTrayIcon::isSystemTrayAvailable();
}
