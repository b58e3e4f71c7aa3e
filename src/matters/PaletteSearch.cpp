#include "matters/PaletteSearch.h"

#include "foundation/concurrency/WorkerPool.h"
#include "foundation/text/FoldedTextFields.h"
#include "foundation/text/SearchFolding.h"

#include <QTextBoundaryFinder>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

namespace {

// How many candidates a slice of a search scores at the least: fewer are not worth a thread.
constexpr qsizetype kSliceCandidates = 4096;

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

// The scored fields, best weight first.
constexpr std::array<std::pair<FoldedField, double>, 4> kWeights{{
    {foldedNumber, 1.0},
    {foldedClientNames, 0.85},
    {foldedTitle, 0.7},
    {foldedType, 0.5},
}};

std::optional<double> scoreFolded(const ScoredTexts &matter, QStringView foldedQuery)
{
    // The index keeps the four fields folded in this order; other callers' are folded here.
    std::optional<FoldedTextFields> foldedHere;
    if (matter.folded.size() != foldedFieldCount)
        foldedHere.emplace(FoldedTextFields{matter.number, matter.title, matter.type, matter.clientNames});
    const FoldedTextFields &folded = foldedHere ? *foldedHere : matter.folded;
    std::optional<double> best;
    const auto offer = [&best](double weight, QStringView field, QStringView query) {
        const int tier = !field.startsWith(query) ? 100 : field.size() == query.size() ? 300 : 200;
        best = std::max(best.value_or(0), weight * tier);
    };
    if (foldedQuery.isEmpty()) {
        // Found at the start of every field with a text, even one that folds to nothing.
        const std::array<const QString *, foldedFieldCount> texts{&matter.number, &matter.title, &matter.type,
                                                                  &matter.clientNames, nullptr};
        for (const auto &[field, weight] : kWeights) {
            if (!texts.at(std::size_t(field))->isEmpty())
                offer(weight, folded.field(field), foldedQuery);
        }
        return best;
    }
    // One pass finds the fields that contain the query; only they are scored.
    const unsigned containing = folded.containing(foldedQuery, foldedClientNames + 1);
    if (containing == 0)
        return std::nullopt;
    for (const auto &[field, weight] : kWeights) {
        if (containing & (1U << field))
            offer(weight, folded.field(field), foldedQuery);
    }
    return best;
}

// A matter's number as ties are ordered by it: its folded text, which lies beside the texts just
// searched, where folding left it unchanged.
QStringView numberOf(const QString &number, const FoldedTextFields &folded)
{
    return folded.size() == foldedFieldCount && folded.isUnchanged(foldedNumber) ? folded.field(foldedNumber)
                                                                                 : QStringView(number);
}

ScoredTexts textsOf(const PaletteMatterInput &matter)
{
    return {matter.matterNumber, matter.clientNames, matter.title, matter.type, matter.foldedFields};
}

// The best `limit` of the matters offered one at a time, best first, with the number and then the
// input order as the last keys so that the rows are those of a stable sort. Only a matter that beats
// the last one kept is placed. `numberAt(order)` is a matter's number.
template <typename NumberAt>
class Best
{
public:
    Best(qsizetype limit, const NumberAt &numberAt)
        : m_limit(size_t(std::max<qsizetype>(limit, 0))), m_numberAt(numberAt)
    {
        m_kept.reserve(m_limit + 1);
    }

    void offer(double total, qsizetype order)
    {
        const Scored scored{total, order};
        if (m_kept.size() == m_limit && (m_limit == 0 || !before(scored, m_kept.back())))
            return;
        m_kept.insert(std::upper_bound(m_kept.begin(), m_kept.end(), scored,
                                       [this](const Scored &a, const Scored &b) { return before(a, b); }),
                      scored);
        if (m_kept.size() > m_limit)
            m_kept.pop_back();
    }
    const std::vector<Scored> &kept() const { return m_kept; }

private:
    bool before(const Scored &a, const Scored &b) const
    {
        if (a.total != b.total)
            return a.total > b.total;
        if (const int numbers = m_numberAt(a.order).compare(m_numberAt(b.order)); numbers != 0)
            return numbers < 0;
        return a.order < b.order;
    }

    size_t m_limit;
    const NumberAt &m_numberAt;
    std::vector<Scored> m_kept;
};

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
    const auto numberAt = [&matters](qsizetype i) {
        return numberOf(matters.at(i).matterNumber, matters.at(i).foldedFields);
    };
    Best best(matterLimit, numberAt);
    for (qsizetype i = 0; i < matters.size(); ++i) {
        const PaletteMatterInput &matter = matters.at(i);
        if (const std::optional<double> score = scoreFolded(textsOf(matter), foldedQuery))
            best.offer(*score + recencyBonus(matter.recentActivityDate, now), i);
    }
    for (const Scored &kept : best.kept())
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
    static const FoldedTextFields none;
    const auto numberAt = [&matters](qsizetype i) {
        return numberOf(matters.entries.at(i).matterNumber, i < matters.folded.size() ? matters.folded.at(i) : none);
    };
    // A matter's total, none when it does not match.
    const auto scoreAt = [&](qsizetype i) -> std::optional<double> {
        const MatterSearchResult &entry = matters.entries.at(i);
        const FoldedTextFields &folded = i < matters.folded.size() ? matters.folded.at(i) : none;
        const std::optional<double> found = scoreFolded(
            {entry.matterNumber, entry.clientNames, entry.matterTitle, entry.matterType, folded}, foldedQuery);
        if (!found)
            return std::nullopt;
        double bonus = 0;
        if (!matters.activity.isEmpty()) {
            if (const auto activity = matters.activity.constFind(i); activity != matters.activity.constEnd())
                bonus = recencyBonus(*activity, now);
        }
        return *found + bonus;
    };
    // The candidates: the last query's matches when this query narrows them, else the whole index.
    // The matches are kept for the next query in the same list (its memory reused).
    std::vector<qsizetype> matched = narrowing ? std::move(narrowing->matched) : std::vector<qsizetype>();
    if (!narrowed)
        matched.clear();
    const qsizetype candidates = narrowed ? qsizetype(matched.size()) : matters.entries.size();
    // A large index is scored in slices on the pool's threads as well as this one, each slice with
    // its own best and matches; the best of the slices' best are the best of all, and the slices'
    // matches in slice order are in index order.
    struct Slice
    {
        qsizetype from = 0;
        qsizetype to = 0;
        std::vector<Scored> kept;
        std::vector<qsizetype> matched;
    };
    const qsizetype sliceCount =
        std::clamp<qsizetype>(candidates / kSliceCandidates, 1, std::max(1, QThread::idealThreadCount()));
    std::vector<Slice> slices(static_cast<size_t>(sliceCount));
    for (qsizetype k = 0; k < sliceCount; ++k) {
        slices[size_t(k)].from = candidates * k / sliceCount;
        slices[size_t(k)].to = candidates * (k + 1) / sliceCount;
    }
    const auto scoreSlice = [&](Slice &slice) {
        Best best(matterLimit, numberAt);
        if (narrowing)
            slice.matched.reserve(size_t(slice.to - slice.from));
        for (qsizetype k = slice.from; k < slice.to; ++k) {
            const qsizetype i = narrowed ? matched[size_t(k)] : k;
            if (const std::optional<double> total = scoreAt(i)) {
                best.offer(*total, i);
                if (narrowing)
                    slice.matched.push_back(i);
            }
        }
        slice.kept = best.kept();
    };
    if (slices.size() == 1)
        scoreSlice(slices.front());
    else
        QtConcurrent::blockingMap(&workerPool(), slices, scoreSlice);
    Best best(matterLimit, numberAt);
    for (const Slice &slice : slices) {
        for (const Scored &kept : slice.kept)
            best.offer(kept.total, kept.order);
    }
    if (narrowing) {
        matched.clear(); // every slice has read its candidates
        for (const Slice &slice : slices)
            matched.insert(matched.end(), slice.matched.begin(), slice.matched.end());
        *narrowing = Narrowing{true, foldedQuery, std::move(matched)};
    }
    for (const Scored &kept : best.kept())
        rows.append(PaletteResult(input(kept.order)));
    if (isNumericQuery(trimmed))
        return rows;
    appendActions(rows, query, actions);
    return rows;
}
