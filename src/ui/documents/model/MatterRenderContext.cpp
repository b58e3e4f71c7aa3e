/*
 * Fills a JSON render context in place, reading only its string entries. Computed fields are
 * evaluated against a text copy kept in step with the context as results come in. Calendar dates
 * are compiled from a fresh copy, so they see computed values only if applyComputedFields ran on
 * the same object first. Notion values follow another rule, where text already present wins.
 * Nothing is remembered between calls: all data passes through the arguments.
 */
#include "ui/documents/model/MatterRenderContext.h"

#include "foundation/text/TextTrimming.h"
#include "records/MatterCalendar.h"
#include "records/templates/MatterTemplate.h"
#include "records/templates/TemplateField.h"
#include "reminders/MatterScheduleEngine.h"
#include "templates/ComputedFieldEvaluator.h"
#include "templates/SettlementDateRule.h"

#include <QJsonValue>
#include <QList>
#include <QRegularExpression>

namespace {

bool isNonEmptyText(const QJsonValue &value)
{
    return value.isString() && !value.toString().isEmpty();
}

// "!key": empty for a blank or missing key, "false" for exactly "true", "true" for anything else.
std::optional<QString> negation(const QString &expression, const FieldValues &text)
{
    // Takes a single key and no operators or spaces, so "!client.active" is handled here while "!a
    // b" gives nullopt and is left to the evaluator.
    static const QRegularExpression pattern(QStringLiteral("^![A-Za-z_][A-Za-z0-9_.]*$"));
    if (!pattern.match(expression).hasMatch())
        return std::nullopt;
    const QString value = text.value(expression.mid(1));
    // The view borrows from `value`, which therefore has to stay a named local. The comparison
    // below is case-sensitive: " true " gives "false", but "True" gives "true".
    const QStringView trimmed = trimmedSpacesAndTabs(value);
    if (trimmed.isEmpty())
        return QString();
    return trimmed == u"true" ? QStringLiteral("false") : QStringLiteral("true");
}

} // namespace

FieldValues MatterRenderContext::textValues(const QJsonObject &context)
{
    FieldValues text;
    for (auto it = context.begin(); it != context.end(); ++it) {
        // Numbers, booleans, arrays and nested objects are left out, so an expression or condition
        // that names such a key finds no text for it.
        if (it.value().isString())
            text.insert(it.key(), it.value().toString());
    }
    return text;
}

void MatterRenderContext::applyComputedFields(QJsonObject &context, const MatterTemplate &matterTemplate,
                                              const QSet<QString> &userEditedKeys)
{
    FieldValues text = textValues(context);
    const QList<TemplateField> fields = matterTemplate.allFields();
    // Repeating the passes lets a field depend on one listed after it. With A from B, B from C and
    // C from an entered value, listed in that order, the first pass can fill C, the second B and
    // the third A.
    for (int pass = 0; pass < kComputedFieldPasses; ++pass) {
        for (const TemplateField &field : fields) {
            if (!field.computedFrom)
                continue;
            const QString expression =
                SettlementDateRule::expressionFor(matterTemplate, field.key, *field.computedFrom);
            // Tested before the edited-key check, so a user's edit does not hold a negation back.
            // An empty string still counts as a result here, which clears an earlier "true" or
            // "false" once the negated key goes blank.
            if (const std::optional<QString> negated = negation(expression, text)) {
                context.insert(field.key, *negated);
                text.insert(field.key, *negated);
                continue;
            }
            // Both halves matter: a key the user edited and then emptied is computed again.
            if (userEditedKeys.contains(field.key) && !text.value(field.key).isEmpty())
                continue;
            const std::optional<QString> value =
                ComputedFieldEvaluator::evaluate(expression, text, matterTemplate.scales);
            if (!value || value->isEmpty())
                continue;
            context.insert(field.key, *value);
            text.insert(field.key, *value);
        }
    }
}

void MatterRenderContext::applyCalendarDates(QJsonObject &context, const MatterTemplate &matterTemplate,
                                             const std::optional<MatterCalendar> &existing, const Clock &clock)
{
    const std::optional<MatterCalendar> calendar =
        MatterScheduleEngine::compile(matterTemplate, textValues(context), existing, clock);
    // Without a compiled calendar the context keeps whatever dates it already had.
    if (!calendar)
        return;
    const FieldValues dates = MatterScheduleEngine::exposedDateFields(*calendar, matterTemplate);
    for (auto it = dates.begin(); it != dates.end(); ++it)
        context.insert(it.key(), it.value());
}

bool MatterRenderContext::mergeNotionValues(const QJsonObject &values, QJsonObject &context)
{
    bool changed = false;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const auto present = context.constFind(it.key());
        // Equal values are passed over so that they do not count as a change. An empty string
        // gives way to "Smith", and the number 5 to the text "5", but "" meeting "" reports
        // nothing.
        if (present != context.constEnd() && (isNonEmptyText(*present) || *present == it.value()))
            continue;
        context.insert(it.key(), it.value());
        changed = true;
    }
    return changed;
}
