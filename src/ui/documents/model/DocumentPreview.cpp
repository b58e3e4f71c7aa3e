#include "ui/documents/model/DocumentPreview.h"

#include "ui/documents/model/PreviewValueRules.h"

#include <utility>

DocumentPreview::DocumentPreview(QString name, QList<PlaceholderMapping> mappings)
    : templateName(std::move(name)), placeholders(std::move(mappings))
{
    QList<PreviewValueRules::PlaceholderState> states;
    states.reserve(placeholders.size());
    for (const PlaceholderMapping &mapping : std::as_const(placeholders)) {
        states.append({mapping.issueType, mapping.isRequired});
        if (mapping.issueType)
            ++issueCount;
    }
    hasIssues = issueCount != 0;
    readinessStatus = PreviewValueRules::readiness(states);
}
