#pragma once

#include "notion/NotionParent.h"

#include <QString>

// A database found by a search.
struct NotionDatabaseRef
{
    QString id;
    QString title;
    NotionParent parent;

    bool operator==(const NotionDatabaseRef &) const = default;
};
