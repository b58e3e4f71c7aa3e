#include "ui/workspace/forms/FormRules.h"

#include "foundation/text/TextTrimming.h"
#include "records/templates/FieldValueText.h"
#include "records/templates/MatterTemplate.h"
#include "records/templates/TemplateBlock.h"
#include "templates/FormFieldModel.h"
#include "templates/FormSectionModel.h"
#include "templates/FormStageModel.h"
#include "templates/FormStore.h"

#include <QChar>
#include <QStringView>

namespace FormRules {

namespace {

// A row's shares may add up to a little over one through thirds.
constexpr double kRowCapacity = 1.001;

std::optional<double> rowShare(const TemplateField &field)
{
    const bool sizedByType = field.type == TemplateFieldType::number || field.type == TemplateFieldType::currency
        || field.type == TemplateFieldType::date;
    if (field.type == TemplateFieldType::textarea || field.computedFrom)
        return std::nullopt;
    if (!field.width)
        return sizedByType ? std::optional<double>(0.5) : std::nullopt;
    switch (*field.width) {
    case TemplateFieldWidth::full:
        return std::nullopt;
    case TemplateFieldWidth::half:
        return 0.5;
    case TemplateFieldWidth::third:
        return 1.0 / 3.0;
    }
    return std::nullopt;
}

} // namespace

bool isBoundReference(const TemplateField &field)
{
    return field.type == TemplateFieldType::reference && field.referenceKey;
}

QString editedKey(const TemplateField &field)
{
    return isBoundReference(field) ? *field.referenceKey : field.key;
}

bool isTextLike(TemplateFieldType type)
{
    switch (type) {
    case TemplateFieldType::text:
    case TemplateFieldType::textarea:
    case TemplateFieldType::email:
    case TemplateFieldType::phone:
    case TemplateFieldType::number:
    case TemplateFieldType::currency:
    case TemplateFieldType::date:
    case TemplateFieldType::address:
        return true;
    case TemplateFieldType::boolean:
    case TemplateFieldType::select:
    case TemplateFieldType::radio:
    case TemplateFieldType::checkbox:
    case TemplateFieldType::reference:
        return false;
    }
    return false;
}

QString normalisedNumberText(const QString &typed)
{
    QString cleaned = typed;
    cleaned.remove(QLatin1Char('$')).remove(QLatin1Char(','));
    cleaned = FieldValueText::trimmedCharacters(cleaned, u" \t").toString();
    QString digits = cleaned;
    digits.remove(QLatin1Char('.')).remove(QLatin1Char('-'));
    if (digits.isEmpty())
        return typed;
    for (const QChar character : std::as_const(digits)) {
        if (!character.isDigit())
            return typed;
    }
    return cleaned;
}

bool isOn(const QString &stored)
{
    return FieldValueText::isTruthWord(stored.toLower());
}

QString tooltipText(const TemplateField &field)
{
    QStringList lines;
    if (field.helpText && !field.helpText->isEmpty())
        lines << *field.helpText << QString();
    lines << QStringLiteral("Template variable: {{ ") + field.key + QStringLiteral(" }}");
    if (field.computedFrom && !field.computedFrom->isEmpty())
        lines << QStringLiteral("Computed from: ") + *field.computedFrom;
    return lines.join(QLatin1Char('\n'));
}

QList<QList<int>> packedRows(const QList<TemplateField> &fields)
{
    QList<QList<int>> rows;
    QList<int> current;
    double filled = 0;
    for (int index = 0; index < fields.size(); ++index) {
        const std::optional<double> share = rowShare(fields.at(index));
        if (!share) {
            if (!current.isEmpty())
                rows.append(current);
            rows.append(QList<int>{index});
            current.clear();
            filled = 0;
        } else if (filled + *share > kRowCapacity) {
            rows.append(current);
            current = {index};
            filled = *share;
        } else {
            current.append(index);
            filled += *share;
        }
    }
    if (!current.isEmpty())
        rows.append(current);
    return rows;
}

std::optional<QString> firstStage(const MatterTemplate &matterTemplate)
{
    if (!matterTemplate.workflowStages || matterTemplate.workflowStages->isEmpty())
        return std::nullopt;
    return matterTemplate.workflowStages->first();
}

QList<FormSectionModel *> sectionsForStage(const FormStore &store, const std::optional<QString> &stage)
{
    const std::optional<QString> first = firstStage(store.matterTemplate());
    QList<FormSectionModel *> shown;
    for (FormSectionModel *section : store.sections()) {
        if (!section->isVisible())
            continue;
        const std::optional<QString> &blockStage = section->block().workflowStage;
        const bool belongs = !stage || (blockStage ? *blockStage == *stage : first && *first == *stage);
        if (belongs)
            shown.append(section);
    }
    return shown;
}

bool isFocusable(const FormFieldModel &field, bool quickEntryOnly)
{
    const TemplateField &definition = field.field();
    return field.isVisible() && !definition.computedFrom && isTextLike(definition.type)
        && (!quickEntryOnly || definition.quickEntry);
}

QList<FormFieldModel *> focusableFields(const FormStore &store, const std::optional<QString> &stage,
                                        bool quickEntryOnly)
{
    QList<FormFieldModel *> fields;
    for (const FormSectionModel *section : sectionsForStage(store, stage)) {
        for (FormFieldModel *field : section->fields()) {
            if (isFocusable(*field, quickEntryOnly))
                fields.append(field);
        }
    }
    return fields;
}

FormFieldModel *firstEmptyRequiredField(const FormSectionModel &section, bool quickEntryOnly)
{
    FormFieldModel *firstEmpty = nullptr;
    for (FormFieldModel *field : section.fields()) {
        if (!isFocusable(*field, quickEntryOnly) || !isBlank(field->value()))
            continue;
        if (field->field().required)
            return field;
        if (!firstEmpty)
            firstEmpty = field;
    }
    return firstEmpty;
}

std::optional<QString> cycledStage(const QStringList &stages, const QString &current, int step)
{
    const qsizetype index = stages.indexOf(current);
    if (stages.size() < 2 || index < 0)
        return std::nullopt;
    const qsizetype count = stages.size();
    return stages.at(((index + step) % count + count) % count);
}

int editableFieldCount(const MatterTemplate &matterTemplate)
{
    int count = 0;
    for (const TemplateBlock &block : matterTemplate.blocks) {
        for (const TemplateField &field : block.fields) {
            const bool boundReference = isBoundReference(field);
            if (!field.computedFrom && !boundReference)
                ++count;
        }
    }
    return count;
}

QStringList interviewFocusOrder(const QList<TemplateField> &visibleFields)
{
    QStringList order;
    for (const TemplateField &field : visibleFields) {
        if (isTextLike(field.type) && !field.computedFrom)
            order << field.key;
    }
    return order;
}

std::optional<QString> firstEmptyInterviewField(const QStringList &order, const FieldValues &values)
{
    for (const QString &key : order) {
        if (isBlank(values.value(key)))
            return key;
    }
    return order.isEmpty() ? std::nullopt : std::optional<QString>(order.first());
}

std::optional<QString> nextInterviewField(const QStringList &order, const QString &key)
{
    const qsizetype index = order.indexOf(key);
    if (index < 0 || index + 1 >= order.size())
        return std::nullopt;
    return order.at(index + 1);
}

QString stageSymbol(const QString &stage)
{
    const QString name = stage.toLower();
    if (name == u"intake")
        return QStringLiteral("tray.and.arrow.down");
    if (name == u"drafting")
        return QStringLiteral("pencil.and.outline");
    if (name == u"execution" || name == u"signing")
        return QStringLiteral("signature");
    if (name == u"contract")
        return QStringLiteral("doc.text.magnifyingglass");
    if (name == u"pre_settlement" || name == u"pre settlement")
        return QStringLiteral("checklist");
    if (name == u"settlement")
        return QStringLiteral("building.columns");
    if (name == u"completion" || name == u"post_settlement" || name == u"post settlement")
        return QStringLiteral("checkmark.seal");
    return QStringLiteral("folder");
}

QString stageTitle(const QString &stage)
{
    QString title = stage.toLower();
    title.replace(QLatin1Char('_'), QLatin1Char(' '));
    bool atWordStart = true;
    for (QChar &character : title) {
        if (character.isSpace()) {
            atWordStart = true;
        } else if (atWordStart) {
            character = character.toUpper();
            atWordStart = false;
        }
    }
    return title;
}

} // namespace FormRules
