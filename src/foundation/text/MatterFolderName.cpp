#include "foundation/text/MatterFolderName.h"

#include "foundation/text/TextTrimming.h"

#include <QList>
#include <QStringView>

#include <algorithm>

QString matterNumberToken(const QString &folderName)
{
    const auto pieces = QStringView(folderName).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {};
    QStringView token = pieces.constFirst();
    if (token.endsWith(QLatin1Char('-')))
        token.chop(1);
    return token.toString();
}

QString stripMatterNumberPrefix(const QString &folderName, const QString &matterNumber)
{
    if (matterNumber.isEmpty())
        return folderName;
    for (const QString &separator : {QStringLiteral(" - "), QStringLiteral(" ")}) {
        const QString prefix = matterNumber + separator;
        if (folderName.startsWith(prefix))
            return folderName.sliced(prefix.size());
    }
    return folderName;
}

QString matterFolderDisplayName(const QString &folderName, const QString &matterNumber)
{
    QString rest = stripMatterNumberPrefix(folderName, matterNumber);
    if (const qsizetype separator = rest.indexOf(QLatin1String(" - ")); separator >= 0)
        rest.truncate(separator);
    const QStringView trimmed = trimmedSpacesAndTabs(rest);
    const bool onlyHyphens = std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c == QLatin1Char('-'); });
    return onlyHyphens ? folderName : trimmed.toString();
}
