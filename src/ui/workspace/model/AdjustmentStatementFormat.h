#pragma once

// The kind of file the adjustment statement is exported as: one of its worded versions as a PDF or
// as plain text, or its line items as CSV.
enum class AdjustmentStatementFormat {
    pdf,
    csv,
    text,
};
