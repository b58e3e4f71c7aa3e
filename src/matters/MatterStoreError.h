#pragma once

#include "foundation/errors/UserFacingError.h"
#include "foundation/settings/ConfigurationError.h"
#include "matters/MatterManagerError.h"
#include "matters/MatterNumberCounter.h"

#include <QString>

#include <optional>
#include <variant>

// A failure of the matter store: one of the matter-folder cases, a failure of the file system with
// the system's own text, a missing setting, or a root that could not be read for the next number.
class MatterStoreError final
{
public:
    // The file system refused an operation; the message names what failed and why.
    struct FileSystemFailure
    {
        UserFacingError error;
        QString description() const { return error.message; }
        bool operator==(const FileSystemFailure &other) const = default;
    };

    MatterStoreError(MatterManagerError error) : m_error(std::move(error)) { }
    MatterStoreError(FileSystemFailure failure) : m_error(std::move(failure)) { }
    MatterStoreError(ConfigurationError error) : m_error(std::move(error)) { }
    MatterStoreError(MatterNumberError error) : m_error(std::move(error)) { }
    MatterStoreError(UserFacingError fileSystemFailure) : m_error(FileSystemFailure{std::move(fileSystemFailure)}) { }
    static MatterStoreError fileSystem(const QString &description) { return FileSystemFailure{{description, {}}}; }

    // The matter-folder case, when it is one.
    std::optional<MatterManagerError> managerError() const;
    std::optional<ConfigurationError> configurationError() const;
    std::optional<MatterNumberError> numberError() const;
    bool is(MatterManagerError::Kind kind) const;

    QString description() const;
    // Empty for unreadable roots and for file-system failures the user can do nothing about.
    QString recoverySuggestion() const;
    // The description and the recovery suggestion, as the user is told them.
    UserFacingError userFacingError() const { return {description(), recoverySuggestion()}; }

    bool operator==(const MatterStoreError &other) const = default;

private:
    std::variant<MatterManagerError, FileSystemFailure, ConfigurationError, MatterNumberError> m_error;
};
