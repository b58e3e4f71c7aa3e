#include "foundation/files/PrecedentExclusion.h"

#include "foundation/text/TextTrimming.h"

#include <QDir>
#include <QRegularExpression>

namespace {

const QRegularExpression &folderPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?:_archive|deprecated|_original|old versions(?:\\s+of\\s+.*)?)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression &filePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("(?:_backup|_old|(?:[\\s-]+old)|\\s*\\(old\\)|\\.recovery)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

} // namespace

bool PrecedentExclusion::isExcluded(QStringView relativePath)
{
    const auto pieces = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return false;

    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        if (folderPattern().match(trimmedSpacesAndTabs(pieces.at(i))).hasMatch())
            return true;
    }

    const QStringView fileName = pieces.constLast();
    if (fileName.startsWith(QLatin1String("~$")))
        return true;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QStringView stem = dot > 0 ? fileName.first(dot) : fileName;
    if (stem.isEmpty())
        return false;
    return filePattern().match(stem).hasMatch();
}

bool PrecedentExclusion::isExcludedWithin(const QString &path, const QString &precedentsRoot)
{
    const QString cleanPath = QDir::cleanPath(path);
    const QString relative = QDir(QDir::cleanPath(precedentsRoot)).relativeFilePath(cleanPath);
    if (QDir::isAbsolutePath(relative) || relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")))
        return isExcluded(cleanPath.section(QLatin1Char('/'), -1));
    return isExcluded(relative);
}
