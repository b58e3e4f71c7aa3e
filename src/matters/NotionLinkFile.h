#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The text of "### Link to Notion Page.inetloc": an XML property list whose "URL" opens the page in
// the Notion desktop application. None unless the identifier, hyphens removed, is 32 hexadecimal
// digits.
std::optional<QString> notionLinkFileContents(const QString &pageID);

// The page in the Notion desktop application ("notion://www.notion.so/<id without hyphens>"), and
// the same page on Notion's web site for a desktop without that application. Empty unless the
// identifier, hyphens removed, is 32 hexadecimal digits.
QUrl notionPageAppUrl(const QString &pageID);
QUrl notionPageWebUrl(const QString &pageID);

inline constexpr auto kNotionLinkFileName = "### Link to Notion Page.inetloc";
