#include "appmodel/AppRouter.h"

#include "appmodel/FolderIdentity.h"
#include "foundation/viewmodel/AssignAndNotify.h"

#include <QHashFunctions>

AppRouter::Sheet AppRouter::Sheet::editMatterDetails(const QString &folder)
{
    Sheet sheet(Kind::editMatterDetails);
    sheet.m_folder = folder;
    return sheet;
}

AppRouter::Sheet AppRouter::Sheet::matterPicker(const MatterPickerConfig &config)
{
    Sheet sheet(Kind::matterPicker);
    sheet.m_picker = config;
    return sheet;
}

AppRouter::Sheet AppRouter::Sheet::newDocument(const std::optional<QString> &matterFolder)
{
    Sheet sheet(Kind::newDocument);
    sheet.m_folder = matterFolder;
    return sheet;
}

AppRouter::Sheet AppRouter::Sheet::newMatter(const std::optional<QString> &parentDirectory,
                                             const std::optional<QString> &preselectedTypeID)
{
    Sheet sheet(Kind::newMatter);
    sheet.m_folder = parentDirectory;
    sheet.m_typeID = preselectedTypeID;
    return sheet;
}

AppRouter::Sheet AppRouter::Sheet::templateTest()
{
    return Sheet(Kind::templateTest);
}
AppRouter::Sheet AppRouter::Sheet::validationResults()
{
    return Sheet(Kind::validationResults);
}
AppRouter::Sheet AppRouter::Sheet::termsAcceptance()
{
    return Sheet(Kind::termsAcceptance);
}
AppRouter::Sheet AppRouter::Sheet::pythonSetup()
{
    return Sheet(Kind::pythonSetup);
}
AppRouter::Sheet AppRouter::Sheet::onboarding()
{
    return Sheet(Kind::onboarding);
}

bool AppRouter::Sheet::isStartupSheet() const
{
    return m_kind == Kind::termsAcceptance || m_kind == Kind::pythonSetup || m_kind == Kind::onboarding;
}

AppRouter::Sheet::ID AppRouter::Sheet::id() const
{
    return ID{.kind = m_kind, .folder = m_folder, .typeID = m_typeID, .pickerID = m_picker.id};
}

size_t qHash(const AppRouter::Sheet::ID &id, size_t seed)
{
    return qHashMulti(seed, int(id.kind), id.folder.value_or(QString()), id.folder.has_value(),
                      id.typeID.value_or(QString()), id.typeID.has_value(), id.pickerID);
}

QString AppRouter::MatterWorkspaceRoute::id() const
{
    return FolderIdentity::canonicalPath(folder);
}

AppRouter::AppRouter(QObject *parent) : QObject(parent) { }

AppRouter::~AppRouter() = default;

void AppRouter::setPresentedSheet(const std::optional<Sheet> &sheet)
{
    const bool changed = m_presentedSheet != sheet;
    // A picker that leaves the screen takes its callback with it, uncalled; the same picker
    // assigned again keeps it.
    std::optional<QUuid> leavingPicker;
    if (m_presentedSheet && m_presentedSheet->kind() == Sheet::Kind::matterPicker)
        leavingPicker = m_presentedSheet->picker().id;
    m_presentedSheet = sheet;
    if (leavingPicker) {
        const bool samePicker =
            sheet && sheet->kind() == Sheet::Kind::matterPicker && sheet->picker().id == *leavingPicker;
        if (!samePicker)
            m_matterPickerCallbacks.remove(*leavingPicker);
    }
    if (changed)
        emit presentedSheetChanged();
}

void AppRouter::setPendingPrecedentPreselection(const std::optional<QString> &name)
{
    m_pendingPrecedentPreselection = name;
}

void AppRouter::setDestination(SidebarDestination destination)
{
    assignAndNotify(*this, m_destination, destination, &AppRouter::destinationChanged);
}

void AppRouter::setPendingNavRequest(const std::optional<SidebarDestination> &request)
{
    assignAndNotify(*this, m_pendingNavRequest, request, &AppRouter::pendingNavRequestChanged);
}

void AppRouter::setPaletteRequest(const std::optional<QUuid> &request)
{
    assignAndNotify(*this, m_paletteRequest, request, &AppRouter::paletteRequestChanged);
}

void AppRouter::setWorkspace(const std::optional<MatterWorkspaceRoute> &workspace)
{
    assignAndNotify(*this, m_workspace, workspace, &AppRouter::workspaceChanged);
}

void AppRouter::setMatterOpenError(const std::optional<QString> &message)
{
    assignAndNotify(*this, m_matterOpenError, message, &AppRouter::matterOpenErrorChanged);
}

bool AppRouter::isShowingStartupSheet() const
{
    return m_presentedSheet && m_presentedSheet->isStartupSheet();
}

void AppRouter::present(const Sheet &sheet)
{
    if (isShowingStartupSheet() && !sheet.isStartupSheet())
        return;
    setPresentedSheet(sheet);
}

void AppRouter::presentMatterPicker(const QString &title, const QString &prompt, PickerCallback onSelect)
{
    const MatterPickerConfig config{.id = QUuid::createUuid(), .title = title, .prompt = prompt};
    m_matterPickerCallbacks.insert(config.id, std::move(onSelect));
    present(Sheet::matterPicker(config));
    // Blocked by a start-up sheet: the picker never shows, so its callback goes now.
    if (!m_presentedSheet || m_presentedSheet->kind() != Sheet::Kind::matterPicker
        || m_presentedSheet->picker().id != config.id)
        m_matterPickerCallbacks.remove(config.id);
}

void AppRouter::presentNewDocument(const std::optional<QString> &matterFolder,
                                   const std::optional<QString> &preselecting)
{
    if (isShowingStartupSheet())
        return;
    m_pendingPrecedentPreselection = preselecting;
    present(Sheet::newDocument(matterFolder));
}

void AppRouter::openWorkspace(const QString &folder, std::optional<MatterSection> section)
{
    if (isShowingStartupSheet())
        return;
    setMatterOpenError(std::nullopt);
    if (m_presentedSheet)
        setPresentedSheet(std::nullopt);
    setWorkspace(MatterWorkspaceRoute{.folder = folder, .pendingSection = section});
}

std::optional<MatterSection> AppRouter::consumePendingSection(const QString &folder)
{
    if (!m_workspace || !FolderIdentity::sameFolder(m_workspace->folder, folder))
        return std::nullopt;
    const std::optional<MatterSection> section = m_workspace->pendingSection;
    if (!section)
        return std::nullopt;
    setWorkspace(MatterWorkspaceRoute{.folder = m_workspace->folder, .pendingSection = std::nullopt});
    return section;
}
