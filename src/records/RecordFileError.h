#pragma once

#include <QString>

// Why a record file could not be read from disk, decoded, encoded or written: the file and a
// description of the failure (the system's own, or the decoder's).
struct RecordFileError
{
    enum class Kind {
        readFailed,
        malformed,
        encodingFailed,
        writeFailed
    };

    Kind kind = Kind::readFailed;
    QString path;
    QString reason;

    // "Could not read <path>: <reason>", "Could not decode ...", "Could not encode ...",
    // "Could not write ...".
    QString description() const;

    bool operator==(const RecordFileError &) const = default;
};
