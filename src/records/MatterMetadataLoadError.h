#pragma once

#include "records/MatterMetadataError.h"
#include "records/RecordFileError.h"

#include <QString>

#include <variant>

// Why a matter's metadata could not be loaded: no file, or a file that does not read as a matter
// (MatterMetadataError), or a file the system could not read at all (RecordFileError, unchanged).
class MatterMetadataLoadError final
{
public:
    MatterMetadataLoadError(MatterMetadataError error) // NOLINT: implicit, like the cases it holds
        : m_error(std::move(error))
    { }
    MatterMetadataLoadError(RecordFileError error) // NOLINT
        : m_error(std::move(error))
    { }

    // The metadata error, or nullptr for a read failure.
    const MatterMetadataError *metadataError() const { return std::get_if<MatterMetadataError>(&m_error); }
    // The read failure, or nullptr for a metadata error.
    const RecordFileError *fileError() const { return std::get_if<RecordFileError>(&m_error); }

    // The error's own description ("Matter metadata not found in: ...", "Invalid metadata format: ...").
    QString description() const;

private:
    std::variant<MatterMetadataError, RecordFileError> m_error;
};
