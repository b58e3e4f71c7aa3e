#pragma once

#include <QIcon>
#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;
class TestControlRegistry;

// The icon in the desktop's system tray (a StatusNotifierItem where the desktop hosts those) while
// the application runs on with no window open, for its reminders: activating it, or its
// "Open Vellox" item, brings the main window back, and "Quit" quits. While shown, its two items are
// registered with the automation hooks as "tray.open" and "tray.quit". Main thread.
class ReminderTrayIcon final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReminderTrayIcon)

public:
    struct Actions
    {
        std::function<void()> open;
        std::function<void()> quit;
    };

    // `registry` outlives the icon.
    ReminderTrayIcon(const QIcon &icon, Actions actions, TestControlRegistry &registry, QObject *parent = nullptr);
    ~ReminderTrayIcon() override;

    void show();
    void hide();
    bool isShown() const { return m_shown; }
    // Whether the desktop has a tray to show the icon in (a StatusNotifier host or an X11 tray);
    // without one the application quits with its last window. A test run (`testRun`) may say
    // instead with kTestTrayVariable: "present" or "absent".
    static bool trayAvailable(bool testRun);
    static constexpr auto kTestTrayVariable = "VELLOX_TEST_TRAY";

private:
    Actions m_actions;
    TestControlRegistry &m_registry;
    const QUuid m_owner = QUuid::createUuid();
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon *m_icon = nullptr;
    bool m_shown = false;
};
