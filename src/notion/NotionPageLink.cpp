/*
 * Builds links to a Notion page from its id and hands both forms to the opener. One check decides
 * whether an id is usable, and an empty URL carries a refusal on to the callers.
 */
#include "notion/NotionPageLink.h"

#include "platform/UrlOpener.h"

#include <QRegularExpression>

namespace {

// The id without hyphens; empty unless that is 32 hexadecimal digits.
QString pageIdentifier(const QString &pageID)
{
    QString identifier = pageID;
    identifier.remove(QLatin1Char('-'));
    static const QRegularExpression hex32(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    // Hyphens may stand anywhere in the id, and the digits keep their case.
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
    // Setting a scheme would make an empty URL non-empty and hide the refused id.
    if (!web.isEmpty())
        web.setScheme(QStringLiteral("https"));
    return web;
}

bool openNotionPage(UrlOpener &opener, const QString &pageID)
{
    const QUrl app = notionPageAppUrl(pageID);
    if (app.isEmpty())
        return false;
    opener.openPreferring(app, notionPageWebUrl(pageID));
    return true;
}
