#include "matters/NotionLinkFile.h"

#include <QRegularExpression>

namespace {

// The id without hyphens; empty unless that is 32 hexadecimal digits.
QString pageIdentifier(const QString &pageID)
{
    QString identifier = pageID;
    identifier.remove(QLatin1Char('-'));
    static const QRegularExpression hex32(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return hex32.match(identifier).hasMatch() ? identifier : QString();
}

} // namespace

QUrl notionPageAppUrl(const QString &pageID)
{
    const QString identifier = pageIdentifier(pageID);
    return identifier.isEmpty() ? QUrl() : QUrl(QStringLiteral("notion://www.notion.so/") + identifier);
}

QUrl notionPageWebUrl(const QString &pageID)
{
    QUrl web = notionPageAppUrl(pageID);
    if (!web.isEmpty())
        web.setScheme(QStringLiteral("https"));
    return web;
}

std::optional<QString> notionLinkFileContents(const QString &pageID)
{
    const QUrl address = notionPageAppUrl(pageID);
    if (address.isEmpty())
        return std::nullopt;
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                          "<plist version=\"1.0\">\n<dict>\n\t<key>URL</key>\n\t<string>")
        + address.toString().toHtmlEscaped() + QStringLiteral("</string>\n</dict>\n</plist>");
}
