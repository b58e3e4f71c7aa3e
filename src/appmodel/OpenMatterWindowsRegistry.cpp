#include "appmodel/OpenMatterWindowsRegistry.h"

#include "appmodel/FolderIdentity.h"

OpenMatterWindowsRegistry::OpenMatterWindowsRegistry(QObject *parent) : QObject(parent) { }

OpenMatterWindowsRegistry::~OpenMatterWindowsRegistry() = default;

void OpenMatterWindowsRegistry::windowOpened(const QString &matterNumber)
{
    m_openCounts[matterNumber] = m_openCounts.value(matterNumber, 0) + 1;
    emit openCountsChanged();
}

void OpenMatterWindowsRegistry::windowClosed(const QString &matterNumber)
{
    const auto found = m_openCounts.find(matterNumber);
    if (found == m_openCounts.end())
        return;
    if (found.value() >= 2) {
        --found.value();
    } else {
        m_openCounts.erase(found);
        m_folders.remove(matterNumber);
    }
    emit openCountsChanged();
}

void OpenMatterWindowsRegistry::windowShowsFolder(const QString &matterNumber, const QString &folder)
{
    if (!m_openCounts.contains(matterNumber) || folder.isEmpty())
        return;
    m_folders.insert(matterNumber, FolderIdentity::canonicalPath(folder));
}

std::optional<QString> OpenMatterWindowsRegistry::matterNumberShowingFolder(const QString &folder) const
{
    if (folder.isEmpty())
        return std::nullopt;
    const QString canonical = FolderIdentity::canonicalPath(folder);
    for (auto it = m_folders.cbegin(); it != m_folders.cend(); ++it) {
        if (it.value() == canonical)
            return it.key();
    }
    return std::nullopt;
}

void OpenMatterWindowsRegistry::setPendingSection(MatterSection section, const QString &matterNumber)
{
    const auto found = m_pendingSections.constFind(matterNumber);
    if (found != m_pendingSections.cend() && found.value() == section)
        return;
    m_pendingSections.insert(matterNumber, section);
    emit pendingSectionsChanged();
}

std::optional<MatterSection> OpenMatterWindowsRegistry::consumePendingSection(const QString &matterNumber)
{
    const auto found = m_pendingSections.find(matterNumber);
    if (found == m_pendingSections.end())
        return std::nullopt;
    const MatterSection section = found.value();
    m_pendingSections.erase(found);
    emit pendingSectionsChanged();
    return section;
}
