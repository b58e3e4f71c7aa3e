#pragma once

#include "foundation/errors/UserFacingError.h"

#include <QString>

// The failures of sanctions and PEP screening, each with the text a person is shown and what they
// can do about it.
struct ScreeningError final
{
    enum class Kind {
        noDataAvailable,        // detail: why, optional
        sha256Mismatch,         // detail: the list ("sanctions" or "pep")
        invalidData,            // detail: the message
        engineError,            // detail: the message
        engineResourcesMissing, // no detail
    };

    Kind kind = Kind::noDataAvailable;
    QString detail;

    static ScreeningError noDataAvailable(const QString &detail = {}) { return {Kind::noDataAvailable, detail}; }
    static ScreeningError sha256Mismatch(const QString &list) { return {Kind::sha256Mismatch, list}; }
    static ScreeningError invalidData(const QString &message) { return {Kind::invalidData, message}; }
    static ScreeningError engineError(const QString &message) { return {Kind::engineError, message}; }
    static ScreeningError engineResourcesMissing() { return {Kind::engineResourcesMissing, {}}; }

    QString description() const;
    QString recoverySuggestion() const;
    UserFacingError userFacing() const { return {description(), recoverySuggestion()}; }

    bool operator==(const ScreeningError &) const = default;
};
