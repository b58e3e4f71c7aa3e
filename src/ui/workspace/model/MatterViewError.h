#pragma once

#include <QString>

// The workspace model's own failures, with the text the user is told.
struct MatterViewError
{
    enum class Kind {
        noMetadataLoaded,
        actionFailed,
        readOnly, // another computer holds the editing lock
    };

    Kind kind = Kind::noMetadataLoaded;
    QString reason; // actionFailed

    static MatterViewError noMetadataLoaded() { return {}; }
    static MatterViewError actionFailed(const QString &reason) { return {Kind::actionFailed, reason}; }
    static MatterViewError readOnly() { return {Kind::readOnly, {}}; }

    // "No matter loaded"; "Action failed: " and the reason; "This matter is read-only — another
    // computer is editing it".
    QString description() const;

    bool operator==(const MatterViewError &) const = default;

    // The help on a control that is off because another computer holds the editing lock.
    static constexpr auto kReadOnlyHelp = "Another computer is editing this matter";
};
