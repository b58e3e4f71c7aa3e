#include "ui/workspace/MatterDetailsRules.h"

#include "records/templates/TemplateBlock.h"
#include "records/templates/TemplateField.h"
#include "ui/workspace/forms/FormRules.h"

#include <QStringList>

#include <algorithm>

namespace MatterDetailsRules {

std::optional<FieldJump> fieldJump(const MatterTemplate &matterTemplate, const QString &key)
{
    for (const TemplateBlock &block : matterTemplate.blocks) {
        const bool holds = std::any_of(block.fields.cbegin(), block.fields.cend(),
                                       [&key](const TemplateField &field) { return field.key == key; });
        if (!holds)
            continue;
        if (block.workflowStage && !block.workflowStage->isEmpty())
            return FieldJump{block.id, *block.workflowStage};
        return FieldJump{block.id, FormRules::firstStage(matterTemplate).value_or(QString())};
    }
    return std::nullopt;
}

QList<std::pair<QString, QString>> rawDataRows(const QHash<QString, QString> &values)
{
    QStringList keys = values.keys();
    // QString's operator< compares UTF-16 code units: the plain order, whatever the locale.
    std::sort(keys.begin(), keys.end());
    QList<std::pair<QString, QString>> rows;
    rows.reserve(keys.size());
    for (const QString &key : std::as_const(keys))
        rows.append({key, values.value(key)});
    return rows;
}

} // namespace MatterDetailsRules
