#pragma once

#include <QString>

// Why the Python environment check failed. description() is for log lines; failureText() is what
// the setup sheet shows.
class SetupError final
{
public:
    enum class Kind {
        PipInstallFailed,
        CommandFailed,
        RequirementsNotFound
    };

    static SetupError pipInstallFailed(const QString &details);
    static SetupError commandFailed(const QString &command, const QString &output);
    static SetupError requirementsNotFound();

    Kind kind() const { return m_kind; }
    QString details() const { return m_details; }
    QString command() const { return m_command; }
    QString output() const { return m_output; }

    QString description() const;
    QString failureText() const;

    bool operator==(const SetupError &) const = default;

private:
    SetupError(Kind kind, QString details, QString command, QString output);

    Kind m_kind;
    QString m_details;
    QString m_command;
    QString m_output;
};
