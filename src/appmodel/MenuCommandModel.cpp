/*
 * Drives the menus from one static command table, which supplies the titles, the enablement rules
 * and the automation controls. Triggering a command checks its enablement, then emits a signal or
 * posts to the hub. The three state setters and the recent list's change signal all end in
 * syncControls(), which does nothing until registerControls() has supplied a registry.
 */
#include "appmodel/MenuCommandModel.h"

#include "foundation/events/NotificationHub.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "matters/RecentMattersService.h"

#include <QFileInfo>

MenuCommandModel::MenuCommandModel(const Services &services, QObject *parent)
    : QAbstractListModel(parent), m_recent(services.recent), m_hub(services.hub)
{
    // The rows are refreshed first because the enabled state of Clear Menu depends on whether
    // there are any.
    connect(&m_recent, &RecentMattersService::recentMattersChanged, this, [this] {
        refreshRows();
        syncControls();
    });
    refreshRows();
}

MenuCommandModel::~MenuCommandModel()
{
    // The registered callbacks capture this object, so they must go before it does. Every
    // identifier registered here begins with "menu.". The pointer is null when the registry was
    // destroyed first.
    if (m_registry)
        m_registry->unregisterAll(QStringLiteral("menu."));
}

// Built once on first use and never changed, so the references info() hands out stay valid. The
// entries of a menu stand together, and a trailing true puts a separator before the item.
const QList<MenuCommandModel::CommandInfo> &MenuCommandModel::commands()
{
    static const QList<CommandInfo> list{
        {Command::NewMatter, Menu::File, QStringLiteral("menu.file.new_matter"), QStringLiteral("New &Matter..."),
         QStringLiteral("Ctrl+N")},
        {Command::NewDocument, Menu::File, QStringLiteral("menu.file.new_document"), QStringLiteral("New &Document..."),
         QStringLiteral("Ctrl+Shift+D")},
        {Command::TestTemplates,
         Menu::File,
         QStringLiteral("menu.file.test_templates"),
         QStringLiteral("&Test Templates..."),
         {}},
        {Command::OpenMatter, Menu::File, QStringLiteral("menu.file.open_matter"), QStringLiteral("&Open Matter..."),
         QStringLiteral("Ctrl+O"), true},
        {Command::CommandPalette, Menu::File, QStringLiteral("menu.file.command_palette"),
         QStringLiteral("Command &Palette"), QStringLiteral("Ctrl+K"), true},
        {Command::Quit, Menu::File, QStringLiteral("menu.app.quit"), QStringLiteral("&Quit"), QStringLiteral("Ctrl+Q"),
         true},
        {Command::Preferences, Menu::Edit, QStringLiteral("menu.app.settings"), QStringLiteral("&Preferences"),
         QStringLiteral("Ctrl+,")},
        {Command::GoDashboard, Menu::Go, QStringLiteral("menu.go.dashboard"), QStringLiteral("&Dashboard"),
         QStringLiteral("Ctrl+1")},
        {Command::GoMatters, Menu::Go, QStringLiteral("menu.go.matters"), QStringLiteral("&Matters"),
         QStringLiteral("Ctrl+2")},
        {Command::GoLeads, Menu::Go, QStringLiteral("menu.go.leads"), QStringLiteral("&Leads"),
         QStringLiteral("Ctrl+3")},
        {Command::GoReference, Menu::Go, QStringLiteral("menu.go.reference"), QStringLiteral("&Reference"),
         QStringLiteral("Ctrl+4")},
        {Command::CloseMatter, Menu::Matter, QStringLiteral("menu.matter.close_matter"),
         QStringLiteral("&Close Matter"), QStringLiteral("Ctrl+W")},
        {Command::RefreshDocuments, Menu::Matter, QStringLiteral("menu.matter.refresh_documents"),
         QStringLiteral("&Refresh Documents"), QStringLiteral("Ctrl+R")},
        {Command::EmailClient, Menu::Matter, QStringLiteral("menu.matter.email_client"),
         QStringLiteral("&Email Client"), QStringLiteral("Ctrl+E")},
        {Command::Help, Menu::Help, QStringLiteral("menu.help.help"), QStringLiteral("Vellox Devoz &Help"),
         QStringLiteral("F1")},
        {Command::CheckForUpdates,
         Menu::Help,
         QStringLiteral("menu.help.check_for_updates"),
         QStringLiteral("Check for &Updates\u2026"),
         {},
         true},
        {Command::About, Menu::Help, QStringLiteral("menu.app.about"), QStringLiteral("&About Vellox Devoz"), {}, true},
    };
    return list;
}

// Every Command needs an entry in the table: a value without one runs into Q_UNREACHABLE(), which
// is undefined behaviour in a release build.
const MenuCommandModel::CommandInfo &MenuCommandModel::info(Command command)
{
    for (const CommandInfo &entry : commands()) {
        if (entry.command == command)
            return entry;
    }
    Q_UNREACHABLE();
}

QString MenuCommandModel::menuTitle(Menu menu)
{
    switch (menu) {
    case Menu::File:
        return QStringLiteral("&File");
    case Menu::Edit:
        return QStringLiteral("&Edit");
    case Menu::Go:
        return QStringLiteral("&Go");
    case Menu::Matter:
        return QStringLiteral("&Matter");
    case Menu::Help:
        return QStringLiteral("&Help");
    }
    return {};
}

// Derived from the title: "&File" loses its "&" and is lower-cased, giving "menu.file". Rewording
// a menu title therefore changes its identifier.
QString MenuCommandModel::menuId(Menu menu)
{
    return QStringLiteral("menu.") + menuTitle(menu).remove(QLatin1Char('&')).toLower();
}

// An unchanged value returns early, so no signal is sent for it. The controls are brought in step
// before the signal, so a listener finds both agreeing; the two setters below keep the same order.
void MenuCommandModel::setStartupSheetShown(bool shown)
{
    if (m_startupSheetShown == shown)
        return;
    m_startupSheetShown = shown;
    syncControls();
    emit enablementChanged();
}

void MenuCommandModel::setWorkspaceShown(bool shown)
{
    if (m_workspaceShown == shown)
        return;
    m_workspaceShown = shown;
    syncControls();
    emit enablementChanged();
}

void MenuCommandModel::setCanCheckForUpdates(bool can)
{
    if (m_canCheckForUpdates == can)
        return;
    m_canCheckForUpdates = can;
    syncControls();
    emit enablementChanged();
}

// Quit and Check for Updates are settled before the switch because the rule of their menu doesn't
// fit them: Quit would go off under a start-up sheet, and the update check would be on at all
// times. The other commands follow their menu, so with a sheet shown New Matter is off and
// Preferences stays on.
bool MenuCommandModel::isEnabled(Command command) const
{
    if (command == Command::Quit)
        return true;
    if (command == Command::CheckForUpdates)
        return m_canCheckForUpdates;
    switch (info(command).menu) {
    case Menu::File:
    case Menu::Go:
        return !m_startupSheetShown;
    case Menu::Matter:
        return m_workspaceShown;
    case Menu::Edit:
    case Menu::Help:
        return true;
    }
    return false;
}

// Enablement is tested here as well as in the menus, so a caller holding an outdated state can't
// run a disabled command. True means the request was sent, not that the work behind it succeeded.
bool MenuCommandModel::trigger(Command command)
{
    if (!isEnabled(command))
        return false;
    auto navigate = [this](const char *destination) { emit navigationRequested(QLatin1String(destination)); };
    switch (command) {
    case Command::About:
        emit aboutRequested();
        break;
    case Command::NewMatter:
        emit newMatterRequested();
        break;
    case Command::NewDocument:
        emit newDocumentRequested();
        break;
    case Command::TestTemplates:
        emit testTemplatesRequested();
        break;
    case Command::OpenMatter:
        emit openMatterFolderRequested(std::nullopt);
        break;
    case Command::CommandPalette:
        emit commandPaletteRequested();
        break;
    case Command::Quit:
        emit quitRequested();
        break;
    case Command::Preferences:
        emit preferencesRequested();
        break;
    case Command::CloseMatter:
        m_hub.postCloseMatterRequest();
        break;
    case Command::RefreshDocuments:
        m_hub.postRefreshMatterDocumentsRequest();
        break;
    case Command::EmailClient:
        m_hub.postEmailMatterClientRequest();
        break;
    case Command::GoDashboard:
        navigate("dashboard");
        break;
    case Command::GoMatters:
        navigate("matters");
        break;
    case Command::GoLeads:
        navigate("leads");
        break;
    case Command::GoReference:
        navigate("reference");
        break;
    case Command::Help:
        emit helpRequested();
        break;
    case Command::CheckForUpdates:
        emit checkForUpdatesRequested();
        break;
    }
    return true;
}

// The client name wins over the matter title. Number "12" with no client name and the title
// "Estate" gives "12 — Estate".
QString MenuCommandModel::recentMenuTitle(const RecentMatter &entry)
{
    const QString text = entry.clientName.isEmpty() ? entry.matterTitle : entry.clientName;
    return text.isEmpty() ? entry.matterNumber : entry.matterNumber + QStringLiteral(" — ") + text;
}

void MenuCommandModel::refreshRows()
{
    QList<RecentRow> rows;
    for (const RecentMatter &entry : m_recent.recentMatters())
        rows.append({entry.id, recentMenuTitle(entry)});
    // Rows with the same ids and titles in the same order end here, which spares attached views a
    // reset that would drop their selection.
    if (rows == m_rows)
        return;
    // The rows may change only between these two calls, or attached views would work from stale
    // indexes.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int MenuCommandModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MenuCommandModel::data(const QModelIndex &index, int role) const
{
    // Rejects an invalid index, a row out of range and an index of another model, so at() below
    // stays within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const RecentRow &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return row.title;
    if (role == IdRole)
        return row.id;
    return {};
}

QHash<int, QByteArray> MenuCommandModel::roleNames() const
{
    // The base names are kept, so "display" still reaches the title.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "id");
    return names;
}

// Looks the id up in the service and not in the rows, which hold no folder path. An id that is no
// longer in the list does nothing.
void MenuCommandModel::openRecentMatter(const QUuid &id)
{
    if (m_startupSheetShown)
        return;
    for (const RecentMatter &entry : m_recent.recentMatters()) {
        if (entry.id != id)
            continue;
        // The folder is checked at the moment of opening, since it can vanish while its entry
        // remains in the list.
        if (QFileInfo::exists(entry.folderPath))
            emit openMatterFolderRequested(entry.folderPath);
        else
            emit matterOpenFailed(QStringLiteral("The folder for matter ") + entry.matterNumber
                                  + QStringLiteral(" can't be found. It may have been moved, renamed, or deleted."));
        return;
    }
}

// The emptied list is saved at once. The rows aren't touched here; they follow the service's
// change signal.
void MenuCommandModel::clearRecentMatters()
{
    if (m_startupSheetShown)
        return;
    m_recent.setRecentMatters({});
    m_recent.save();
}

// Keeps the registry for later syncs and registers the current state at once.
void MenuCommandModel::registerControls(TestControlRegistry &registry)
{
    m_registry = &registry;
    syncControls();
}

void MenuCommandModel::syncControls()
{
    // Asked on every sync, so a registry switched on later gets its controls at the next state
    // change.
    if (!m_registry || !m_registry->enabled())
        return;
    // Each sync registers every command again under the same identifier and owner, with its
    // enablement as it is now. The callback goes through trigger(), so the command is checked once
    // more when it runs.
    for (const CommandInfo &entry : commands()) {
        const Command command = entry.command;
        m_registry->registerControl(entry.id, TestControlKind::menuItem, m_controlOwner, isEnabled(command),
                                    [this, command] { trigger(command); });
    }
    // Clear Menu needs both: no start-up sheet and at least one recent entry.
    m_registry->registerControl(QLatin1String(kClearRecentId), TestControlKind::menuItem, m_controlOwner,
                                isOpenRecentEnabled() && !m_rows.isEmpty(), [this] { clearRecentMatters(); });
}
