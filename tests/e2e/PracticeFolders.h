#pragma once

#include "matters/MatterLockManager.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <algorithm>

// What the end-to-end tests check on the practice's disk.
namespace PracticeFolders {

// The folder of the matter in the matters root whose name begins with `number`, or empty.
inline QString matterFolder(const QString &mattersRoot, const QString &number)
{
    const QStringList names =
        QDir(mattersRoot).entryList({number + QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    return names.size() == 1 ? QDir(mattersRoot).filePath(names.first()) : QString();
}

inline bool holdsLockFile(const QString &folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    return std::any_of(names.cbegin(), names.cend(), &MatterLockManager::isLockFileName);
}

} // namespace PracticeFolders
