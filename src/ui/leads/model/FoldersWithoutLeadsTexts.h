#pragma once

#include <QString>

// The counted texts of the folders-without-leads sheet.
namespace FoldersWithoutLeadsTexts {

// "2 of 5 selected" while folders are selected, else "1 folder" or "5 folders".
QString selectionSummary(int selected, int rows);
// The title of the question before the selected folders are declined.
QString declineQuestion(int selected);

} // namespace FoldersWithoutLeadsTexts
