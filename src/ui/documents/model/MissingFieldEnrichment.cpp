/*
 * Matches the placeholders reported by the engine to field definitions by key. The definitions are
 * gathered into a map first; each placeholder is then looked up and is either kept as
 * unregistered, dropped because its condition hides it, or filled in from its definition.
 * Conditions are evaluated on the context's string entries alone, the same view the computed
 * fields use.
 */
#include "ui/documents/model/MissingFieldEnrichment.h"

#include "foundation/logging/Logger.h"
#include "records/MatterMetadata.h"
#include "records/templates/ConditionEvaluator.h"
#include "records/templates/MatterTemplate.h"
#include "records/templates/TemplateField.h"
#include "ui/documents/model/MatterRenderContext.h"

#include <QHash>
#include <QString>

namespace {

// Field key to field; a later field replaces an earlier one with the same key.
QHash<QString, TemplateField> templateFieldMap(const std::optional<MatterTemplate> &matterTemplate,
                                               const std::optional<MatterMetadata> &metadata)
{
    QHash<QString, TemplateField> map;
    const auto add = [&map](const QList<TemplateField> &fields) {
        for (const TemplateField &field : fields)
            map.insert(field.key, field);
    };
    // The two sources are never mixed: a resolved template wins outright, even if it has no
    // fields. In the metadata, absent blocks or hidden fields count as empty lists, and hidden
    // fields are added last, so they win over a block field with the same key.
    if (matterTemplate) {
        add(matterTemplate->allFields());
    } else if (metadata) {
        for (const TemplateBlock &block : metadata->blocks.value_or(QList<TemplateBlock>{}))
            add(block.fields);
        add(metadata->hiddenFields.value_or(QList<TemplateField>{}));
    }
    return map;
}

} // namespace

QList<MissingField> MissingFieldEnrichment::enrich(const QList<MissingField> &fields,
                                                   const std::optional<MatterTemplate> &matterTemplate,
                                                   const std::optional<MatterMetadata> &metadata,
                                                   const QJsonObject &context)
{
    const QHash<QString, TemplateField> templateFields = templateFieldMap(matterTemplate, metadata);
    const FieldValues text = MatterRenderContext::textValues(context);
    QList<MissingField> enriched;
    enriched.reserve(fields.size());
    // Taken by value because the copy is altered and then moved into the result; the caller's list
    // stays as it was.
    for (MissingField field : fields) {
        const auto defined = templateFields.constFind(field.key);
        // With no definition there is no condition to test, so the field is kept whatever the
        // context holds.
        if (defined == templateFields.cend()) {
            field.required = false;
            field.isRegistered = false;
            Logger::shared().warning(QStringLiteral("Field '") + field.key
                                     + QStringLiteral("' not defined in matter.json - marking as unregistered"));
            enriched.append(std::move(field));
            continue;
        }
        // A hidden field is left out without a log line, so the result can be shorter than the
        // input.
        if (!ConditionEvaluator::evaluate(defined->visibleWhen, text))
            continue;
        field.required = defined->required;
        field.label = defined->label;
        field.helpText = defined->helpText;
        field.isRegistered = true;
        Logger::shared().debug(QStringLiteral("Field '") + field.key + QStringLiteral("' enriched: label='")
                               + defined->label + QStringLiteral("', required=")
                               + (defined->required ? QStringLiteral("true") : QStringLiteral("false")));
        enriched.append(std::move(field));
    }
    return enriched;
}
