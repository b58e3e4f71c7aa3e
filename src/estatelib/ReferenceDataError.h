#pragma once

#include <QString>

// Why a reference data file could not be loaded: not in its bundle, not readable, or not valid.
// Every data file the library ships is embedded, so none of these is expected in a release; each
// is still reported to the caller rather than ending the process.
struct ReferenceDataError final
{
    enum class Kind {
        fileNotFound,
        fileUnreadable,
        decodingFailed
    };

    Kind kind = Kind::fileNotFound;
    QString file; // resource name or path
    QString description;

    bool operator==(const ReferenceDataError &) const = default;
};
