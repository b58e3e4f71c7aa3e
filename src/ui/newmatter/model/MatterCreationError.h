#pragma once

#include "foundation/errors/UserFacingError.h"

#include <QString>

// Why creating a matter stopped after the step that failed had undone its own work.
struct MatterCreationError
{
    enum class Kind {
        folderCreationFailed, // making the folder or copying its starter files; `underlying` says why
        internalError,        // the folder step gave no folder
    };

    Kind kind = Kind::internalError;
    UserFacingError underlying;

    static MatterCreationError folderCreationFailed(UserFacingError underlying)
    {
        return {Kind::folderCreationFailed, std::move(underlying)};
    }
    static MatterCreationError internalError() { return {Kind::internalError, {}}; }

    QString description() const;
    QString recoverySuggestion() const;
    UserFacingError userFacingError() const { return {description(), recoverySuggestion()}; }

    bool operator==(const MatterCreationError &) const = default;
};
