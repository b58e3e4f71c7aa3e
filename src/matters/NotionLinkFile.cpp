#include "matters/NotionLinkFile.h"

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
