#pragma once

#include "ui/shell/MatterViewFactory.h"
#include "ui/workspace/MatterView.h"

#include <QObject>
#include <QPointer>

class AppState;
class MainWindow;

// Shows the matter of the router's workspace route in the main window, and the shell's frame when
// there is none: a new route makes a new matter view (the one before it is torn down); a route that
// follows the shown matter's renamed folder keeps the view.
class MainWorkspaceHost final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWorkspaceHost)

public:
    MainWorkspaceHost(AppState &state, MainWindow &window, MatterViewFactory factory, QObject *parent = nullptr);
    ~MainWorkspaceHost() override;

    MatterView *view() const { return m_view; }

private:
    void follow();
    void removeView();

    AppState &m_state;
    MainWindow &m_window;
    MatterViewFactory m_factory;
    QPointer<MatterView> m_view;
};
