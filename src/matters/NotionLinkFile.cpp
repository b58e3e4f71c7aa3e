#include "matters/NotionLinkFile.h"

#include <QRegularExpression>

std::optional<QString> notionLinkFileContents(const QString &pageID)
{
    QString identifier = pageID;
    identifier.remove(QLatin1Char('-'));
    static const QRegularExpression hex32(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    if (!hex32.match(identifier).hasMatch())
        return std::nullopt;
    const QString address = QStringLiteral("notion://www.notion.so/") + identifier;
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                          "<plist version=\"1.0\">\n<dict>\n\t<key>URL</key>\n\t<string>")
        + address.toHtmlEscaped() + QStringLiteral("</string>\n</dict>\n</plist>");
}
