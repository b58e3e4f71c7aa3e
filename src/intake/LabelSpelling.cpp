#include "intake/LabelSpelling.h"

#include "intake/RecordPatterns.h"

#include <QRegularExpression>
#include <QRegularExpressionMatchIterator>
#include <QSet>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Costs in half letters.
constexpr int kLetter = 2;
constexpr int kConfusion = 1;

// Ordinary words that forms print where a label stands and that mean something else than the label
// word they are a letter away from: "Same as above" (name), "Data" (date), "Back of card" (bank),
// "Late fee" and "Interest rate" (date), "Lost or stolen" and "Past names" (last), "Space" (place),
// "Head office" (held), "Police report" (policy), "Form" (from), "Holden" (holder), "Care" (card),
// "Resident" (residence), "Addressee" (address), "Estate" (state), "Plate" (place), "Glass" (class),
// "Mode" (code), "None" (name), "Here" and "There" (where), "Then" (when), "Find" (fund), "Will"
// (till), "Give" (given), "Dated" (dates), "Medicare" (medical), "James" (names), "Patient"
// (payment), "Banking" (franking), "Tell" (till); and values forms print beside their labels
// ("Widowed" is no "Widower").
const QSet<QString> &ordinaryWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> made;
        for (const char *word :
             {"data",   "back",   "same",  "came",    "game",    "fame",     "dame",      "none",      "late",
              "rate",   "gate",   "mate",  "fate",    "hate",    "dare",     "lost",      "list",      "past",
              "fast",   "cast",   "vast",  "least",   "space",   "peace",    "pace",      "plate",     "palace",
              "head",   "heed",   "hold",  "help",    "police",  "form",     "holden",    "folder",    "care",
              "cart",   "hard",   "ward",  "word",    "cord",    "resident", "residents", "addressee", "addresses",
              "estate", "glass",  "mode",  "node",    "core",    "here",     "there",     "were",      "whereas",
              "then",   "what",   "find",  "fond",    "band",    "rank",     "tank",      "tape",      "tyre",
              "plane",  "plain",  "plant", "heath",   "dies",    "diet",     "tied",      "lied",      "licensee",
              "shared", "above",  "below", "witness", "widowed", "married",  "divorced",  "separated", "single",
              "male",   "female", "will",  "give",    "dated",   "james",    "medicare",  "patient",   "banking",
              "tell"})
            made.insert(RecordPatterns::compactKey(QString::fromLatin1(word)));
        return made;
    }();
    return words;
}

// Allowed distance in half letters for words of `letters` letters (the shorter of the two, folded).
int allowance(qsizetype letters)
{
    if (letters <= 3)
        return 0;
    return letters <= 6 ? kLetter : 2 * kLetter;
}

// Whether the letters of `text` before `end` end with the two of `pair`.
bool pairBefore(const QString &text, qsizetype end, const char *pair)
{
    return end >= 2 && text.at(end - 2) == QLatin1Char(pair[0]) && text.at(end - 1) == QLatin1Char(pair[1]);
}

// The cost of reading the two letters of `many` before `manyEnd` for the letter of `one` before
// `oneEnd` when they are one of recognition's usual confusions of two letters for one: "cl" for "d",
// "li" (folded "ll") for "h"; none otherwise.
int pairedCost(const QString &many, qsizetype manyEnd, const QString &one, qsizetype oneEnd)
{
    if (manyEnd < 2 || oneEnd < 1)
        return std::numeric_limits<int>::max();
    const QChar single = one.at(oneEnd - 1);
    if ((single == QLatin1Char('d') && pairBefore(many, manyEnd, "cl"))
        || (single == QLatin1Char('h') && pairBefore(many, manyEnd, "ll")))
        return kConfusion;
    return std::numeric_limits<int>::max();
}

int foldedDistance(const QString &read, const QString &word)
{
    const qsizetype rows = read.size() + 1;
    const qsizetype columns = word.size() + 1;
    std::vector<int> cost(std::size_t(rows * columns), 0);
    const auto at = [&cost, columns](qsizetype i, qsizetype j) -> int & { return cost[std::size_t(i * columns + j)]; };
    for (qsizetype i = 0; i < rows; ++i)
        at(i, 0) = int(i) * kLetter;
    for (qsizetype j = 0; j < columns; ++j)
        at(0, j) = int(j) * kLetter;
    for (qsizetype i = 1; i < rows; ++i) {
        for (qsizetype j = 1; j < columns; ++j) {
            const QChar a = read.at(i - 1);
            const QChar b = word.at(j - 1);
            int substitution = kLetter;
            if (a == b)
                substitution = 0;
            else if ((a == QLatin1Char('5') && b == QLatin1Char('s'))
                     || (a == QLatin1Char('s') && b == QLatin1Char('5')))
                substitution = kConfusion;
            int best = std::min({at(i - 1, j) + kLetter, at(i, j - 1) + kLetter, at(i - 1, j - 1) + substitution});
            if (const int paired = pairedCost(read, i, word, j); paired != std::numeric_limits<int>::max())
                best = std::min(best, at(i - 2, j - 1) + paired);
            if (const int paired = pairedCost(word, j, read, i); paired != std::numeric_limits<int>::max())
                best = std::min(best, at(i - 1, j - 2) + paired);
            at(i, j) = best;
        }
    }
    return at(rows - 1, columns - 1);
}

// The distance between `read` and `word` when `read` may be taken for `word`.
std::optional<int> nearDistance(const QString &read, const QString &word)
{
    const int allowed = allowance(std::min(read.size(), word.size()));
    if (allowed == 0 || std::abs(read.size() - word.size()) * kConfusion > allowed)
        return std::nullopt;
    const int distance = foldedDistance(read, word);
    return distance <= allowed ? std::optional<int>(distance) : std::nullopt;
}

// `spelling` written in the case `as` is printed in: all capitals, a capital first, or small letters.
QString inCaseOf(const QString &spelling, const QString &as)
{
    if (as == as.toUpper() && as != as.toLower())
        return spelling.toUpper();
    if (as.front().isUpper())
        return spelling.front().toUpper() + spelling.sliced(1);
    return spelling;
}

} // namespace

LabelSpelling::LabelSpelling(const QStringList &labels)
{
    static const QRegularExpression apart(QStringLiteral("[^\\p{L}\\d]+"));
    for (const QString &label : labels) {
        for (const QString &word : label.split(apart, Qt::SkipEmptyParts)) {
            const QString key = RecordPatterns::compactKey(word);
            if (!key.isEmpty() && !m_words.contains(key))
                m_words.insert(key, word.toLower());
        }
    }
}

int LabelSpelling::distance(const QString &read, const QString &word)
{
    return foldedDistance(RecordPatterns::compactKey(read), RecordPatterns::compactKey(word));
}

bool LabelSpelling::near(const QString &read, const QString &word)
{
    return nearDistance(RecordPatterns::compactKey(read), RecordPatterns::compactKey(word)).has_value();
}

std::optional<QString> LabelSpelling::closest(const QString &key) const
{
    if (allowance(key.size()) == 0 || ordinaryWords().contains(key))
        return std::nullopt;
    // A label word's plural or singular is that word in another number, not a misreading of a third
    // ("Marital states" is "Marital state", though "status" is as near).
    if (key.endsWith(QLatin1Char('s')) && m_words.contains(key.chopped(1)))
        return m_words.value(key.chopped(1));
    if (m_words.contains(key + QLatin1Char('s')))
        return m_words.value(key + QLatin1Char('s'));
    // Nor is a label word after "un" or "non" one misread: it says the opposite ("Unregistered").
    for (const QLatin1StringView negation : {QLatin1StringView("un"), QLatin1StringView("non")}) {
        if (key.startsWith(negation) && m_words.contains(key.sliced(negation.size())))
            return std::nullopt;
    }
    int best = std::numeric_limits<int>::max();
    QList<QString> found;
    for (auto word = m_words.cbegin(); word != m_words.cend(); ++word) {
        const std::optional<int> near = nearDistance(key, word.key());
        if (!near)
            continue;
        const int cost = *near;
        if (cost < best) {
            best = cost;
            found = {word.key()};
        } else if (cost == best) {
            found.append(word.key());
        }
    }
    // As close to two: the one of the word's own length (a letter read as another is likelier than
    // one added or lost), else neither.
    if (found.size() > 1) {
        found.removeIf([&key](const QString &word) { return word.size() != key.size(); });
        if (found.size() != 1)
            return std::nullopt;
    }
    if (found.isEmpty())
        return std::nullopt;
    return m_words.value(found.front());
}

std::optional<LabelSpelling::Reading> LabelSpelling::corrected(const QString &text) const
{
    static const QRegularExpression wordPattern(QStringLiteral("[\\p{L}\\d]+"));
    Reading reading;
    QString &out = reading.text;
    qsizetype last = 0;
    QRegularExpressionMatchIterator words = wordPattern.globalMatch(text);
    while (words.hasNext()) {
        const QRegularExpressionMatch match = words.next();
        const QString word = match.captured(0);
        const QString key = RecordPatterns::compactKey(word);
        out += text.sliced(last, match.capturedStart(0) - last);
        last = match.capturedEnd(0);
        // A number is no word misread ("2O24" folds to "2o24").
        const bool number =
            std::count_if(word.cbegin(), word.cend(), [](QChar c) { return c.isDigit(); }) * 2 >= word.size();
        const std::optional<QString> spelling =
            key.isEmpty() || number || m_words.contains(key) ? std::nullopt : closest(key);
        if (spelling) {
            out += inCaseOf(*spelling, word);
            reading.words.append(*spelling);
        } else {
            out += word;
        }
    }
    out += text.sliced(last);
    if (reading.words.isEmpty())
        return std::nullopt;
    return reading;
}
