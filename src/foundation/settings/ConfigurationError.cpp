#include "foundation/settings/ConfigurationError.h"

ConfigurationError ConfigurationError::pathNotConfigured(const QString &name)
{
    return ConfigurationError(Kind::PathNotConfigured, name);
}

ConfigurationError ConfigurationError::accessDenied(const QString &path)
{
    return ConfigurationError(Kind::AccessDenied, path);
}

QString ConfigurationError::description() const
{
    switch (m_kind) {
    case Kind::PathNotConfigured:
        return m_subject + QStringLiteral(" is not configured");
    case Kind::AccessDenied:
        return QStringLiteral("Access denied to ") + m_subject;
    }
    return {};
}

QString ConfigurationError::recoverySuggestion() const
{
    switch (m_kind) {
    case Kind::PathNotConfigured:
        return QStringLiteral("Please configure the path in Preferences.");
    case Kind::AccessDenied:
        return QStringLiteral("Please select the folder again in Preferences to grant access.");
    }
    return {};
}
