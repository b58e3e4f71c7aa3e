#pragma once

#include "foundation/errors/UserFacingError.h"

#include <QString>

// How a request to the document reader failed. `debugDescription` says exactly what went wrong (for
// a decoding failure: `Unexpected rawValue "letter" for DocumentKind`); userFacing() is what a person
// is told.
class LanguageModelError final
{
public:
    enum class Kind {
        unavailable,      // no document reader can be used on this computer
        generationFailed, // the reader gave no record
        decodingFailure,  // the reader's record does not fit the schema it was asked for
    };

    static LanguageModelError unavailable();
    static LanguageModelError generationFailed(const QString &detail);
    static LanguageModelError decodingFailure(const QString &detail);

    Kind kind() const { return m_kind; }
    const QString &debugDescription() const { return m_debugDescription; }
    // The user's text; for `unavailable` with the suggestion to file the document as it is.
    UserFacingError userFacing() const;

    bool operator==(const LanguageModelError &) const = default;

private:
    LanguageModelError(Kind kind, QString debugDescription);

    Kind m_kind;
    QString m_debugDescription;
};
