#include "notion/CRMError.h"

QString CRMError::description() const
{
    switch (m_kind) {
    case Kind::apiError:
        return QStringLiteral("CRM API error: ") + m_message;
    case Kind::invalidData:
        return QStringLiteral("Invalid data: ") + m_message;
    case Kind::notAuthenticated:
        return QStringLiteral("Not authenticated with CRM. Please configure your integration token in Preferences.");
    case Kind::notConfigured:
        return QStringLiteral("CRM not configured. Please set up database IDs in Preferences.");
    case Kind::invalidResponse:
        return QStringLiteral("Invalid response from CRM");
    case Kind::rateLimitExceeded:
        return QStringLiteral("CRM rate limit exceeded. Please wait a moment and try again.");
    }
    return {};
}

QString CRMError::recoverySuggestion() const
{
    switch (m_kind) {
    case Kind::notAuthenticated:
    case Kind::notConfigured:
        return QStringLiteral("Open Preferences and complete the CRM configuration.");
    case Kind::rateLimitExceeded:
        return QStringLiteral("Wait a few seconds and try again. Consider reducing the frequency of requests.");
    case Kind::apiError:
    case Kind::invalidData:
    case Kind::invalidResponse:
        break;
    }
    return QStringLiteral("Please try again. If the problem persists, check the logs for more details.");
}
