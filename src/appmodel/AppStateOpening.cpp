// Opening matters and the main window's sheets.
#include "appmodel/AppState.h"

#include "appmodel/AppStateServices.h"
#include "appmodel/AppWindows.h"
#include "appmodel/FolderIdentity.h"
#include "appmodel/OpenMatterWindowsRegistry.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "platform/DialogService.h"
#include "system/MatterEntityResolver.h"

#include <QDir>
#include <QFileInfo>

#include <source_location>

QString AppState::duplicateMatterMessage(const QString &matterNumber)
{
    return QStringLiteral("More than one local folder uses matter number %1. Resolve the duplicate in Files "
                          "before opening it.")
        .arg(matterNumber);
}

QString AppState::missingMatterMessage(const QString &matterNumber)
{
    return QStringLiteral("No local folder for matter %1. It may exist only in Notion, or the matters root may "
                          "be out of date.")
        .arg(matterNumber);
}

void AppState::openMatter(const QString &matterNumber, std::optional<MatterSection> section)
{
    const std::source_location where = std::source_location::current();
    Logger::shared().info(QStringLiteral("AppState.openMatter(byNumber:) called for: ") + matterNumber);

    if (m_windows.openCount(matterNumber) > 0) {
        if (section)
            m_windows.setPendingSection(*section, matterNumber);
        m_appWindows.openMatterWindow(matterNumber);
        activate();
        return;
    }

    const MatterFolderResolution resolution = MatterEntityResolver::resolve(matterNumber, m_services.indexedMatters());
    switch (resolution.kind) {
    case MatterFolderResolution::Kind::single:
        Logger::shared().info(QStringLiteral("Opening matter %1 at %2").arg(matterNumber, resolution.folder));
        openMatterFolder(resolution.folder, section);
        activate();
        return;
    case MatterFolderResolution::Kind::duplicate:
        m_router.setMatterOpenError(duplicateMatterMessage(matterNumber));
        activate();
        return;
    case MatterFolderResolution::Kind::notFound:
        break;
    }

    // Not in the index (at launch it may not be built yet): one look on disk, no rebuild.
    whenFinished(this, m_services.resolveMatter(matterNumber),
                 [this, matterNumber, section, where](const QFuture<std::optional<QString>> &lookup) {
                     const std::optional<QString> folder =
                         lookup.resultCount() > 0 ? lookup.result() : std::optional<QString>();
                     if (!folder) {
                         Logger::shared().warning(
                             QStringLiteral("Could not find matter folder for number: ") + matterNumber, where);
                         m_router.setMatterOpenError(missingMatterMessage(matterNumber));
                         activate();
                         return;
                     }
                     Logger::shared().info(QStringLiteral("Opening matter %1 at %2").arg(matterNumber, *folder), where);
                     openMatterFolder(*folder, section);
                     activate();
                 });
}

void AppState::chooseFolder(const QString &message, const QString &prompt, std::function<void(const QString &)> chosen)
{
    FilePanelRequest request;
    request.mode = FilePanelRequest::Mode::openFolder;
    request.message = message;
    request.prompt = prompt;
    // Matter folders live in the matters root: the panel opens there.
    request.startFolder = m_services.mattersRootPath().value_or(QString());
    m_dialogs.choosePath(request, this, [chosen = std::move(chosen)](const std::optional<QString> &folder) {
        if (folder)
            chosen(*folder);
    });
}

void AppState::openMatterFolder(const std::optional<QString> &folder, std::optional<MatterSection> section)
{
    if (!folder) {
        chooseFolder(QStringLiteral("Select matter folder to open"), QStringLiteral("Open Matter"),
                     [this, section](const QString &chosen) { openMatterFolder(chosen, section); });
        return;
    }
    const QString &chosen = *folder;

    // A folder renamed or moved since it was listed: its matter is looked for again by number
    // before the load says the folder is gone.
    if (!QFileInfo::exists(chosen)) {
        for (const MatterSearchResult &matter : m_services.indexedMatters()) {
            if (QDir::cleanPath(matter.folderURL) != QDir::cleanPath(chosen))
                continue;
            whenFinished(
                this, m_services.resolveMatter(matter.matterNumber),
                [this, chosen, section, number = matter.matterNumber](const QFuture<std::optional<QString>> &lookup) {
                    const std::optional<QString> found =
                        lookup.resultCount() > 0 ? lookup.result() : std::optional<QString>();
                    if (found && QFileInfo::exists(*found)) {
                        Logger::shared().info(
                            QStringLiteral("Matter %1 moved from %2 to %3").arg(number, chosen, *found));
                        openMatterFolder(*found, section);
                        return;
                    }
                    m_router.openWorkspace(chosen, section);
                });
            return;
        }
    }

    // The matter's number: from the index, the folders compared as places on disk (a path through a
    // symbolic link is the same matter), else from a matter window already showing the folder (a
    // matter not indexed yet). Two editors of one matter would save over each other.
    QString matterNumber;
    for (const MatterSearchResult &matter : m_services.indexedMatters()) {
        if (FolderIdentity::sameFolder(matter.folderURL, chosen)) {
            matterNumber = matter.matterNumber;
            break;
        }
    }
    if (matterNumber.isEmpty() || m_windows.openCount(matterNumber) == 0)
        matterNumber = m_windows.matterNumberShowingFolder(chosen).value_or(matterNumber);

    if (!matterNumber.isEmpty() && m_windows.openCount(matterNumber) > 0) {
        if (section)
            m_windows.setPendingSection(*section, matterNumber);
        m_appWindows.openMatterWindow(matterNumber);
        return;
    }
    m_router.openWorkspace(chosen, section);
}

void AppState::generateDocuments(const std::optional<QString> &folder)
{
    if (folder) {
        m_router.present(AppRouter::Sheet::newDocument(*folder));
        return;
    }
    QPointer<AppState> guarded(this);
    m_router.presentMatterPicker(QStringLiteral("Generate Documents"),
                                 QStringLiteral("Choose a matter to generate documents for."),
                                 [guarded](const QString &chosen) {
                                     if (guarded)
                                         guarded->router().present(AppRouter::Sheet::newDocument(chosen));
                                 });
}

void AppState::editMatterDetails(const std::optional<QString> &folder)
{
    if (!folder) {
        chooseFolder(QStringLiteral("Select matter folder to edit"), QStringLiteral("Edit Details"),
                     [this](const QString &chosen) { editMatterDetails(chosen); });
        return;
    }
    m_router.present(AppRouter::Sheet::editMatterDetails(*folder));
}

void AppState::presentNewMatter(const std::optional<QString> &parentFolder, const std::optional<QString> &matterType)
{
    const std::optional<QString> parent = parentFolder ? parentFolder : m_services.mattersRootPath();
    m_router.present(AppRouter::Sheet::newMatter(parent, matterType));
}

std::optional<QStringList> AppState::takePendingIntakeFiles(const QString &folder)
{
    if (!pendingIntakeFiles)
        return std::nullopt;
    const PendingIntakeFiles held = *pendingIntakeFiles;
    pendingIntakeFiles.reset();
    if (!FolderIdentity::sameFolder(held.folder, folder))
        return std::nullopt;
    return held.files;
}
