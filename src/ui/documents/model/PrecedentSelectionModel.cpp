// The precedents of the matter's pack: discovery, the browser's tree and selection, presets and the
// pre-selection of a regenerated document's precedent.

#include "ui/documents/model/PrecedentSelectionModel.h"

#include "engine/PrecedentPresetService.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/files/FileNameSanitizer.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/text/UuidText.h"
#include "foundation/time/Clock.h"
#include "ui/documents/model/NewDocumentState.h"
#include "ui/documents/model/PrecedentPaths.h"
#include "ui/documents/model/PrecedentTree.h"

#include <QDir>
#include <QFileInfo>
#include <QFuture>

#include <algorithm>

namespace {

// Both results of one background read, returned together so that a single continuation can install
// the tree and the flat list from the same run.
struct PrecedentScan
{
    QList<PrecedentNodeData> tree;
    QStringList files;
};

// Walks the tree depth first and changes the nodes in place. It emits nothing itself, so the
// caller raises the expand generation once for the whole walk.
void expandFolders(const QList<PrecedentNodePtr> &nodes)
{
    for (const PrecedentNodePtr &node : nodes) {
        if (!node->isFolder())
            continue;
        node->setExpanded(true);
        expandFolders(node->children());
    }
}

// Opens every folder on the way to the file `url`; whether it was found.
bool expandAncestors(const QString &url, const QList<PrecedentNodePtr> &nodes)
{
    for (const PrecedentNodePtr &node : nodes) {
        if (!node->isFolder()) {
            if (node->url() == url)
                return true;
            continue;
        }
        // The folder is opened only after the search below it has succeeded, so the folders end up
        // open from the innermost outwards and those searched in vain keep their state. For
        // A/B/x.docx, B opens first and then A; a sibling C that was searched before them stays as
        // it was.
        if (expandAncestors(url, node->children())) {
            node->setExpanded(true);
            return true;
        }
    }
    return false;
}

} // namespace

// Keeps references to the services and the shared state, not copies, so all of them must outlive
// the model.
PrecedentSelectionModel::PrecedentSelectionModel(const Services &services, NewDocumentState &state, QObject *parent)
    : ViewModel(parent), m_services(services), m_state(state)
{ }

PrecedentSelectionModel::~PrecedentSelectionModel() = default;

// ---- Setters ----

void PrecedentSelectionModel::setAvailablePrecedents(const QStringList &precedents)
{
    assign(m_availablePrecedents, precedents, &PrecedentSelectionModel::availablePrecedentsChanged);
}

void PrecedentSelectionModel::setPrecedentHierarchy(const QList<PrecedentNodePtr> &hierarchy)
{
    m_precedentHierarchy = hierarchy;
    emit precedentHierarchyChanged();
}

void PrecedentSelectionModel::setPreselectedPrecedentName(const std::optional<QString> &name)
{
    assign(m_preselectedPrecedentName, name, &PrecedentSelectionModel::preselectedPrecedentNameChanged);
}

void PrecedentSelectionModel::raiseExpandGeneration()
{
    // Expansion is changed inside the nodes while the list in m_precedentHierarchy stays the same,
    // so precedentHierarchyChanged is not emitted for it. This counter is what tells a view to ask
    // for its rows again.
    ++m_expandGeneration;
    emit expandGenerationChanged();
}

void PrecedentSelectionModel::setAvailablePresets(const QList<PrecedentPreset> &presets)
{
    m_availablePresets = presets;
    emit availablePresetsChanged();
}

void PrecedentSelectionModel::setShowingSavePreset(bool showing)
{
    assign(m_showingSavePreset, showing, &PrecedentSelectionModel::showingSavePresetChanged);
}

void PrecedentSelectionModel::setNewPresetName(const QString &name)
{
    assign(m_newPresetName, name, &PrecedentSelectionModel::newPresetNameChanged);
}

// ---- The precedents ----

QFuture<void> PrecedentSelectionModel::discoverPrecedents()
{
    if (!m_state.matterMetadata() || !m_state.matterFolder())
        return QtFuture::makeReadyFuture();

    QString folder;
    // The resolved template's own precedents folder wins. The matter type is turned into a path
    // only when the template is absent or names no such folder.
    if (m_state.resolvedTemplate() && m_state.resolvedTemplate()->precedentsURL()) {
        folder = *m_state.resolvedTemplate()->precedentsURL();
    } else {
        const std::optional<QString> templatesRoot = m_services.configuration.templatesRootPath();
        if (!templatesRoot) {
            Logger::shared().warning(QStringLiteral("Templates root path not configured"));
            return QtFuture::makeReadyFuture();
        }
        // The matter type comes from the shared metadata file: only one plain folder name may
        // become part of the path.
        const QString matterType = m_state.matterMetadata()->matterType;
        // Joined before the name is checked so that the warning can show the whole path; a
        // rejected name returns below before the path is looked up on disk.
        folder = *templatesRoot + QLatin1Char('/') + matterType + QStringLiteral("/precedents");
        if (!isSingleSafeName(matterType)) {
            Logger::shared().warning(QStringLiteral("Precedents folder not found: ") + folder);
            return QtFuture::makeReadyFuture();
        }
        Logger::shared().info(
            QStringLiteral("No resolved template available, falling back to default precedents path"));
    }
    // Cleaning also drops a trailing slash, without which fileName() below would be empty:
    // "/packs/lease/../will/precedents/" becomes "/packs/will/precedents", and the problem text
    // can then name "precedents".
    folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QFileInfo location(folder);
    if (!location.isDir()) {
        Logger::shared().warning(QStringLiteral("Precedents folder not found: ") + folder);
        const QString name = QStringLiteral("\u201C") + location.fileName() + QStringLiteral("\u201D");
        QString problem;
        // exists() follows a link, so a link with no reachable target counts as not existing. It
        // has to be tested first, or it would be reported as a missing folder. A link that leads
        // to a file does exist and falls to the next case.
        if (location.isSymLink() && !location.exists())
            problem = QStringLiteral("The precedents folder ") + name
                + QStringLiteral(" is a link that leads to no folder (it may lead back to itself).");
        else if (location.exists())
            problem = name + QStringLiteral(" is a file, not a folder.");
        else
            problem = QStringLiteral("The precedents folder ") + name + QStringLiteral(" is missing.");
        if (m_precedentsProblem != problem) {
            m_precedentsProblem = problem;
            emit precedentsProblemChanged();
        }
        return QtFuture::makeReadyFuture();
    }
    if (m_precedentsProblem) {
        m_precedentsProblem.reset();
        emit precedentsProblemChanged();
    }

    // Set before the scan starts, so presets can already be saved and applied against this root
    // while the tree is still being read.
    m_state.setPrecedentsRoot(folder);
    // The setting is read here and carried into the continuation. The background job captures
    // nothing but a copy of the folder path, so it touches neither the model nor the
    // configuration.
    const bool expanded = m_services.configuration.expandPrecedentFoldersByDefault();
    const QFuture<PrecedentScan> scan = m_work.run([folder] {
        return PrecedentScan{PrecedentTree::scan(folder), PrecedentTree::listFiles(folder)};
    });
    // The worker hands over plain PrecedentNodeData, and the nodes are made only here. The tree
    // goes in before the flat list, so whoever reacts to availablePrecedentsChanged can already
    // reveal a file in the new tree.
    return continueOnContext(this, scan, [this, expanded](const PrecedentScan &found) {
        setPrecedentHierarchy(PrecedentNode::makeNodes(found.tree, expanded));
        setAvailablePrecedents(found.files);
        Logger::shared().info(QStringLiteral("Found ") + QString::number(m_availablePrecedents.size())
                              + QStringLiteral(" precedent templates in ")
                              + QString::number(m_precedentHierarchy.size()) + QStringLiteral(" top-level items"));
        refreshAvailablePresets();
    });
}

QList<PrecedentNodePtr> PrecedentSelectionModel::topLevelFolders() const
{
    QList<PrecedentNodePtr> folders;
    for (const PrecedentNodePtr &node : m_precedentHierarchy) {
        if (node->isFolder())
            folders.append(node);
    }
    return folders;
}

QList<PrecedentNodePtr> PrecedentSelectionModel::topLevelFiles() const
{
    QList<PrecedentNodePtr> files;
    for (const PrecedentNodePtr &node : m_precedentHierarchy) {
        if (!node->isFolder())
            files.append(node);
    }
    return files;
}

QList<PrecedentSection> PrecedentSelectionModel::precedentSections(const QString &searchText) const
{
    return PrecedentSection::sections(m_precedentHierarchy, searchText);
}

void PrecedentSelectionModel::toggleExpanded(const PrecedentNodePtr &node)
{
    node->setExpanded(!node->isExpanded());
    raiseExpandGeneration();
}

void PrecedentSelectionModel::expandAllFolders()
{
    // The generation goes up even when every folder was open already.
    expandFolders(m_precedentHierarchy);
    raiseExpandGeneration();
}

void PrecedentSelectionModel::revealPrecedent(const QString &url)
{
    if (expandAncestors(url, m_precedentHierarchy))
        raiseExpandGeneration();
}

void PrecedentSelectionModel::toggleFolder(const PrecedentNodePtr &node)
{
    // Whether all files are selected is settled before the loop, because the loop changes the
    // selection it was judged by. With 2 of 3 files selected the first toggle adds the third, and
    // a second toggle removes all three. For a node without files all_of is true, but there is
    // nothing to remove.
    const QStringList &files = node->cachedFileURLs();
    const bool allSelected = std::all_of(
        files.begin(), files.end(), [this](const QString &url) { return m_state.selectedPrecedents().contains(url); });
    for (const QString &url : files) {
        if (allSelected)
            m_state.removeSelected(url);
        else
            m_state.insertSelected(url);
    }
}

void PrecedentSelectionModel::togglePrecedent(const QString &url)
{
    if (m_state.selectedPrecedents().contains(url))
        m_state.removeSelected(url);
    else
        m_state.insertSelected(url);
}

// ---- Presets and pre-selection ----

void PrecedentSelectionModel::refreshAvailablePresets()
{
    // Without a matter there is no type to ask for, and the presets listed before stay.
    if (!m_state.matterMetadata())
        return;
    setAvailablePresets(m_services.presets.presets(m_state.matterMetadata()->matterType));
}

void PrecedentSelectionModel::saveCurrentSelectionAsPreset()
{
    // When any of these is lacking nothing is saved, and the typed name and the save prompt stay
    // as they are.
    if (!m_state.matterMetadata() || !m_state.precedentsRoot() || m_newPresetName.isEmpty())
        return;
    PrecedentPreset preset;
    preset.id = newUuidText();
    preset.name = m_newPresetName;
    preset.matterType = m_state.matterMetadata()->matterType;
    // Stored relative to the precedents root, so the preset holds no absolute location;
    // applyPreset() supplies the root that is current when the preset is used.
    preset.relativePaths = PrecedentPaths::relativePaths(m_state.selectedPrecedents(), *m_state.precedentsRoot());
    preset.createdDate = m_services.clock.now();
    m_services.presets.appendPreset(preset);
    // The store is saved before the list is read back from it, which is how the new preset reaches
    // availablePresets.
    m_services.presets.save();
    setNewPresetName(QString());
    setShowingSavePreset(false);
    refreshAvailablePresets();
}

void PrecedentSelectionModel::applyPreset(const PrecedentPreset &preset)
{
    if (!m_state.precedentsRoot())
        return;
    // The whole selection is replaced, not added to. A templates root that is not configured is
    // passed as an empty string and does not stop the preset from being applied.
    m_state.setSelectedPrecedents(preset.availableURLs(
        *m_state.precedentsRoot(), m_services.configuration.templatesRootPath().value_or(QString())));
}

void PrecedentSelectionModel::deletePreset(const PrecedentPreset &preset)
{
    // Deleted by id, so another preset with the same name stays. The argument may be an element of
    // m_availablePresets, which the refresh replaces, so it must not be used after that call.
    m_services.presets.deletePreset(preset.id);
    refreshAvailablePresets();
}

void PrecedentSelectionModel::applyPrecedentPreselection(const QString &name)
{
    // Searches the flat list, so discovery must have finished; before the first one the list is
    // empty and no name can match.
    const std::optional<QString> found = PrecedentPaths::preselection(m_availablePrecedents, name);
    if (!found) {
        Logger::shared().info(QStringLiteral("Regenerate: no precedent matches '") + name
                              + QStringLiteral("' (renamed or cross-pack template?) — opening unseeded"));
        return;
    }
    // Added to the selection, so precedents chosen earlier stay selected.
    m_state.insertSelected(*found);
    revealPrecedent(*found);
    Logger::shared().info(QStringLiteral("Regenerate: pre-selected precedent ") + QFileInfo(*found).fileName());
}
