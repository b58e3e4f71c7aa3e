#include "templates/ComputedFieldsEngine.h"

#include "records/templates/MatterTemplate.h"
#include "templates/ComputedFieldEvaluator.h"
#include "templates/SettlementDateRule.h"

namespace {

struct ComputedField
{
    QString key;
    QString expression;
};

} // namespace

ComputedFieldsEngine::Result ComputedFieldsEngine::compute(const MatterTemplate &matterTemplate,
                                                           const FieldValues &values,
                                                           const QSet<QString> &userEditedKeys, int maxPasses)
{
    // Walked in place: copying every field of a large template costs more than the whole computation.
    QList<ComputedField> computed;
    matterTemplate.forEachField([&](const TemplateField &field) {
        if (field.computedFrom)
            computed.append(
                {field.key, SettlementDateRule::expressionFor(matterTemplate, field.key, *field.computedFrom)});
    });

    Result result;
    if (maxPasses < 1)
        return result;
    if (computed.isEmpty()) {
        result.converged = true;
        result.passes = 1;
        return result;
    }

    FieldValues working = values;
    QSet<QString> changedInPass;
    for (int pass = 1; pass <= maxPasses; ++pass) {
        changedInPass.clear();
        for (const ComputedField &field : std::as_const(computed)) {
            // The evaluation is pure, so a user-edited field need not be evaluated at all.
            if (userEditedKeys.contains(field.key))
                continue;
            const std::optional<QString> value =
                ComputedFieldEvaluator::evaluate(field.expression, working, matterTemplate.scales);
            if (!value)
                continue;
            const auto current = working.constFind(field.key);
            if (current != working.cend() && *current == *value)
                continue;
            working.insert(field.key, *value);
            changedInPass.insert(field.key);
        }
        result.passes = pass;
        if (changedInPass.isEmpty()) {
            result.converged = true;
            break;
        }
    }

    for (const ComputedField &field : std::as_const(computed)) {
        if (userEditedKeys.contains(field.key))
            continue;
        if (!result.converged && changedInPass.contains(field.key)) {
            if (!result.unsettledKeys.contains(field.key))
                result.unsettledKeys.append(field.key);
            continue;
        }
        const auto now = working.constFind(field.key);
        if (now == working.cend())
            continue;
        const auto before = values.constFind(field.key);
        if (before == values.cend() || *before != *now)
            result.changes.insert(field.key, *now);
    }
    return result;
}
