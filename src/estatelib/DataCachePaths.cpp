/*
 * Builds the paths of the cached data files, which the refresh service writes and the index store
 * passes to its cached load.
 */
#include "estatelib/DataCachePaths.h"

#include "foundation/files/AppPaths.h"

#include <QDir>

QString DataCachePaths::directory()
{
    return QDir(AppPaths::appSupportDirectory()).filePath(QStringLiteral("Tallyworth/data"));
}

QString DataCachePaths::cpiFile()
{
    return QDir(directory()).filePath(QStringLiteral("nsw.cpi-quarterly.json"));
}

QString DataCachePaths::rbaFile()
{
    return QDir(directory()).filePath(QStringLiteral("nsw.rba-cash-rate.json"));
}
