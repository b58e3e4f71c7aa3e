#pragma once

#include <QString>

// Progress of a template validation run, shown while the run lasts.
struct ValidationProgress
{
    QString currentTemplate;
    QString currentFile;
    int completedTemplates = 0;
    int totalTemplates = 0;
    int completedFiles = 0;
    int totalFiles = 0;

    // "Loading templates..." before the total is known, then "Scanning: <file>", "Validating:
    // <template>" or "Validating templates...".
    QString statusText() const;

    bool operator==(const ValidationProgress &other) const = default;
};
