#pragma once

#include "engine/DocumentEngineError.h"
#include "foundation/files/PathSecurityValidator.h"
#include "foundation/json/JsonDecodeError.h"

#include <QString>

#include <variant>

// Why a call of the document engine bridge gave no result: the engine run itself failed, a path
// was refused before anything was written, an exchange file could not be written or read, or the
// engine's answer did not decode.
class DocumentEngineFailure final
{
public:
    enum class Kind {
        Engine,
        Path,
        File,
        Decoding
    };

    DocumentEngineFailure(DocumentEngineError error) : m_failure(std::move(error)) { }         // NOLINT: implicit
    DocumentEngineFailure(PathSecurityValidator::ValidationError error) : m_failure(error) { } // NOLINT
    DocumentEngineFailure(JsonDecodeError error) : m_failure(std::move(error)) { }             // NOLINT
    // A file-system failure, with the system's description.
    static DocumentEngineFailure file(const QString &description);

    Kind kind() const;
    const DocumentEngineError *engineError() const { return std::get_if<DocumentEngineError>(&m_failure); }
    const PathSecurityValidator::ValidationError *pathError() const
    {
        return std::get_if<PathSecurityValidator::ValidationError>(&m_failure);
    }
    const JsonDecodeError *decodingError() const { return std::get_if<JsonDecodeError>(&m_failure); }

    // The text shown to the user.
    QString description() const;

    bool operator==(const DocumentEngineFailure &) const = default;

private:
    struct FileFailure
    {
        QString description;
        bool operator==(const FileFailure &) const = default;
    };
    explicit DocumentEngineFailure(FileFailure failure) : m_failure(std::move(failure)) { }

    std::variant<DocumentEngineError, PathSecurityValidator::ValidationError, FileFailure, JsonDecodeError> m_failure;
};
