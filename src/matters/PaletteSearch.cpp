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
};

// Where the index's folded texts hold each field the palette scores.
enum FoldedField : qsizetype {
    foldedNumber = 0,
    foldedTitle = 1,
    foldedType = 2,
    foldedClientNames = 3,
    foldedFieldCount = 5,
};

// The fields of one matter the palette scores, and their folded texts when the caller keeps them.
struct ScoredTexts
{
    const QString &number;
    const QString &clientNames;
    const QString &title;
    const QString &type;
    const FoldedTextFields &folded;
};

std::optional<double> scoreFolded(const ScoredTexts &matter, const QString &foldedQuery)
{
    const bool prefolded = matter.folded.size() == foldedFieldCount;
    const std::array<std::tuple<const QString *, FoldedField, double>, 4> fields{{
        {&matter.number, foldedNumber, 1.0},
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
            prefolded ? matter.folded.field(position) : QStringView(foldedHere = foldedForSearch(*field));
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

ScoredTexts textsOf(const PaletteMatterInput &matter)
{
    return {matter.matterNumber, matter.clientNames, matter.title, matter.type, matter.foldedFields};
}

// The first `limit` of the scored matters, best first, with the number and then the input order as
// the last keys so that the rows are those of a stable sort. `numberAt(order)` is a matter's number.
template <typename NumberAt>
std::vector<Scored> best(std::vector<Scored> scored, qsizetype limit, const NumberAt &numberAt)
{
    const auto kept = scored.begin() + qsizetype(std::min(size_t(limit), scored.size()));
    std::partial_sort(scored.begin(), kept, scored.end(), [&numberAt](const Scored &a, const Scored &b) {
        if (a.total != b.total)
            return a.total > b.total;
        if (const int numbers = numberAt(a.order).compare(numberAt(b.order)); numbers != 0)
            return numbers < 0;
        return a.order < b.order;
    });
    scored.erase(kept, scored.end());
    return scored;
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
    return scoreFolded(textsOf(matter), foldedForSearch(query));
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

namespace {

// The enabled actions matching a query that is not numeric, best first.
void appendActions(QList<PaletteResult> &rows, const QString &query, const QList<PaletteAction> &actions)
{
    std::vector<std::pair<int, const PaletteAction *>> ranked;
    for (const PaletteAction &action : actions) {
        if (!action.isEnabled)
            continue;
        if (const std::optional<int> score = PaletteSearch::actionScore(action.title.toLower(), query))
            ranked.emplace_back(*score, &action);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[score, action] : ranked)
        rows.append(PaletteResult(*action));
}

void appendEnabledActions(QList<PaletteResult> &rows, const QList<PaletteAction> &actions)
{
    for (const PaletteAction &action : actions) {
        if (action.isEnabled)
            rows.append(PaletteResult(action));
    }
}

qint64 activityTime(const std::optional<QDateTime> &activity)
{
    return activity && activity->isValid() ? activity->toMSecsSinceEpoch() : std::numeric_limits<qint64>::lowest();
}

} // namespace

QList<PaletteResult> PaletteSearch::search(const QString &text, const QList<PaletteMatterInput> &matters,
                                           const QList<PaletteAction> &actions, int limit, const QDateTime &now)
{
    const QString trimmed = text.trimmed();
    const qsizetype matterLimit = std::max(0, limit);
    QList<PaletteResult> rows;
    if (trimmed.isEmpty()) {
        QList<const PaletteMatterInput *> ordered;
        ordered.reserve(matters.size());
        for (const PaletteMatterInput &matter : matters)
            ordered.append(&matter);
        std::stable_sort(ordered.begin(), ordered.end(), [](const PaletteMatterInput *a, const PaletteMatterInput *b) {
            return activityTime(a->recentActivityDate) > activityTime(b->recentActivityDate);
        });
        for (qsizetype i = 0; i < std::min(matterLimit, ordered.size()); ++i)
            rows.append(PaletteResult(*ordered.at(i)));
        appendEnabledActions(rows, actions);
        return rows;
    }

    const QString query = trimmed.toLower();
    const QString foldedQuery = foldedForSearch(query);
    std::vector<Scored> scored;
    for (qsizetype i = 0; i < matters.size(); ++i) {
        const PaletteMatterInput &matter = matters.at(i);
        if (const std::optional<double> score = scoreFolded(textsOf(matter), foldedQuery))
            scored.push_back({*score + recencyBonus(matter.recentActivityDate, now), i});
    }
    const auto numberAt = [&matters](qsizetype i) -> const QString & { return matters.at(i).matterNumber; };
    for (const Scored &kept : best(std::move(scored), matterLimit, numberAt))
        rows.append(PaletteResult(matters.at(kept.order)));
    if (isNumericQuery(trimmed))
        return rows;
    appendActions(rows, query, actions);
    return rows;
}

QList<PaletteResult> PaletteSearch::search(const QString &text, const IndexedMatters &matters,
                                           const QList<PaletteAction> &actions, int limit, const QDateTime &now,
                                           Narrowing *narrowing)
{
    const QString trimmed = text.trimmed();
    const qsizetype matterLimit = std::max(0, limit);
    const auto input = [&matters](qsizetype i) {
        const MatterSearchResult &entry = matters.entries.at(i);
        const auto activity = matters.activity.constFind(i);
        return PaletteMatterInput{
            entry.matterNumber,
            entry.matterTitle,
            entry.matterType,
            entry.clientNames,
            entry.folderURL,
            activity == matters.activity.constEnd() ? std::nullopt : std::optional<QDateTime>(*activity),
            matters.folded.value(i)};
    };
    QList<PaletteResult> rows;
    if (trimmed.isEmpty()) {
        if (narrowing)
            *narrowing = Narrowing();
        // The matters with activity, latest first, then the rest in index order.
        std::vector<std::pair<qint64, qsizetype>> recent;
        for (auto it = matters.activity.cbegin(); it != matters.activity.cend(); ++it) {
            if (it.value().isValid() && it.key() >= 0 && it.key() < matters.entries.size())
                recent.emplace_back(it.value().toMSecsSinceEpoch(), it.key());
        }
        std::sort(recent.begin(), recent.end(), [](const auto &a, const auto &b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        const qsizetype wanted = std::min(matterLimit, matters.entries.size());
        for (qsizetype i = 0; i < qsizetype(recent.size()) && rows.size() < wanted; ++i)
            rows.append(PaletteResult(input(recent.at(i).second)));
        for (qsizetype i = 0; i < matters.entries.size() && rows.size() < wanted; ++i) {
            const auto activity = matters.activity.constFind(i);
            if (activity == matters.activity.constEnd() || !activity->isValid())
                rows.append(PaletteResult(input(i)));
        }
        appendEnabledActions(rows, actions);
        return rows;
    }

    const QString query = trimmed.toLower();
    const QString foldedQuery = foldedForSearch(query);
    const bool narrowed = narrowing && narrowing->valid && foldedQuery.contains(narrowing->foldedQuery);
    std::vector<qsizetype> matched;
    std::vector<Scored> scored;
    const auto score = [&](qsizetype i) {
        const MatterSearchResult &entry = matters.entries.at(i);
        static const FoldedTextFields none;
        const FoldedTextFields &folded = i < matters.folded.size() ? matters.folded.at(i) : none;
        const std::optional<double> found = scoreFolded(
            {entry.matterNumber, entry.clientNames, entry.matterTitle, entry.matterType, folded}, foldedQuery);
        if (!found)
            return;
        matched.push_back(i);
        const auto activity = matters.activity.constFind(i);
        const double bonus = activity == matters.activity.constEnd() ? 0 : recencyBonus(*activity, now);
        scored.push_back({*found + bonus, i});
    };
    if (narrowed) {
        for (const qsizetype i : narrowing->matched)
            score(i);
    } else {
        for (qsizetype i = 0; i < matters.entries.size(); ++i)
            score(i);
    }
    if (narrowing)
        *narrowing = Narrowing{true, foldedQuery, std::move(matched)};
    const auto numberAt = [&matters](qsizetype i) -> const QString & { return matters.entries.at(i).matterNumber; };
    for (const Scored &kept : best(std::move(scored), matterLimit, numberAt))
        rows.append(PaletteResult(input(kept.order)));
    if (isNumericQuery(trimmed))
        return rows;
    appendActions(rows, query, actions);
    return rows;
}
