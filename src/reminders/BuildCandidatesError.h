#pragma once

#include <QString>

#include <optional>

// Why the reminder plan could not be built.
struct BuildCandidatesError
{
    enum class Kind {
        mattersRootUnreadable,
        mattersRootNotConfigured
    };

    Kind kind = Kind::mattersRootUnreadable;
    std::optional<QString> underlying; // the system's description, for an unreadable root

    static BuildCandidatesError mattersRootUnreadable(std::optional<QString> underlying)
    {
        return {Kind::mattersRootUnreadable, std::move(underlying)};
    }
    static BuildCandidatesError mattersRootNotConfigured() { return {Kind::mattersRootNotConfigured, std::nullopt}; }

    // "Matters root unreadable[: <why>]" or "Matters root path not configured".
    QString errorDescription() const;

    bool operator==(const BuildCandidatesError &) const = default;
};
