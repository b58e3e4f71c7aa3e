#pragma once

#include "foundation/testcontrol/TestControlRegistry.h"
#include "matters/RecentMatter.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class NotificationHub;
class RecentMattersService;

// The application's menu bar as a model: the File, Matter, Go, application and Help commands with
// their titles, shortcuts (Ctrl where the desktop convention of the original had Command) and
// enablement, and the Open Recent list. The File and Go commands are off while a start-up sheet is
// shown; the Matter commands are on only while a matter workspace is shown in the main window and
// reach it through the process-wide notifications. Main thread.
class MenuCommandModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuCommandModel)
    Q_PROPERTY(bool startupSheetShown READ startupSheetShown WRITE setStartupSheetShown NOTIFY enablementChanged)
    Q_PROPERTY(bool workspaceShown READ workspaceShown WRITE setWorkspaceShown NOTIFY enablementChanged)

public:
    enum class Menu {
        Application,
        File,
        Matter,
        Go,
        Help
    };
    enum class Command {
        About,
        NewMatter,
        NewDocument,
        OpenMatter,
        CommandPalette,
        CloseMatter,
        RefreshDocuments,
        EmailClient,
        GoDashboard,
        GoMatters,
        GoLeads,
        GoReference,
        Help,
    };

    struct CommandInfo
    {
        Command command;
        Menu menu;
        QString id; // the control identifier the automation hooks use
        QString title;
        QString shortcut; // portable key-sequence text, empty for none
        bool separatorBefore = false;
    };

    // One item of the Open Recent submenu.
    struct RecentItem
    {
        QUuid id;
        QString title;
    };

    // What the commands do; each is called on the main thread.
    struct Actions
    {
        std::function<void()> presentNewMatter;                                     // no parent folder, no type
        std::function<void()> generateDocuments;                                    // no folder: asks for a matter
        std::function<void(const std::optional<QString> &folder)> openMatterFolder; // none: asks for one
        std::function<void()> requestCommandPalette;
        std::function<void(const QString &destination)> navigate; // "dashboard", "matters", "leads", "reference"
        std::function<void(const QString &message)> setMatterOpenError;
        std::function<void()> showAbout;
        std::function<void()> openHelp;
    };

    static constexpr auto kHelpAddress = "https://brenquist.net/vellox/";
    static constexpr auto kNoRecentMatters = "No Recent Matters";
    static constexpr auto kClearMenu = "Clear Menu";
    static constexpr auto kOpenRecent = "Open Recent";
    static constexpr auto kClearRecentId = "menu.file.open_recent.clear";

    MenuCommandModel(Actions actions, RecentMattersService &recent, NotificationHub &hub, QObject *parent = nullptr);
    ~MenuCommandModel() override;

    // Every command in menu-bar order.
    static const QList<CommandInfo> &commands();
    static const CommandInfo &info(Command command);
    static QString menuTitle(Menu menu);

    bool startupSheetShown() const { return m_startupSheetShown; }
    void setStartupSheetShown(bool shown);
    bool workspaceShown() const { return m_workspaceShown; }
    void setWorkspaceShown(bool shown);

    bool isEnabled(Command command) const;
    bool isOpenRecentEnabled() const { return !m_startupSheetShown; }
    // Runs the command when it is enabled; false (and nothing done) otherwise.
    bool trigger(Command command);

    // The Open Recent entries in stored order (empty: the menu shows "No Recent Matters").
    QList<RecentItem> recentItems() const;
    // The number and the client name (else the matter title) joined by " — ", or the number alone.
    static QString recentMenuTitle(const RecentMatter &entry);
    // Opens the entry's folder, or reports it gone through the matter-open error.
    void openRecentMatter(const QUuid &id);
    void clearRecentMatters();

    // Registers every command (and Clear Menu) with the automation hooks as a menu item and keeps
    // their enabled state in step. Nothing happens while the registry is off.
    void registerControls(TestControlRegistry &registry);

signals:
    void enablementChanged();
    void recentItemsChanged();

private:
    void syncControls();

    Actions m_actions;
    RecentMattersService &m_recent;
    NotificationHub &m_hub;
    bool m_startupSheetShown = false;
    bool m_workspaceShown = false;
    QPointer<TestControlRegistry> m_registry;
    QUuid m_controlOwner = QUuid::createUuid();
};
