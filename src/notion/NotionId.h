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

    NotionId() = delete;
};
