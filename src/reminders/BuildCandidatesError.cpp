/*
 * Turns the error into one line of text; an underlying description is used only for an unreadable
 * root.
 */
#include "reminders/BuildCandidatesError.h"

QString BuildCandidatesError::errorDescription() const
{
    if (kind == Kind::mattersRootNotConfigured)
        return QStringLiteral("Matters root path not configured");
    if (underlying)
        return QStringLiteral("Matters root unreadable: ") + *underlying;
    return QStringLiteral("Matters root unreadable");
}
