/*
 * Lets the user pick, confirm, store, clear and reveal three root folders, and tracks which of
 * them no longer exist. A choice runs through asynchronous dialogs to store(), which writes the
 * configuration, reports the outcome and may rebuild the search index. The configuration's change
 * signals then drive the display and a new existence check, so the setters here don't refresh
 * anything themselves. Paths are read from the configuration each time; the pane keeps only the
 * latest answer about missing folders.
 */
#include "ui/settings/model/PathsPaneModel.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/settings/ConfigurationService.h"
#include "matters/FolderRevealer.h"
#include "matters/MatterSearchService.h"
#include "ui/settings/model/SettingsSaver.h"

#include <QFileInfo>

const SettingRow PathsPaneModel::kValidateOnStartup{
    .setting = "validateTemplatesOnStartup",
    .control = SettingRow::Control::toggle,
    .label = QStringLiteral("Validate templates on startup"),
    .caption = QStringLiteral("Scans every precedent for Jinja2 syntax errors at startup. Disable for faster startup "
                              "with large template libraries \u2014 you can always validate manually from the "
                              "Template Manager."),
    .tooltip = QStringLiteral("Scans templates for Jinja2 errors at startup"),
    .id = QStringLiteral("prefs.templates.toggle_validate_on_startup"),
};

const SettingRow PathsPaneModel::kExpandFolders{
    .setting = "expandPrecedentFoldersByDefault",
    .control = SettingRow::Control::toggle,
    .label = QStringLiteral("Expand template folders by default"),
    .caption = QStringLiteral("When enabled, folders in the document picker start expanded; when disabled they start "
                              "collapsed for easier navigation of large libraries."),
    .tooltip = QStringLiteral("Controls folder expansion in template selection"),
    .id = QStringLiteral("prefs.templates.toggle_expand_folders"),
};

PathsPaneModel::PathsPaneModel(const Services &services, QObject *parent)
    : ViewModel(parent), m_services(services),
      m_validateOnStartup(new SettingField(kValidateOnStartup, services.fields, this)),
      m_expandFolders(new SettingField(kExpandFolders, services.fields, this))
{
    ConfigurationService &configuration = services.fields.configuration;
    // Each root's signal has two effects: the new path is announced at once, and a check is
    // started whose answer comes later. Until then isMissing() still gives the answer for the
    // previous paths.
    for (auto changed :
         {&ConfigurationService::mattersRootPathChanged, &ConfigurationService::finalisedMattersRootPathChanged,
          &ConfigurationService::templatesRootPathChanged}) {
        connect(&configuration, changed, this, &PathsPaneModel::foldersChanged);
        connect(&configuration, changed, this, &PathsPaneModel::refresh);
    }
    // The roots already configured need a first check of their own, since the connections above
    // only react to later changes.
    refresh();
}

PathsPaneModel::~PathsPaneModel() = default;

// An unset root becomes an empty string, which reveal() and refresh() both treat as nothing to act
// on.
QString PathsPaneModel::path(Root root) const
{
    const ConfigurationService &configuration = m_services.fields.configuration;
    switch (root) {
    case Root::matters:
        return configuration.mattersRootPath().value_or(QString());
    case Root::finalised:
        return configuration.finalisedMattersRootPath().value_or(QString());
    case Root::templates:
        return configuration.templatesRootPath().value_or(QString());
    }
    return {};
}

FilePanelRequest PathsPaneModel::panel(Root root, const QString &current)
{
    FilePanelRequest request;
    request.mode = FilePanelRequest::Mode::openFolder;
    request.prompt = QStringLiteral("Select");
    request.startFolder = current;
    switch (root) {
    case Root::matters:
        request.message = QStringLiteral("Select matters root directory");
        break;
    case Root::finalised:
        request.message = QStringLiteral("Select finalised matters directory");
        break;
    case Root::templates:
        request.message = QStringLiteral("Select templates root directory");
        break;
    }
    // Copied after the switch, so that the title carries the wording chosen for this root.
    request.title = request.message;
    return request;
}

AlertRequest PathsPaneModel::confirmation(const QString &path)
{
    AlertRequest request;
    request.identifier = QLatin1String(kConfirmationId);
    request.style = AlertRequest::Style::warning;
    request.title = QStringLiteral("Change the matters root?");
    request.message = QStringLiteral("Vellox will look for matters and the shared number counter in:\n\n") + path
        + QStringLiteral("\n\nNothing is moved.");
    request.buttons = {{QStringLiteral("Use This Folder"), AlertButton::Role::defaultAction},
                       {QStringLiteral("Cancel"), AlertButton::Role::cancel}};
    return request;
}

// Opens the panel at the current folder and returns; the rest happens in callbacks. The finalised
// and templates roots are stored straight from the panel's answer, while a matters root goes
// through a second dialog first.
void PathsPaneModel::choose(Root root)
{
    DialogService &dialogs = m_services.dialogs;
    dialogs.choosePath(panel(root, path(root)), this, [this, root, &dialogs](const std::optional<QString> &chosen) {
        // A dismissed panel leaves the stored root as it was; unsetting a root is left to
        // clearFinalised().
        if (!chosen || chosen->isEmpty())
            return;
        if (root != Root::matters) {
            store(root, *chosen);
            return;
        }
        // The folder is captured by value because `chosen` is only a reference parameter of the
        // outer callback, and the alert may be answered after that callback has returned.
        dialogs.alert(confirmation(*chosen), this, [this, folder = *chosen](int button) {
            // The number is the position in the button list built by confirmation(), where 0 is
            // "Use This Folder". Reordering that list would change which answer stores the folder.
            if (button == 0)
                store(Root::matters, folder);
        });
    });
}

namespace {

// The log's words for a folder that could not be stored.
QString failureLogPrefix(PathsPaneModel::Root root)
{
    switch (root) {
    case PathsPaneModel::Root::matters:
        return QStringLiteral("Failed to save matters root path: ");
    case PathsPaneModel::Root::finalised:
        return QStringLiteral("Failed to save finalised matters path: ");
    case PathsPaneModel::Root::templates:
        // Templates shares the return after the switch, so the function has a result on every
        // path.
        break;
    }
    return QStringLiteral("Failed to save templates root path: ");
}

} // namespace

void PathsPaneModel::store(Root root, const QString &path)
{
    ConfigurationService &configuration = m_services.fields.configuration;
    const ConfigurationService::SaveResult outcome = root == Root::matters ? configuration.setMattersRootPath(path)
        : root == Root::finalised ? configuration.setFinalisedMattersRootPath(path)
                                  : configuration.setTemplatesRootPath(path);
    // Reported for success and failure alike, unlike clearFinalised(), which passes on only a
    // failed outcome.
    m_services.fields.saver.reportPath(outcome, failureLogPrefix(root));
    // The templates root is only stored; a matters root that could not be stored keeps the index.
    if (outcome && root != Root::templates)
        rebuildIndex();
}

void PathsPaneModel::clearFinalised()
{
    const ConfigurationService::SaveResult outcome =
        m_services.fields.configuration.setFinalisedMattersRootPath(std::nullopt);
    if (!outcome)
        m_services.fields.saver.report(outcome);
    // The root is unset in memory either way, and the index follows it.
    rebuildIndex();
}

// The result is discarded on purpose: the pane neither waits for the rebuild nor shows how it
// ended.
void PathsPaneModel::rebuildIndex()
{
    (void)m_services.search.buildIndex();
}

void PathsPaneModel::reveal(Root root)
{
    const QString folder = path(root);
    if (!folder.isEmpty())
        m_services.revealer.reveal(folder);
}

void PathsPaneModel::refresh()
{
    // The paths are copied here on the main thread, so the worker never touches the configuration.
    // Their order must match the values of Root, because isMissing() uses the root's number as the
    // index: matters 0, finalised 1, templates 2.
    const std::array<QString, 3> paths{path(Root::matters), path(Root::finalised), path(Root::templates)};
    // Numbers this check so that a slow one can't overwrite a newer one. If check 1 answers after
    // check 2 has started, m_checks is already 2 and the answer of check 1 is dropped.
    const int check = ++m_checks;
    continueOnContext(this, m_workers.run([paths] {
        std::array<bool, 3> missing{};
        // A root that is not set stays false, so only a configured folder can be shown as missing.
        for (std::size_t at = 0; at < paths.size(); ++at)
            missing.at(at) = !paths.at(at).isEmpty() && !QFileInfo::exists(paths.at(at));
        return missing;
    }),
                      [this, check](const std::array<bool, 3> &missing) {
                          // An unchanged answer emits nothing. When one is emitted, foldersChanged
                          // doesn't lead back here, since refresh() is connected to the
                          // configuration's signals and not to the pane's own.
                          if (check != m_checks || missing == m_missing)
                              return;
                          m_missing = missing;
                          emit foldersChanged();
                      });
}
