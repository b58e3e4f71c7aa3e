#pragma once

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

    bool operator==(const PaletteMatterInput &other) const = default;
};
