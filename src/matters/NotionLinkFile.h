#pragma once

#include "notion/NotionPageLink.h"

#include <QString>

#include <optional>

// The text of "### Link to Notion Page.inetloc": an XML property list whose "URL" opens the page in
// the Notion desktop application. None unless the identifier, hyphens removed, is 32 hexadecimal
// digits.
std::optional<QString> notionLinkFileContents(const QString &pageID);

inline constexpr auto kNotionLinkFileName = "### Link to Notion Page.inetloc";
