#include "matters/NotionLinkFile.h"

std::optional<QString> notionLinkFileContents(const QString &pageID)
{
    const QUrl address = notionPageWebUrl(pageID);
    if (address.isEmpty())
        return std::nullopt;
    return QStringLiteral("[Desktop Entry]\nVersion=1.4\nType=Link\nName=Link to Notion Page\nIcon=text-html\nURL=")
        + address.toString(QUrl::FullyEncoded) + QLatin1Char('\n');
}
