#include "ui/leads/model/FoldersWithoutLeadsTexts.h"

namespace FoldersWithoutLeadsTexts {

QString selectionSummary(int selected, int rows)
{
    if (selected > 0)
        return QStringLiteral("%1 of %2 selected").arg(selected).arg(rows);
    if (rows == 1)
        return QStringLiteral("1 folder");
    return QStringLiteral("%1 folders").arg(rows);
}

QString declineQuestion(int selected)
{
    if (selected == 1)
        return QStringLiteral("Mark 1 folder as a declined lead?");
    return QStringLiteral("Mark %1 folders as declined leads?").arg(selected);
}

} // namespace FoldersWithoutLeadsTexts
