/*
 * Builds resource paths under a root folder and falls back to the embedded bundle when none is
 * given.
 */
#include "estatelib/DataBundle.h"

#include <QFileInfo>

DataBundle DataBundle::embedded()
{
    return DataBundle{QStringLiteral(":/estatelib/data")};
}

std::optional<QString> DataBundle::resourcePath(const QString &name, const QString &extension) const
{
    const QString path = root + QLatin1Char('/') + name + QLatin1Char('.') + extension;
    const QFileInfo info(path);
    // A folder with the resource's name does not count as the resource.
    if (!info.exists() || !info.isFile())
        return std::nullopt;
    return path;
}

DataBundle dataPackageBundle(const std::optional<DataBundle> &bundle)
{
    return bundle ? *bundle : DataBundle::embedded();
}
