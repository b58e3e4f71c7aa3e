#pragma once

#include <QString>
#include <QUrl>

class UrlOpener;

// A Notion page as a link: in the Notion desktop application ("notion://www.notion.so/<id without
// hyphens>"), and the same page on Notion's web site for a desktop without that application. Both
// are empty unless the identifier, hyphens removed, is 32 hexadecimal digits.
QUrl notionPageAppUrl(const QString &pageID);
QUrl notionPageWebUrl(const QString &pageID);

// Opens the page in the Notion application, or on the web when no application takes the link.
// False (and nothing opened) for an identifier that is not a page's.
bool openNotionPage(UrlOpener &opener, const QString &pageID);
