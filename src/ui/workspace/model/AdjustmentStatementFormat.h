#pragma once

#include "estate/AdjustmentStatementGenerator.h"

#include <QString>

// The kind of file the adjustment statement is exported as: one of its worded versions as a PDF or
// as plain text, or its line items as CSV.
enum class AdjustmentStatementFormat {
    pdf,
    csv,
    text,
};

// The title of a worded version of the statement, as its menu item and its exported file name show
// it: "Practitioner statement", "Client letter", "Detailed breakdown".
QString adjustmentStatementTitle(AdjustmentStatementGenerator::Mode mode);
