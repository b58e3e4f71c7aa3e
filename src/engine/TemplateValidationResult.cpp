#include "engine/TemplateValidationResult.h"

#include <algorithm>

namespace {

int countOf(const QList<ValidationIssue> &issues, ValidationSeverity severity)
{
    return int(std::count_if(issues.begin(), issues.end(),
                             [severity](const ValidationIssue &issue) { return issue.severity == severity; }));
}

QString counted(int count, const QString &noun)
{
    return QString::number(count) + QLatin1Char(' ') + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

int TemplateValidationResult::errorCount() const
{
    return countOf(issues, ValidationSeverity::error);
}

int TemplateValidationResult::warningCount() const
{
    return countOf(issues, ValidationSeverity::warning);
}

QString TemplateValidationResult::summary() const
{
    switch (status) {
    case ValidationStatus::valid:
        return QStringLiteral("Valid (%1 precedents)").arg(precedentResults.size());
    case ValidationStatus::warning:
        return counted(warningCount(), QStringLiteral("warning"));
    case ValidationStatus::error:
        return counted(errorCount(), QStringLiteral("error"));
    }
    return {};
}
