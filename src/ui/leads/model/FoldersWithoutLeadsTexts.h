#pragma once

#include <QString>

struct BulkDeclineOutcome;

// The counted texts of the folders-without-leads sheet.
namespace FoldersWithoutLeadsTexts {

// "2 of 5 selected" while folders are selected, else "1 folder" or "5 folders".
QString selectionSummary(int selected, int rows);
// The title of the question before the selected folders are declined.
QString declineQuestion(int selected);

// The outcome of a bulk decline: "Done", "Cancelled", "Partially complete" or "Failed".
QString outcomeTitle(const BulkDeclineOutcome &outcome);
// Whether the outcome shows the green check rather than the orange mark.
bool outcomeIsClean(const BulkDeclineOutcome &outcome);
// Its lines, each only for a count of 1 or more: declined, failed, and skipped when cancelled.
struct OutcomeLines
{
    QString declined;
    QString failed;
    QString skipped;
};
OutcomeLines outcomeLines(const BulkDeclineOutcome &outcome);

} // namespace FoldersWithoutLeadsTexts
