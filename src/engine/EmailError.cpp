#include "engine/EmailError.h"

QString EmailError::description() const
{
    switch (m_kind) {
    case Kind::OutlookScriptFailed:
        return QStringLiteral("Failed to open your e-mail app: ") + m_message;
    case Kind::InvalidURL:
        return QStringLiteral("Failed to create email URL");
    case Kind::FailedToOpenMailClient:
        return QStringLiteral("Failed to open mail client");
    case Kind::NoRecipient:
        return QStringLiteral("No recipient email address available");
    case Kind::Cancelled:
        return QStringLiteral("Email composition was cancelled");
    }
    return {};
}

std::optional<QString> EmailError::recoverySuggestion() const
{
    switch (m_kind) {
    case Kind::OutlookScriptFailed:
        return QStringLiteral("Make sure your e-mail app is installed and chosen as the default e-mail app in system "
                              "settings.");
    case Kind::InvalidURL:
    case Kind::FailedToOpenMailClient:
        return QStringLiteral("Check that you have a default mail application configured.");
    case Kind::NoRecipient:
        return QStringLiteral("Add a client email address to the matter details.");
    case Kind::Cancelled:
        return std::nullopt;
    }
    return std::nullopt;
}
