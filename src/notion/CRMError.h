#pragma once

#include <QString>

// The failures of the Notion integration that the user sees, each with its description and
// recovery suggestion.
class CRMError final
{
public:
    enum class Kind {
        apiError,
        invalidData,
        notAuthenticated,
        notConfigured,
        invalidResponse,
        rateLimitExceeded
    };

    static CRMError apiError(const QString &message) { return CRMError(Kind::apiError, message); }
    static CRMError invalidData(const QString &message) { return CRMError(Kind::invalidData, message); }
    static CRMError notAuthenticated() { return CRMError(Kind::notAuthenticated, {}); }
    static CRMError notConfigured() { return CRMError(Kind::notConfigured, {}); }
    static CRMError invalidResponse() { return CRMError(Kind::invalidResponse, {}); }
    static CRMError rateLimitExceeded() { return CRMError(Kind::rateLimitExceeded, {}); }

    Kind kind() const { return m_kind; }
    // The payload of apiError and invalidData; empty for the other kinds.
    const QString &message() const { return m_message; }

    QString description() const;
    QString recoverySuggestion() const;

    bool operator==(const CRMError &) const = default;

private:
    CRMError(Kind kind, QString message) : m_kind(kind), m_message(std::move(message)) { }

    Kind m_kind;
    QString m_message;
};
