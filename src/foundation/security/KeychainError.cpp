#include "foundation/security/KeychainError.h"

QString KeychainError::description() const
{
    const QString status = QString::number(m_status);
    switch (m_kind) {
    case Kind::UnableToStore:
        return QStringLiteral("Failed to store in keychain (status: ") + status + QLatin1Char(')');
    case Kind::UnableToRetrieve:
        return QStringLiteral("Failed to read from keychain (status: ") + status + QLatin1Char(')');
    case Kind::UnableToDelete:
        return QStringLiteral("Failed to delete from keychain (status: ") + status + QLatin1Char(')');
    case Kind::NotFound:
        return QStringLiteral("Item not found in keychain");
    }
    return {};
}

QString KeychainError::recoverySuggestion() const
{
    if (m_kind == Kind::NotFound)
        return QStringLiteral("Please configure your Notion integration token in Preferences");
    return QStringLiteral("Please check system keychain permissions");
}
