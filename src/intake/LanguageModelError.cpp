/*
 * Builds each kind of document reader failure through a named factory and turns the kind alone
 * into fixed wording for a person, so the debug description never shows up in that wording.
 */
#include "intake/LanguageModelError.h"

#include <utility>

LanguageModelError::LanguageModelError(Kind kind, QString debugDescription)
    : m_kind(kind), m_debugDescription(std::move(debugDescription))
{ }

LanguageModelError LanguageModelError::unavailable()
{
    // The braced return needs the private constructor to stay non-explicit.
    return {Kind::unavailable, QStringLiteral("The document reader is not available")};
}

LanguageModelError LanguageModelError::generationFailed(const QString &detail)
{
    return {Kind::generationFailed, detail};
}

LanguageModelError LanguageModelError::decodingFailure(const QString &detail)
{
    return {Kind::decodingFailure, detail};
}

UserFacingError LanguageModelError::userFacing() const
{
    // With no default case, compilers can warn when a new Kind lacks its wording here.
    switch (m_kind) {
    case Kind::unavailable:
        return {QStringLiteral("On-device AI isn't available, so this document can't be read."),
                QStringLiteral("Document reading isn't set up on this computer \u2014 file it as-is.")};
    case Kind::generationFailed:
        return {QStringLiteral("The document reader couldn't read this document."), {}};
    case Kind::decodingFailure:
        return {QStringLiteral("The document reader gave an answer that couldn't be used."), {}};
    }
    // Reached only if m_kind holds no listed enumerator.
    return {};
}
