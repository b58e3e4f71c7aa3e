#include "appmodel/ValidationProgress.h"

QString ValidationProgress::statusText() const
{
    if (totalTemplates == 0)
        return QStringLiteral("Loading templates...");
    if (!currentFile.isEmpty())
        return QStringLiteral("Scanning: ") + currentFile;
    if (!currentTemplate.isEmpty())
        return QStringLiteral("Validating: ") + currentTemplate;
    return QStringLiteral("Validating templates...");
}
