/*
 * Tests a template's blocks, field keys and choice options in that order and returns at the first
 * failure, so a template with several faults reports them one at a time. The two lookups on disk
 * come last and only log, so they run just for templates that have passed.
 */
#include "records/templates/TemplateStructureCheck.h"

#include "foundation/logging/Logger.h"

#include <QFileInfo>
#include <QSet>

tl::expected<void, TemplateError> validateTemplate(const MatterTemplate &matterTemplate)
{
    if (matterTemplate.blocks.isEmpty())
        return tl::unexpected(TemplateError::invalidTemplate(QStringLiteral("Template has no blocks")));

    const QList<TemplateField> fields = matterTemplate.allFields();
    QSet<QString> keys;
    keys.reserve(fields.size());
    for (const TemplateField &field : fields)
        keys.insert(field.key);
    // A set drops repeats, so fewer keys than fields means a repeated key: the keys a, b, a leave
    // 2 in the set against 3 fields.
    if (keys.size() != fields.size())
        return tl::unexpected(TemplateError::invalidTemplate(QStringLiteral("Duplicate field keys found")));

    for (const TemplateField &field : fields) {
        const bool isChoice = field.type == TemplateFieldType::select || field.type == TemplateFieldType::radio;
        if (isChoice && (!field.options || field.options->isEmpty())) {
            return tl::unexpected(TemplateError::invalidTemplate(QStringLiteral("Field '") + field.key
                                                                 + QStringLiteral("' of type ") + rawValue(field.type)
                                                                 + QStringLiteral(" requires options")));
        }
    }

    // The message shows the path as stored in the template, and dereferencing it relies on
    // precedentsURL() giving a value only when precedentsPath is set.
    if (const std::optional<QString> precedents = matterTemplate.precedentsURL();
        precedents && !QFileInfo::exists(*precedents))
        Logger::shared().warning(QStringLiteral("Precedents directory not found: ") + *matterTemplate.precedentsPath);
    if (const std::optional<QString> workbook = matterTemplate.matterWorkbookURL();
        workbook && !QFileInfo::exists(*workbook))
        Logger::shared().warning(QStringLiteral("Matter workbook not found: ") + *matterTemplate.matterWorkbookPath);
    return {};
}
