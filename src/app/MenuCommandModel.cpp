#include "app/MenuCommandModel.h"

#include "foundation/events/NotificationHub.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "matters/RecentMattersService.h"

#include <QFileInfo>

MenuCommandModel::MenuCommandModel(Actions actions, RecentMattersService &recent, NotificationHub &hub, QObject *parent)
    : QObject(parent), m_actions(std::move(actions)), m_recent(recent), m_hub(hub)
{
    connect(&m_recent, &RecentMattersService::recentMattersChanged, this, [this] {
        emit recentItemsChanged();
        syncControls();
    });
}

MenuCommandModel::~MenuCommandModel()
{
    if (m_registry)
        m_registry->unregisterAll(QStringLiteral("menu."));
}

const QList<MenuCommandModel::CommandInfo> &MenuCommandModel::commands()
{
    static const QList<CommandInfo> list{
        {Command::About, Menu::Application, QStringLiteral("menu.app.about"), QStringLiteral("About Vellox Devoz"), {}},
        {Command::NewMatter, Menu::File, QStringLiteral("menu.file.new_matter"), QStringLiteral("New Matter..."),
         QStringLiteral("Ctrl+N")},
        {Command::NewDocument, Menu::File, QStringLiteral("menu.file.new_document"), QStringLiteral("New Document..."),
         QStringLiteral("Ctrl+Shift+D")},
        {Command::OpenMatter, Menu::File, QStringLiteral("menu.file.open_matter"), QStringLiteral("Open Matter..."),
         QStringLiteral("Ctrl+O"), true},
        {Command::CommandPalette, Menu::File, QStringLiteral("menu.file.command_palette"),
         QStringLiteral("Command Palette"), QStringLiteral("Ctrl+K"), true},
        {Command::CloseMatter, Menu::Matter, QStringLiteral("menu.matter.close_matter"), QStringLiteral("Close Matter"),
         QStringLiteral("Ctrl+W")},
        {Command::RefreshDocuments, Menu::Matter, QStringLiteral("menu.matter.refresh_documents"),
         QStringLiteral("Refresh Documents"), QStringLiteral("Ctrl+R")},
        {Command::EmailClient, Menu::Matter, QStringLiteral("menu.matter.email_client"), QStringLiteral("Email Client"),
         QStringLiteral("Ctrl+E")},
        {Command::GoDashboard, Menu::Go, QStringLiteral("menu.go.dashboard"), QStringLiteral("Dashboard"),
         QStringLiteral("Ctrl+1")},
        {Command::GoMatters, Menu::Go, QStringLiteral("menu.go.matters"), QStringLiteral("Matters"),
         QStringLiteral("Ctrl+2")},
        {Command::GoLeads, Menu::Go, QStringLiteral("menu.go.leads"), QStringLiteral("Leads"),
         QStringLiteral("Ctrl+3")},
        {Command::GoReference, Menu::Go, QStringLiteral("menu.go.reference"), QStringLiteral("Reference"),
         QStringLiteral("Ctrl+4")},
        {Command::Help, Menu::Help, QStringLiteral("menu.help.help"), QStringLiteral("Vellox Devoz Help"),
         QStringLiteral("Ctrl+?")},
    };
    return list;
}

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
    case Menu::Application:
        return QStringLiteral("Vellox Devoz");
    case Menu::File:
        return QStringLiteral("File");
    case Menu::Matter:
        return QStringLiteral("Matter");
    case Menu::Go:
        return QStringLiteral("Go");
    case Menu::Help:
        return QStringLiteral("Help");
    }
    return {};
}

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

bool MenuCommandModel::isEnabled(Command command) const
{
    switch (info(command).menu) {
    case Menu::File:
    case Menu::Go:
        return !m_startupSheetShown;
    case Menu::Matter:
        return m_workspaceShown;
    case Menu::Application:
    case Menu::Help:
        return true;
    }
    return false;
}

bool MenuCommandModel::trigger(Command command)
{
    if (!isEnabled(command))
        return false;
    auto call = [](const std::function<void()> &action) {
        if (action)
            action();
    };
    auto navigate = [this](const char *destination) {
        if (m_actions.navigate)
            m_actions.navigate(QLatin1String(destination));
    };
    switch (command) {
    case Command::About:
        call(m_actions.showAbout);
        break;
    case Command::NewMatter:
        call(m_actions.presentNewMatter);
        break;
    case Command::NewDocument:
        call(m_actions.generateDocuments);
        break;
    case Command::OpenMatter:
        if (m_actions.openMatterFolder)
            m_actions.openMatterFolder(std::nullopt);
        break;
    case Command::CommandPalette:
        call(m_actions.requestCommandPalette);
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
        call(m_actions.openHelp);
        break;
    }
    return true;
}

QString MenuCommandModel::recentMenuTitle(const RecentMatter &entry)
{
    const QString text = entry.clientName.isEmpty() ? entry.matterTitle : entry.clientName;
    return text.isEmpty() ? entry.matterNumber : entry.matterNumber + QStringLiteral(" — ") + text;
}

QList<MenuCommandModel::RecentItem> MenuCommandModel::recentItems() const
{
    QList<RecentItem> items;
    for (const RecentMatter &entry : m_recent.recentMatters())
        items.append({entry.id, recentMenuTitle(entry)});
    return items;
}

void MenuCommandModel::openRecentMatter(const QUuid &id)
{
    if (m_startupSheetShown)
        return;
    for (const RecentMatter &entry : m_recent.recentMatters()) {
        if (entry.id != id)
            continue;
        if (QFileInfo::exists(entry.folderPath)) {
            if (m_actions.openMatterFolder)
                m_actions.openMatterFolder(entry.folderPath);
        } else if (m_actions.setMatterOpenError) {
            m_actions.setMatterOpenError(
                QStringLiteral("The folder for matter ") + entry.matterNumber
                + QStringLiteral(" can't be found. It may have been moved, renamed, or deleted."));
        }
        return;
    }
}

void MenuCommandModel::clearRecentMatters()
{
    if (m_startupSheetShown)
        return;
    m_recent.setRecentMatters({});
    m_recent.save();
}

void MenuCommandModel::registerControls(TestControlRegistry &registry)
{
    m_registry = &registry;
    syncControls();
}

void MenuCommandModel::syncControls()
{
    if (!m_registry || !m_registry->enabled())
        return;
    for (const CommandInfo &entry : commands()) {
        const Command command = entry.command;
        m_registry->registerControl(entry.id, TestControlKind::MenuItem, m_controlOwner, isEnabled(command),
                                    [this, command] { trigger(command); });
    }
    m_registry->registerControl(QLatin1String(kClearRecentId), TestControlKind::MenuItem, m_controlOwner,
                                isOpenRecentEnabled() && !m_recent.recentMatters().isEmpty(),
                                [this] { clearRecentMatters(); });
}
