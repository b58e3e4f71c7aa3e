#pragma once

#include <QString>

// A required folder setting is missing, or a folder cannot be reached. Carries the user's text.
class ConfigurationError final
{
public:
    enum class Kind {
        PathNotConfigured,
        AccessDenied
    };

    // `name` is the setting's user-facing name, e.g. "Matters root path".
    static ConfigurationError pathNotConfigured(const QString &name);
    static ConfigurationError accessDenied(const QString &path);

    Kind kind() const { return m_kind; }
    // The name (pathNotConfigured) or the path (accessDenied) the error carries.
    QString subject() const { return m_subject; }

    QString description() const;
    QString recoverySuggestion() const;

    friend bool operator==(const ConfigurationError &, const ConfigurationError &) = default;

private:
    ConfigurationError(Kind kind, QString subject) : m_kind(kind), m_subject(std::move(subject)) { }

    Kind m_kind;
    QString m_subject;
};
