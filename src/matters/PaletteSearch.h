#pragma once

#include "matters/PaletteAction.h"
#include "matters/PaletteMatterInput.h"
#include "matters/PaletteResult.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Ranks the command palette's rows for a typed query: matters by their best field (number, client
// names, title, type) plus a bonus for recent activity, then actions by how well their titles
// match. Stateless; main thread.
class PaletteSearch final
{
public:
    PaletteSearch() = delete;

    // The rows, best first: at most `limit` matters, then the matching enabled actions (none for a
    // numeric query). `now` is the reference of the recency bonus.
    static QList<PaletteResult> search(const QString &text, const QList<PaletteMatterInput> &matters,
                                       const QList<PaletteAction> &actions, int limit, const QDateTime &now);

    // The best field score (300/200/100 by equal/begins/contains, times the field's weight), ignoring
    // case and diacritics; none when no field matches. `query` is already trimmed and lower-cased.
    static std::optional<double> matterScore(const PaletteMatterInput &matter, const QString &query);

    // 1000 minus the offset of a substring match, else the subsequence score (1 per character, 5 for
    // one directly after the previous match); none when the title does not match. Diacritics count.
    static std::optional<int> actionScore(const QString &title, const QString &query);

    // 30 for activity in the future, 30 - days for activity within 30 days, else 0.
    static double recencyBonus(const std::optional<QDateTime> &activity, const QDateTime &now);
};
