#include "templates/TemplateValidationFailure.h"

QString TemplateValidationFailure::identity() const
{
    return templateName + QLatin1Char('|') + reason + QLatin1Char('|')
        + (usedCachedFallback ? QStringLiteral("true") : QStringLiteral("false"));
}
