#pragma once

#include "matters/MatterSearchResult.h"
#include "matters/PaletteAction.h"
#include "matters/PaletteMatterInput.h"
#include "matters/PaletteResult.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

// Ranks the command palette's rows for a typed query: matters by their best field (number, client
// names, title, type) plus a bonus for recent activity, then actions by how well their titles
// match. Stateless; a large index is scored on workerPool() as well as the calling thread.
class PaletteSearch final
{
public:
    PaletteSearch() = delete;

    // The rows, best first: at most `limit` matters, then the matching enabled actions (none for a
    // numeric query). `now` is the reference of the recency bonus.
    static QList<PaletteResult> search(const QString &text, const QList<PaletteMatterInput> &matters,
                                       const QList<PaletteAction> &actions, int limit, const QDateTime &now);

    // The matter index as the palette searches it in place: the lists are shared with the index,
    // never copied, and a row's PaletteMatterInput is made only for the rows kept.
    struct IndexedMatters
    {
        QList<MatterSearchResult> entries;
        QList<FoldedTextFields> folded;       // each entry's searched texts, folded, as the index keeps them
        QHash<qsizetype, QDateTime> activity; // the latest recent activity, by position in `entries`
    };
    // What the last query over the same IndexedMatters matched: a query that contains it (a key
    // typed at the end, or anywhere) can only match among those, so only they are scored again.
    struct Narrowing
    {
        bool valid = false;
        QString foldedQuery;
        std::vector<qsizetype> matched; // positions, ascending
    };
    // The same rows as search() over the same matters, each with its activity, gives. `narrowing`
    // (optional) is used and updated; reset it whenever `matters` changes.
    static QList<PaletteResult> search(const QString &text, const IndexedMatters &matters,
                                       const QList<PaletteAction> &actions, int limit, const QDateTime &now,
                                       Narrowing *narrowing = nullptr);

    // The best field score (300/200/100 by equal/begins/contains, times the field's weight), ignoring
    // case and diacritics; none when no field matches. `query` is already trimmed and lower-cased.
    static std::optional<double> matterScore(const PaletteMatterInput &matter, const QString &query);

    // 1000 minus the offset of a substring match, else the subsequence score (1 per character, 5 for
    // one directly after the previous match); none when the title does not match. Diacritics count.
    static std::optional<int> actionScore(const QString &title, const QString &query);

    // 30 for activity in the future, 30 - days for activity within 30 days, else 0.
    static double recencyBonus(const std::optional<QDateTime> &activity, const QDateTime &now);
};
