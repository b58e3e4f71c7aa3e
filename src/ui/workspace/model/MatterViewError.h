#pragma once

#include <QString>

// The workspace model's own failures, with the text the user is told.
struct MatterViewError
{
    enum class Kind {
        noMetadataLoaded,
        actionFailed,
    };

    Kind kind = Kind::noMetadataLoaded;
    QString reason; // actionFailed

    static MatterViewError noMetadataLoaded() { return {}; }
    static MatterViewError actionFailed(const QString &reason) { return {Kind::actionFailed, reason}; }

    // "No matter loaded"; "Action failed: " and the reason.
    QString description() const;

    bool operator==(const MatterViewError &) const = default;
};
