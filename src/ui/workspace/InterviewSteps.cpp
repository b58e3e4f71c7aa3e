/*
 * Pure functions that turn a step's index and count into texts and progress, and filter a block's
 * fields by their conditions; they keep no state.
 */
#include "ui/workspace/InterviewSteps.h"

#include "records/templates/ConditionEvaluator.h"

#include <algorithm>

namespace InterviewSteps {

QString counterText(int index, int count)
{
    return QStringLiteral("Step %1 of %2").arg(index + 1).arg(count);
}

std::optional<QString> introText(int index)
{
    if (index != 0)
        return std::nullopt;
    return QStringLiteral("This matter has few details yet — let's fill them in step by step.");
}

bool isLastStep(int index, int count)
{
    // With no steps, index 0 counts as last too, since 1 >= 0.
    return index + 1 >= count;
}

QString nextTitle(int index, int count)
{
    return isLastStep(index, count) ? QStringLiteral("Complete") : QStringLiteral("Next");
}

double progress(int index, int count)
{
    if (count <= 0)
        return 0;
    // The current step counts as done: index 1 of 5 gives 0.4. An index past the end stays at 1.
    return std::clamp(double(index + 1) / count, 0.0, 1.0);
}

QList<TemplateField> visibleFields(const TemplateBlock &block, const FieldValues &values)
{
    QList<TemplateField> shown;
    for (const TemplateField &field : block.fields) {
        if (ConditionEvaluator::evaluate(field.visibleWhen, values))
            shown.append(field);
    }
    return shown;
}

} // namespace InterviewSteps
