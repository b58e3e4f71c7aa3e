#pragma once

#include <QString>

// A failure as the user is told it: what went wrong, in their words, and what they can do about
// it. Services return it where the failure reaches a person (a message box, a status line, the
// log) and the caller has nothing to decide by kind; an area whose callers decide by kind keeps
// its own error enumeration and gives one of these for the user's text.
struct UserFacingError
{
    QString message;
    QString recoverySuggestion; // empty when there is nothing the user can do

    // The message, then the suggestion when there is one, as one paragraph.
    QString text() const
    {
        return recoverySuggestion.isEmpty() ? message : message + QLatin1Char(' ') + recoverySuggestion;
    }

    bool operator==(const UserFacingError &) const = default;
};
