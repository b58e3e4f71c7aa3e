/*
 * Looks for a matter folder from the item upwards, at most two levels, first by metadata file and
 * then by the names of its subfolders.
 */
#include "system/MatterFolderLocator.h"

#include "records/MatterMetadata.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString parentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // The root is its own parent, so the walk stays there: "/a" and "/" both give "/".
    if (slash <= 0)
        return QStringLiteral("/");
    return path.left(slash);
}

bool holdsMatterSubfolder(const QString &folder)
{
    const QDir dir(folder);
    return QFileInfo::exists(dir.filePath(QStringLiteral("Working Documents")))
        || QFileInfo::exists(dir.filePath(QStringLiteral("Correspondence")));
}

} // namespace

std::optional<QString> MatterFolderLocator::matterFolder(const QString &item)
{
    if (item.isEmpty())
        return std::nullopt;
    const QString path = QDir::cleanPath(item);
    const QString parent = parentOf(path);
    const QString grandparent = parentOf(parent);
    for (const QString &candidate : {path, parent, grandparent}) {
        if (MatterMetadata::exists(candidate))
            return candidate;
    }
    // Only the parent and the item are tried by subfolder: "/m/Correspondence" leads to "/m" this
    // way.
    if (holdsMatterSubfolder(parent))
        return parent;
    if (holdsMatterSubfolder(path))
        return path;
    return std::nullopt;
}
