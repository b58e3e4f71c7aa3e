#pragma once

#include "foundation/testcontrol/TestControlRegistry.h"
#include "matters/RecentMatter.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <optional>

class NotificationHub;
class RecentMattersService;

// The application's menu bar as a model, in the desktop's order: File, Edit, Go, Matter and Help,
// each title and item with its mnemonic ("&File": Alt+F opens it), the commands' shortcuts and
// enablement, and the Open Recent list. Preferences sits under Edit, Quit closes the File menu and
// About the Help menu. The File and Go commands (Quit aside) are off while a start-up sheet is
// shown; the Matter commands are on only while a matter workspace is shown in the main window and
// reach it through the process-wide notifications; the others are asked of the owner through the
// signals below. Its rows are the Open Recent entries in stored order (display: the menu title;
// IdRole: the entry's id). Main thread.
class MenuCommandModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuCommandModel)
    Q_PROPERTY(bool startupSheetShown READ startupSheetShown WRITE setStartupSheetShown NOTIFY enablementChanged)
    Q_PROPERTY(bool workspaceShown READ workspaceShown WRITE setWorkspaceShown NOTIFY enablementChanged)

public:
    // In menu-bar order.
    enum class Menu {
        File,
        Edit,
        Go,
        Matter,
        Help
    };
    enum class Command {
        NewMatter,
        NewDocument,
        TestTemplates,
        OpenMatter,
        CommandPalette,
        Quit,
        Preferences,
        GoDashboard,
        GoMatters,
        GoLeads,
        GoReference,
        CloseMatter,
        RefreshDocuments,
        EmailClient,
        Help,
        CheckForUpdates,
        About,
    };

    struct CommandInfo
    {
        Command command;
        Menu menu;
        QString id;       // the control identifier the automation hooks use
        QString title;    // with its mnemonic marked by "&"
        QString shortcut; // portable key-sequence text, empty for none
        bool separatorBefore = false;
    };

    enum Role {
        IdRole = Qt::UserRole + 1 // the recent entry's QUuid
    };

    static constexpr auto kHelpAddress = "https://brenquist.net/vellox/";
    static constexpr auto kNoRecentMatters = "No Recent Matters";
    static constexpr auto kClearMenu = "Clear Menu";
    static constexpr auto kOpenRecent = "Open &Recent";
    static constexpr auto kClearRecentId = "menu.file.open_recent.clear";

    struct Services
    {
        RecentMattersService &recent; // the Open Recent entries
        NotificationHub &hub;         // where the Matter commands reach the matter workspace
    };

    explicit MenuCommandModel(const Services &services, QObject *parent = nullptr);
    ~MenuCommandModel() override;

    static constexpr Menu kMenus[] = {Menu::File, Menu::Edit, Menu::Go, Menu::Matter, Menu::Help};

    // Every command in menu-bar order.
    static const QList<CommandInfo> &commands();
    static const CommandInfo &info(Command command);
    // The menu's title with its mnemonic ("&File").
    static QString menuTitle(Menu menu);
    // The menu's control identifier ("menu.file").
    static QString menuId(Menu menu);

    bool startupSheetShown() const { return m_startupSheetShown; }
    void setStartupSheetShown(bool shown);
    bool workspaceShown() const { return m_workspaceShown; }
    void setWorkspaceShown(bool shown);
    // Check for Updates… is on exactly while the updater can start a check.
    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    void setCanCheckForUpdates(bool can);

    bool isEnabled(Command command) const;
    bool isOpenRecentEnabled() const { return !m_startupSheetShown; }
    // Runs the command when it is enabled; false (and nothing done) otherwise.
    bool trigger(Command command);

    // The number and the client name (else the matter title) joined by " — ", or the number alone.
    static QString recentMenuTitle(const RecentMatter &entry);
    // Opens the entry's folder, or reports it gone through the matter-open error.
    void openRecentMatter(const QUuid &id);
    void clearRecentMatters();

    // Registers every command (and Clear Menu) with the automation hooks as a menu item and keeps
    // their enabled state in step. Nothing happens while the registry is off.
    void registerControls(TestControlRegistry &registry);

    // No rows: the Open Recent menu shows "No Recent Matters".
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void enablementChanged();

    // What the commands ask of the owner.
    void newMatterRequested();                                            // no parent folder, no type
    void newDocumentRequested();                                          // no folder: asks for a matter
    void testTemplatesRequested();                                        // the template tester
    void openMatterFolderRequested(const std::optional<QString> &folder); // none: asks for one
    void commandPaletteRequested();
    void navigationRequested(const QString &destination); // "dashboard", "matters", "leads", "reference"
    void matterOpenFailed(const QString &message);
    void preferencesRequested();
    void quitRequested();
    void aboutRequested();
    void helpRequested();
    void checkForUpdatesRequested();

private:
    struct RecentRow
    {
        QUuid id;
        QString title;
        bool operator==(const RecentRow &) const = default;
    };

    void syncControls();
    void refreshRows();

    RecentMattersService &m_recent;
    NotificationHub &m_hub;
    bool m_startupSheetShown = false;
    bool m_workspaceShown = false;
    bool m_canCheckForUpdates = false;
    QPointer<TestControlRegistry> m_registry;
    QUuid m_controlOwner = QUuid::createUuid();
    QList<RecentRow> m_rows;
};
