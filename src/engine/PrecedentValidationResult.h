#pragma once

#include "engine/ValidationIssue.h"
#include "records/templates/PrecedentFileType.h"

// The validator's findings for one precedent file.
struct PrecedentValidationResult final
{
    QString fileName;
    QString filePath;
    PrecedentFileType fileType = PrecedentFileType::other;
    ValidationStatus status = ValidationStatus::valid;
    QList<ValidationIssue> issues;
};
