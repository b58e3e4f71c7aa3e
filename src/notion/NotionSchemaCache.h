#pragma once

#include <QHash>
#include <QMap>
#include <QString>

#include <optional>

// A database's property identifiers by property name (U+FEFF removed), matched exactly.
using NotionPropertyMap = QMap<QString, QString>;

// The property maps and user names learned from Notion, kept for the life of the process. One
// instance is made by the composition root and shared by every schema service; main thread only.
// A map is filled once and then kept; an empty map is never kept, so a schema answer without
// properties is asked for again next time.
struct NotionSchemaCache
{
    std::optional<NotionPropertyMap> clientPropertyNames;
    std::optional<NotionPropertyMap> matterPropertyNames;
    // The Notion type of each property ("select", "status", "rich_text" ...) by property name,
    // kept with the names above.
    std::optional<NotionPropertyMap> clientPropertyTypes;
    std::optional<NotionPropertyMap> matterPropertyTypes;
    std::optional<QHash<QString, QString>> userIdToName;
};
