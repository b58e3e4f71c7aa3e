#pragma once

#include "foundation/text/FoldedTextFields.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One matter offered to the command palette.
struct PaletteMatterInput final
{
    QString matterNumber;
    QString title;
    QString type;
    QString clientNames; // as the search index holds them
    QString folderURL;   // the matter folder's path
    std::optional<QDateTime> recentActivityDate;
    // The searched texts already folded, as the search index keeps them (number, title, type, client
    // names, property address: MatterSearchService::paletteMatters()), so that a query does not fold
    // every matter again; empty when the caller has none, and the palette folds them itself. Not
    // part of the value: equality compares the six fields above.
    FoldedTextFields foldedFields;

    bool operator==(const PaletteMatterInput &other) const
    {
        return matterNumber == other.matterNumber && title == other.title && type == other.type
            && clientNames == other.clientNames && folderURL == other.folderURL
            && recentActivityDate == other.recentActivityDate;
    }
};
