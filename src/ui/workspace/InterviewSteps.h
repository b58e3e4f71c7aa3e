#pragma once

#include "records/templates/FieldValueText.h"
#include "records/templates/TemplateBlock.h"
#include "records/templates/TemplateField.h"

#include <QList>
#include <QString>

#include <optional>

// What the guided interview shows for a step, worked out without a widget: the step's texts, its
// progress and the fields it shows. `index` counts steps from 0, `count` is the number of steps.
namespace InterviewSteps {

// "Step 2 of 5".
QString counterText(int index, int count);
// The sentence that opens the first step; none on the others.
std::optional<QString> introText(int index);
// The last step completes the interview instead of moving on.
bool isLastStep(int index, int count);
// "Next" before the last step, "Complete" on it.
QString nextTitle(int index, int count);
// The share of the interview done on this step, from 0 to 1 (0 without steps).
double progress(int index, int count);
// The fields of `block` whose condition holds for `values`, in template order.
QList<TemplateField> visibleFields(const TemplateBlock &block, const FieldValues &values);

} // namespace InterviewSteps
