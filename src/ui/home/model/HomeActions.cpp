#include "ui/home/model/HomeActions.h"

#include "appmodel/AppRouter.h"
#include "appmodel/AppState.h"
#include "appmodel/AppWindows.h"
#include "foundation/logging/Logger.h"
#include "ui/home/model/HomeWindowState.h"

HomeActions::HomeActions(const Services &services, Seams seams)
    : m_state(services.state), m_windows(services.windows), m_seams(std::move(seams))
{ }

void HomeActions::openMatterFolder(const QString &folder) const
{
    m_state.openMatterFolder(folder);
}

void HomeActions::openMatterInOwnWindow(const QString &matterNumber) const
{
    if (!matterNumber.isEmpty())
        m_windows.openMatterWindow(matterNumber);
}

void HomeActions::newMatter() const
{
    m_state.presentNewMatter(std::nullopt, std::nullopt);
}

void HomeActions::generateDocuments() const
{
    m_state.generateDocuments(std::nullopt);
}

void HomeActions::newLead() const
{
    if (m_seams.newLead)
        m_seams.newLead();
}

void HomeActions::goTo(SidebarDestination destination) const
{
    AppRouter &router = m_state.router();
    if (router.pendingNavRequest() != destination)
        router.setPendingNavRequest(destination);
}

void HomeActions::checkForUpdates() const
{
    if (m_seams.checkForUpdates)
        m_seams.checkForUpdates();
    else
        Logger::shared().debug(QStringLiteral("Update check requested; no updater is installed"));
}

void HomeActions::openSettings() const
{
    if (m_seams.openSettings)
        m_seams.openSettings();
}

QList<PaletteAction> HomeActions::paletteActions(bool enabled, bool newLeadOffered) const
{
    const auto row = [enabled](const char *id, const char *title, const char *icon, std::optional<QString> hint,
                               std::function<void()> perform) {
        return PaletteAction{.id = QLatin1String(id),
                             .title = QString::fromUtf8(title),
                             .icon = QLatin1String(icon),
                             .shortcutHint = std::move(hint),
                             .isEnabled = enabled,
                             .perform = std::move(perform)};
    };
    QList<PaletteAction> actions;
    actions.append(row("new_matter", "New Matter", "plus", QStringLiteral("Ctrl+N"), [this] { newMatter(); }));
    actions.append(row("new_document", "New Document", "doc.badge.plus", QStringLiteral("Ctrl+Shift+D"),
                       [this] { generateDocuments(); }));
    if (newLeadOffered)
        actions.append(
            row("new_pnm", "New Lead", "phone.badge.plus", QStringLiteral("Ctrl+Shift+P"), [this] { newLead(); }));
    const QList<SidebarDestination> destinations = HomeWindowState::sidebarDestinations();
    for (qsizetype position = 0; position < destinations.size(); ++position) {
        const SidebarDestination destination = destinations.at(position);
        actions.append(PaletteAction{.id = QStringLiteral("go_") + rawValue(destination),
                                     .title = QStringLiteral("Go to ") + HomeWindowState::sidebarLabel(destination),
                                     .icon = HomeWindowState::sidebarSymbol(destination),
                                     .shortcutHint = QStringLiteral("Ctrl+%1").arg(position + 1),
                                     .isEnabled = enabled,
                                     .perform = [this, destination] { goTo(destination); }});
    }
    actions.append(row("check_updates", "Check for Updates…", "arrow.triangle.2.circlepath", std::nullopt,
                       [this] { checkForUpdates(); }));
    actions.append(row("settings", "Settings…", "gearshape", QStringLiteral("Ctrl+,"), [this] { openSettings(); }));
    return actions;
}
