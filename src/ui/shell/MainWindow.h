#pragma once

#include <QMainWindow>

#include <functional>

class MenuCommandModel;
class TestControlRegistry;
class UserDefaults;

// The main window: the application's menu bar and the frame that the home window fills. It
// remembers its frame under "MainWindowFrame" whenever it moves, is resized or closes, once it
// has been placed at launch.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    // `openSettings` opens the settings window (the desktop's Preferences shortcut); `controls` (may
    // be null) gets the menus.
    MainWindow(MenuCommandModel &menus, UserDefaults &defaults, std::function<void()> openSettings,
               TestControlRegistry *controls = nullptr, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Puts the window at the remembered frame (or the default one) and starts remembering it.
    void place();
    bool isRememberingFrame() const { return m_rememberFrame; }

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void saveFrame();

    UserDefaults &m_defaults;
    bool m_rememberFrame = false;
};
