#pragma once

#include "records/LeadEnumerations.h"

#include <QString>

class NewPNMViewModel;

// What the New Lead sheet reads off its model: whether Save is offered, whether Cancel asks before
// dropping the form, and the sheet's own labels of the lead sources.
namespace NewLeadForm {

// False while saving; otherwise whether the trimmed inquiry holds anything.
bool canSave(const NewPNMViewModel &model);
// Whether the caller, the matter type or a linked client was entered, or the inquiry differs (both
// trimmed) from the one the sheet opened with. The source and the practitioner alone never count.
bool hasUnsavedChanges(const NewPNMViewModel &model, const QString &initialInquiry);
// "Referral", "Repeat client", …
QString sourceLabel(LeadSource source);

} // namespace NewLeadForm
