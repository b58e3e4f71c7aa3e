#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class HomeWindowState;
class QStackedLayout;

// How the main window's detail column makes and closes the workspace view of a matter.
struct MatterWorkspaceFactory
{
    // The workspace view of the matter in `folder`; `intakeFiles` wait for document intake on it
    // (often none).
    std::function<QWidget *(const QString &folder, const QStringList &intakeFiles, QWidget *parent)> make;
    // Closes a view that make() built (its final save, its lock released) and calls `done` once it
    // is closed, at once or later; the host deletes the view then.
    std::function<void(QWidget *view, std::function<void()> done)> tearDown;
    // The folder a view shows now: a matter renamed while open moves to a new folder, and the route
    // that follows it keeps the view. Empty: views stay with the folder they were made for.
    std::function<QString(QWidget *view)> folderOf;
};

// The detail column's host of the open matter's workspace, following the home window's route: a
// route to another folder closes the view on screen and builds a new one; the same folder again
// keeps it, as does a route to the folder the shown matter was renamed to; a cleared route closes it. A view is always
// closed through the factory's tear-down, never simply deleted, also when the host goes. Files dropped on the view go
// to the home window state with the matter's folder. Until a factory is set, a placeholder names the matter. Main
// thread.
class MatterWorkspaceHost final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterWorkspaceHost)

public:
    MatterWorkspaceHost(HomeWindowState &state, Clock &clock, QWidget *parent = nullptr);
    ~MatterWorkspaceHost() override;

    // Replaces the placeholder's factory; takes effect with the next matter shown.
    void setFactory(MatterWorkspaceFactory factory);
    static MatterWorkspaceFactory placeholderFactory();

    // The view on screen, and the canonical path of its folder.
    QWidget *view() const { return m_view; }
    std::optional<QString> shownId() const { return m_shownId; }

private:
    void followRoute();
    void closeView();

    HomeWindowState &m_state;
    Clock &m_clock;
    MatterWorkspaceFactory m_factory;
    QStackedLayout *m_stack;
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_frame; // the drop target around the view
    // The tear-down of the factory that built the view.
    std::function<void(QWidget *view, std::function<void()> done)> m_tearDown;
    std::function<QString(QWidget *view)> m_folderOf;
    std::optional<QString> m_shownId;
    // The shown matter's folder, which drops on it are filed under; it follows a rename.
    std::shared_ptr<QString> m_folder;
};
