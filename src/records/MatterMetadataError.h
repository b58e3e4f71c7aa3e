#pragma once

#include <QString>

// Why a matter's metadata file could not be found, read or saved. Each case carries one text.
struct MatterMetadataError
{
    enum class Kind {
        fileNotFound,
        invalidFormat,
        saveFailed,
        invalidData
    };

    Kind kind;
    QString detail; // the folder path, the explanation or the reason

    static MatterMetadataError fileNotFound(const QString &folderPath) { return {Kind::fileNotFound, folderPath}; }
    static MatterMetadataError invalidFormat(const QString &explanation) { return {Kind::invalidFormat, explanation}; }
    static MatterMetadataError saveFailed(const QString &reason) { return {Kind::saveFailed, reason}; }
    static MatterMetadataError invalidData(const QString &reason) { return {Kind::invalidData, reason}; }

    // "Matter metadata not found in: <path>", "Invalid metadata format: <explanation>" ...
    QString errorDescription() const;
    QString recoverySuggestion() const;
};
