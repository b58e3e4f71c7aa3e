#pragma once

#include "notion/NotionFailure.h"

#include <QString>
#include <QStringView>

#include <tl/expected.hpp>

// Page, database, block and user identifiers before they become part of a request's path. Ids come
// from settings, files and answers; only the shape Notion issues (32 hexadecimal digits, with or
// without hyphens) is let through, so that no id can reach another resource of the API.
class NotionId final
{
public:
    static bool isValid(QStringView id);
    // The id unchanged, or invalidData naming it.
    static tl::expected<QString, CRMError> checked(const QString &id);

    // The database id in what a user typed or pasted: the 32 digits of an id with or without
    // hyphens (letters keep their case), or of the last path part of a Notion link that is an id
    // or ends in "-" and an id (a shared link's "Title-<id>"); the link's query (its view) is never
    // read. Empty for blank text; anything else comes back trimmed, and isValid() then says no.
    static QString extractDatabaseId(const QString &text);

    NotionId() = delete;
};
