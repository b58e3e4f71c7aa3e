#include "engine/TemplateValidationResult.h"

#include "foundation/text/CountedNoun.h"

#include <algorithm>

namespace {

int countOf(const QList<ValidationIssue> &issues, ValidationSeverity severity)
{
    return int(std::count_if(issues.begin(), issues.end(),
                             [severity](const ValidationIssue &issue) { return issue.severity == severity; }));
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
        return countedNoun(warningCount(), QStringLiteral("warning"));
    case ValidationStatus::error:
        return countedNoun(errorCount(), QStringLiteral("error"));
    }
    return {};
}
