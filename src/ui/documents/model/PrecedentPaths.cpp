#include "ui/documents/model/PrecedentPaths.h"

#include "foundation/logging/Logger.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

#include <algorithm>

QStringList PrecedentPaths::sortedByCodePoint(QStringList paths)
{
    std::sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
        const QList<uint> left = a.toUcs4();
        const QList<uint> right = b.toUcs4();
        return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
    });
    return paths;
}

QStringList PrecedentPaths::relativePaths(const QSet<QString> &selected, const QString &precedentsFolder)
{
    const QString prefix = QDir::cleanPath(precedentsFolder) + QLatin1Char('/');
    QStringList relative;
    for (const QString &path : selected) {
        const QString clean = QDir::cleanPath(path);
        if (!clean.startsWith(prefix) || clean.size() == prefix.size()) {
            Logger::shared().warning(QStringLiteral("Preset leaves out a precedent outside the precedents folder: ")
                                     + path);
            continue;
        }
        relative.append(clean.mid(prefix.size()));
    }
    return sortedByCodePoint(relative);
}

std::optional<QString> PrecedentPaths::preselection(const QStringList &available, const QString &name)
{
    const QString suffix = QLatin1Char('/') + name;
    for (const QString &path : available) {
        if (path.endsWith(suffix))
            return path;
    }
    const QFileInfo requested(name);
    const QString fileName = requested.fileName();
    for (const QString &path : available) {
        if (QFileInfo(path).fileName() == fileName)
            return path;
    }
    const QString stem = requested.completeBaseName();
    for (const QString &path : available) {
        if (QFileInfo(path).completeBaseName() == stem)
            return path;
    }
    return std::nullopt;
}
