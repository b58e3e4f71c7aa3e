#pragma once

#include "matters/MatterManagerError.h"

#include <QString>

#include <optional>
#include <variant>

// A failure of the matter store's folder work: one of the matter-folder cases, or a failure of the
// file system passed through with the system's own text.
class MatterStoreError final
{
public:
    // The file system refused an operation; `description` names what failed and why.
    struct FileSystemFailure
    {
        QString description;
        bool operator==(const FileSystemFailure &other) const = default;
    };

    MatterStoreError(MatterManagerError error) : m_error(std::move(error)) { }
    MatterStoreError(FileSystemFailure failure) : m_error(std::move(failure)) { }
    static MatterStoreError fileSystem(const QString &description) { return FileSystemFailure{description}; }

    // The matter-folder case, when it is one.
    std::optional<MatterManagerError> managerError() const;
    bool is(MatterManagerError::Kind kind) const;

    QString description() const;
    // Empty for file-system failures.
    QString recoverySuggestion() const;

    bool operator==(const MatterStoreError &other) const = default;

private:
    std::variant<MatterManagerError, FileSystemFailure> m_error;
};
