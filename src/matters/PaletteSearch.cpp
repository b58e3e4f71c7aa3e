#include "matters/PaletteSearch.h"

#include "foundation/text/SearchFolding.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <limits>
#include <tuple>
#include <vector>

namespace {

struct Scored
{
    double total = 0;
    qsizetype order = 0; // place in the input, for the stable order of equal totals and numbers
    const PaletteMatterInput *matter = nullptr;
};

// Where the index's folded texts hold each field the palette scores.
enum FoldedField : qsizetype {
    foldedNumber = 0,
    foldedTitle = 1,
    foldedType = 2,
    foldedClientNames = 3,
    foldedFieldCount = 5,
};

std::optional<double> scoreFolded(const PaletteMatterInput &matter, const QString &foldedQuery)
{
    const bool prefolded = matter.foldedFields.size() == foldedFieldCount;
    const std::array<std::tuple<const QString *, FoldedField, double>, 4> fields{{
        {&matter.matterNumber, foldedNumber, 1.0},
        {&matter.clientNames, foldedClientNames, 0.85},
        {&matter.title, foldedTitle, 0.7},
        {&matter.type, foldedType, 0.5},
    }};
    std::optional<double> best;
    for (const auto &[field, position, weight] : fields) {
        if (field->isEmpty())
            continue;
        QString foldedHere;
        const QStringView folded =
            prefolded ? matter.foldedFields.field(position) : QStringView(foldedHere = foldedForSearch(*field));
        // One search answers all three tiers: found at the start, and as long as the field, is equal.
        const qsizetype at = folded.indexOf(foldedQuery);
        if (at < 0)
            continue;
        const int tier = at > 0 ? 100 : folded.size() == foldedQuery.size() ? 300 : 200;
        const double score = weight * tier;
        if (!best || score > *best)
            best = score;
    }
    return best;
}

bool isNumericQuery(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('-'))
            continue;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            if (!QChar::isNumber(QChar::surrogateToUcs4(c, text.at(i + 1))))
                return false;
            ++i;
            continue;
        }
        if (!c.isNumber())
            return false;
    }
    return true;
}

// User-perceived characters, canonically composed so that equivalent spellings compare equal.
QStringList graphemes(const QString &text)
{
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QStringList clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, composed);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start)
            clusters.append(composed.mid(start, end - start));
        start = end;
    }
    return clusters;
}

} // namespace

double PaletteSearch::recencyBonus(const std::optional<QDateTime> &activity, const QDateTime &now)
{
    if (!activity || !activity->isValid())
        return 0;
    const double seconds = double(activity->msecsTo(now)) / 1000.0;
    if (seconds < 0)
        return 30;
    const double days = seconds / 86400.0;
    return days < 30 ? 30 - days : 0;
}

std::optional<double> PaletteSearch::matterScore(const PaletteMatterInput &matter, const QString &query)
{
    return scoreFolded(matter, foldedForSearch(query));
}

std::optional<int> PaletteSearch::actionScore(const QString &title, const QString &query)
{
    if (query.isEmpty())
        return 0;
    const QStringList titleChars = graphemes(title);
    const QStringList queryChars = graphemes(query);
    if (queryChars.isEmpty())
        return 0;

    // Contiguous match: 1000 less the characters before the first occurrence.
    for (qsizetype start = 0; start + queryChars.size() <= titleChars.size(); ++start) {
        if (std::equal(queryChars.begin(), queryChars.end(), titleChars.begin() + start))
            return 1000 - int(start);
    }

    // Subsequence match.
    int score = 0;
    qsizetype next = 0;
    qsizetype previous = -1;
    for (const QString &wanted : queryChars) {
        while (next < titleChars.size() && titleChars.at(next) != wanted)
            ++next;
        if (next >= titleChars.size())
            return std::nullopt;
        score += (previous >= 0 && next == previous + 1) ? 5 : 1;
        previous = next;
        ++next;
    }
    return score;
}

QList<PaletteResult> PaletteSearch::search(const QString &text, const QList<PaletteMatterInput> &matters,
                                           const QList<PaletteAction> &actions, int limit, const QDateTime &now)
{
    const QString trimmed = text.trimmed();
    const qsizetype matterLimit = std::max(0, limit);
    QList<const PaletteAction *> enabled;
    for (const PaletteAction &action : actions) {
        if (action.isEnabled)
            enabled.append(&action);
    }

    QList<PaletteResult> rows;
    if (trimmed.isEmpty()) {
        QList<const PaletteMatterInput *> ordered;
        ordered.reserve(matters.size());
        for (const PaletteMatterInput &matter : matters)
            ordered.append(&matter);
        const auto time = [](const PaletteMatterInput *m) {
            return m->recentActivityDate && m->recentActivityDate->isValid()
                ? m->recentActivityDate->toMSecsSinceEpoch()
                : std::numeric_limits<qint64>::lowest();
        };
        std::stable_sort(ordered.begin(), ordered.end(),
                         [&](const PaletteMatterInput *a, const PaletteMatterInput *b) { return time(a) > time(b); });
        for (qsizetype i = 0; i < std::min(matterLimit, ordered.size()); ++i)
            rows.append(PaletteResult(*ordered.at(i)));
        for (const PaletteAction *action : std::as_const(enabled))
            rows.append(PaletteResult(*action));
        return rows;
    }

    const QString query = trimmed.toLower();
    const QString foldedQuery = foldedForSearch(query);
    const QDateTime &reference = now;
    std::vector<Scored> scored;
    for (qsizetype i = 0; i < matters.size(); ++i) {
        const PaletteMatterInput &matter = matters.at(i);
        if (const std::optional<double> score = scoreFolded(matter, foldedQuery))
            scored.push_back({*score + recencyBonus(matter.recentActivityDate, reference), i, &matter});
    }
    // Only the first `limit` are wanted: a partial sort, with the input order as the last key so that
    // the rows are those of a stable sort.
    const auto kept = scored.begin() + qsizetype(std::min(size_t(matterLimit), scored.size()));
    std::partial_sort(scored.begin(), kept, scored.end(), [](const Scored &a, const Scored &b) {
        if (a.total != b.total)
            return a.total > b.total;
        if (const int numbers = a.matter->matterNumber.compare(b.matter->matterNumber); numbers != 0)
            return numbers < 0;
        return a.order < b.order;
    });
    for (auto it = scored.begin(); it != kept; ++it)
        rows.append(PaletteResult(*it->matter));
    if (isNumericQuery(trimmed))
        return rows;

    std::vector<std::pair<int, const PaletteAction *>> ranked;
    for (const PaletteAction *action : std::as_const(enabled)) {
        if (const std::optional<int> score = actionScore(action->title.toLower(), query))
            ranked.emplace_back(*score, action);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[score, action] : ranked)
        rows.append(PaletteResult(*action));
    return rows;
}
