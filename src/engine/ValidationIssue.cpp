#include "engine/ValidationIssue.h"

#include "foundation/text/UuidText.h"

ValidationIssue ValidationIssue::make(ValidationSeverity severity, const QString &message,
                                      const std::optional<QString> &file, const std::optional<QString> &suggestion)
{
    return ValidationIssue{newUuidText(), severity, message, file, std::nullopt, suggestion};
}

QString ValidationIssue::displayText() const
{
    QString text = message;
    if (file)
        text = QLatin1Char('[') + *file + QStringLiteral("] ") + text;
    if (line)
        text += QStringLiteral(" (line %1)").arg(*line);
    return text;
}

ValidationStatus statusOf(const QList<ValidationIssue> &issues)
{
    bool warning = false;
    for (const ValidationIssue &issue : issues) {
        if (issue.severity == ValidationSeverity::error)
            return ValidationStatus::error;
        warning = warning || issue.severity == ValidationSeverity::warning;
    }
    return warning ? ValidationStatus::warning : ValidationStatus::valid;
}
