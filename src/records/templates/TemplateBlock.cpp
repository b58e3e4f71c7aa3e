/*
 * Reads and writes one form block and picks out its required fields. Conditions are read as plain
 * text and evaluated only when visibleRequiredFields() is called, against the values passed to it.
 * Both field queries return copies, so changing a result leaves the block as it was.
 */
#include "records/templates/TemplateBlock.h"

#include "records/templates/ConditionEvaluator.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"
#include "foundation/text/UuidText.h"

// Takes no account of visibility: a required field hidden by its condition is still in the result.
QList<TemplateField> TemplateBlock::requiredFields() const
{
    QList<TemplateField> result;
    for (const TemplateField &field : fields) {
        if (field.required)
            result.append(field);
    }
    return result;
}

tl::expected<TemplateBlock, JsonDecodeError> TemplateBlock::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    TemplateBlock block;
    const std::optional<QString> id = reader.optionalString(QLatin1StringView("id"));
    block.name = reader.string(QLatin1StringView("name"));
    block.description = reader.optionalString(QLatin1StringView("description"));
    block.workflowStage = reader.optionalString(QLatin1StringView("workflow_stage"));
    block.visibleWhen = reader.optionalString(QLatin1StringView("visible_when"));
    block.fields = reader.list(QLatin1StringView("fields"), &TemplateField::fromJson);
    block.collapsed = reader.optionalBool(QLatin1StringView("collapsed"));
    block.personPickerEnabled = reader.optionalBool(QLatin1StringView("person_picker"));
    block.settlementWorkspace = reader.optionalBool(QLatin1StringView("settlement_workspace"));
    // Checked before the block is handed out, because a failed read, in the block or in one of its
    // fields, may leave members unfilled.
    if (reader.failed())
        return tl::unexpected(*reader.error());
    block.id = id ? *id : newUuidText();
    return block;
}

void TemplateBlock::writeJson(JsonObjectWriter &writer) const
{
    writer.setIfPresent(QLatin1StringView("collapsed"), collapsed);
    writer.setIfPresent(QLatin1StringView("description"), description);
    writer.setRecords(QLatin1StringView("fields"), fields);
    // Written in every case, so an id made up while reading becomes the block's stored id.
    writer.set(QLatin1StringView("id"), id);
    writer.set(QLatin1StringView("name"), name);
    writer.setIfPresent(QLatin1StringView("person_picker"), personPickerEnabled);
    writer.setIfPresent(QLatin1StringView("settlement_workspace"), settlementWorkspace);
    writer.setIfPresent(QLatin1StringView("visible_when"), visibleWhen);
    writer.setIfPresent(QLatin1StringView("workflow_stage"), workflowStage);
}

QJsonObject TemplateBlock::toJson() const
{
    return JsonObjectWriter::writtenObject(*this);
}

QList<TemplateField> TemplateBlock::visibleRequiredFields(const QHash<QString, QString> &values) const
{
    QList<TemplateField> result;
    for (const TemplateField &field : fields) {
        // The flag is tested first, so conditions of optional fields are not evaluated. The
        // block's own visibleWhen is not consulted: a hidden block still reports its fields here.
        if (field.required && ConditionEvaluator::evaluate(field.visibleWhen, values))
            result.append(field);
    }
    return result;
}
