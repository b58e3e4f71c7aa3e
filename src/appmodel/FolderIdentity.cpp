/*
 * Reduces folder paths to one comparable form, which the comparison applies to both sides.
 */
#include "appmodel/FolderIdentity.h"

#include <QDir>
#include <QFileInfo>

QString FolderIdentity::canonicalPath(const QString &folder)
{
    // QDir takes an empty path as the current directory, so without this an empty folder would
    // resolve to that.
    if (folder.isEmpty())
        return {};
    const QString cleaned = QDir::cleanPath(QDir(folder).absolutePath());
    const QString canonical = QFileInfo(cleaned).canonicalFilePath();
    return canonical.isEmpty() ? cleaned : canonical;
}

bool FolderIdentity::sameFolder(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return false;
    return canonicalPath(first) == canonicalPath(second);
}
