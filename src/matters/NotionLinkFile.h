#pragma once

#include "notion/NotionPageLink.h"

#include <QString>

#include <optional>

// The text of "### Link to Notion Page.desktop": a desktop Link entry a file manager opens, whose URL
// is the page on Notion's web site (which hands over to the Notion application where one is set up).
// None unless the identifier, hyphens removed, is 32 hexadecimal digits.
std::optional<QString> notionLinkFileContents(const QString &pageID);

inline constexpr auto kNotionLinkFileName = "### Link to Notion Page.desktop";
