#pragma once

#include <QString>
#include <QStringList>

// The workspace model's own failures, with the text the user is told.
struct MatterViewError
{
    enum class Kind {
        noMetadataLoaded,
        actionFailed,
        readOnly,         // another computer holds the editing lock
        changedElsewhere, // the matter file was saved elsewhere with changes to the same fields
    };

    Kind kind = Kind::noMetadataLoaded;
    QString reason;      // actionFailed, changedElsewhere
    QStringList clashes; // changedElsewhere: the fields changed both here and elsewhere

    static MatterViewError noMetadataLoaded() { return {}; }
    static MatterViewError actionFailed(const QString &reason) { return {Kind::actionFailed, reason, {}}; }
    static MatterViewError readOnly() { return {Kind::readOnly, {}, {}}; }
    // Without `reason`, one made of the clashing fields.
    static MatterViewError changedElsewhere(const QStringList &clashes, const QString &reason = {});

    // "No matter loaded"; "Action failed: " and the reason; "This matter is read-only — another
    // computer is editing it"; "The matter was saved on another computer since this window read it,
    // and " and the reason.
    QString description() const;

    bool operator==(const MatterViewError &) const = default;

    // The help on a control that is off because another computer holds the editing lock.
    static constexpr auto kReadOnlyHelp = "Another computer is editing this matter";
};
