#pragma once

#include <QMainWindow>

class MenuCommandModel;
class UserDefaults;
class WindowScreenContext;

// The main window: the application's menu bar and the frame that the home window fills. It
// remembers its frame under "MainWindowFrame" whenever it moves, is resized or closes, once it
// has been placed at launch. Its screens are given its screen context, whose sheets and dialogs it
// hosts.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    // `screens` outlives the window.
    MainWindow(MenuCommandModel &menus, UserDefaults &defaults, WindowScreenContext &screens,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    // Puts the window at the remembered frame (or the default one) and starts remembering it.
    void place();
    bool isRememberingFrame() const { return m_rememberFrame; }
    WindowScreenContext &screens() const { return m_screens; }

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void saveFrame();

    UserDefaults &m_defaults;
    WindowScreenContext &m_screens;
    bool m_rememberFrame = false;
};
