#include "ui/shell/MainWorkspaceHost.h"

#include "app/state/AppRouter.h"
#include "app/state/AppState.h"
#include "ui/screen/WindowScreenContext.h"
#include "ui/shell/MainWindow.h"
#include "ui/workspace/MatterView.h"

#include <QDir>

MainWorkspaceHost::MainWorkspaceHost(AppState &state, MainWindow &window, MatterViewFactory factory, QObject *parent)
    : QObject(parent), m_state(state), m_window(window), m_factory(std::move(factory))
{
    connect(&m_state.router(), &AppRouter::workspaceChanged, this, &MainWorkspaceHost::follow);
    follow();
}

MainWorkspaceHost::~MainWorkspaceHost()
{
    removeView();
}

void MainWorkspaceHost::follow()
{
    const auto route = m_state.router().workspace();
    if (!route) {
        removeView();
        return;
    }
    if (m_view && QDir::cleanPath(m_view->matterFolder()) == QDir::cleanPath(route->folder))
        return;
    removeView();
    const QStringList dropped = m_state.takePendingIntakeFiles(route->folder).value_or(QStringList{});
    m_view = m_factory(m_window.screens().context(), route->folder, {}, dropped, nullptr);
    m_window.showWorkspace(m_view);
}

void MainWorkspaceHost::removeView()
{
    if (!m_view)
        return;
    MatterView *view = m_view;
    m_view = nullptr;
    m_window.showWorkspace(nullptr);
    // The view may be closing from inside one of its own handlers: it goes once they have returned.
    (void)view->tearDown();
    view->hide();
    view->deleteLater();
}
