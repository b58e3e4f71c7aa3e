#pragma once

#include "screening/PEPEntry.h"
#include "screening/SanctionsEntry.h"
#include "screening/ScreeningRun.h"

#include <QString>

// The one-line texts a recorded screening shows: the PEP summary kept in the matter's form and the
// description of each hit in the report. Pure functions.
namespace ScreeningSummaryLines {

// "<n> part(y|ies) screened against <the PEP list's name>", the PEP list's date, then the
// parties with an exact PEP hit ("; PEP match: ...") or, when there are none, those with only
// partial ones ("; possible PEP match (partial): ...").
QString pepScreeningSummary(const ScreeningRun &run);
// The name, then the type, "DOB <date>", citizenship, committees and "score 0.87" where present,
// joined by " — ".
QString sanctionsEntryLine(const SanctionsEntry &entry);
// The name (else first and last name), the personal title, the first role's title and organisation
// and the score where present, joined by " — ".
QString pepEntryLine(const PEPEntry &entry);

} // namespace ScreeningSummaryLines
