#pragma once

#include "engine/PrecedentValidationResult.h"
#include "records/templates/MatterTemplate.h"

// The validator's findings for one template pack.
struct TemplateValidationResult final
{
    MatterTemplate matterTemplate;
    // The worst severity among `issues`.
    ValidationStatus status = ValidationStatus::valid;
    // Template-level issues, then every precedent's issues in file order.
    QList<ValidationIssue> issues;
    // One per precedent file found, in file order.
    QList<PrecedentValidationResult> precedentResults;

    int errorCount() const;
    int warningCount() const;
    // "Valid (3 precedents)", "1 warning", "2 errors".
    QString summary() const;
};
