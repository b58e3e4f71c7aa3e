#include "intake/RecordPatterns.h"

#include "intake/IntakeDates.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpressionMatch>
#include <QRegularExpressionMatchIterator>
#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

QString valueOf(const QRegularExpressionMatch &match)
{
    const QString named = match.captured(QStringLiteral("value"));
    return (named.isNull() ? match.captured(0) : named).trimmed();
}

bool doubtful(const QString &value)
{
    return value.contains(QChar(RecordPatterns::kDoubtful));
}

// Whether a label's value is rather the rest of a longer label: "Surname of spouse: LOVEJOY" read
// after the label "Surname" gives "of spouse: LOVEJOY", words joining on to the label up to a ":";
// "Company ABN: 12 345 678 901" read after "Company" gives "ABN: 12 345 678 901", a word or three up to one.
// Or its hint in brackets, words without figures ("Spouse (if any) John Citizen" gives "(if any) John
// Citizen"; "(02) 9876 5432" is a value).
bool restOfLabel(const QString &value)
{
    static const QRegularExpression rest(
        QStringLiteral("^(?:(?:(?:of|and|or|at|in|on|to|for|by|the)\\b[^:\\n\\d]*"
                       "|[^\\W\\d_][\\w.'\\-]*(?:[ \\t]+[^\\W\\d_][\\w.'\\-]*){0,2}[ \\t]*):"
                       "|\\([^()\\n\\d]*[^\\W\\d_][^()\\n\\d]*\\))"));
    return rest.match(value).hasMatch();
}

// Whether the value of `match` in `text` holds a doubtful word, or ends inside a word: a pattern
// that takes the digits "1928" of the doubtful word "1928\uFFFD" or "74" of "74¢ 485" (read for
// "195786" and "740485") takes no value. A value may end before a mark that closes a word or a
// sentence.
bool doubtfulValue(const QRegularExpressionMatch &match, const QString &text)
{
    static const QString closing = QStringLiteral(".,;:!?)]}'\"\u2019\u201d");
    const bool named = !match.captured(QStringLiteral("value")).isNull();
    const qsizetype start = named ? match.capturedStart(QStringLiteral("value")) : match.capturedStart(0);
    qsizetype end = named ? match.capturedEnd(QStringLiteral("value")) : match.capturedEnd(0);
    if (doubtful(text.sliced(start, end - start)))
        return true;
    // A number whose next group of figures on its line is doubtful may run on into it ("1048
    // 22736\uFFFD" read for "1048 2273 6"): its first group alone is no number.
    static const QRegularExpression doubtfulFiguresNext(QStringLiteral("[ \\t]\\d{1,6}\\x{FFFD}"));
    if (end > start && text.at(end - 1).isDigit()
        && doubtfulFiguresNext
               .match(text, end, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
               .hasMatch())
        return true;
    if (end == start || end == text.size() || text.at(end - 1).isSpace() || text.at(end).isSpace())
        return false;
    if (!closing.contains(text.at(end)))
        return true;
    for (; end < text.size() && !text.at(end).isSpace(); ++end) {
        if (text.at(end) == QChar(RecordPatterns::kDoubtful))
            return true;
    }
    return false;
}

// The words of the label `match` found its value after, folded to their letters ("Closing balance:"
// and "CLOSING BALANCE" alike); empty for a pattern that finds a value by its shape alone.
QString labelOf(const QRegularExpressionMatch &match)
{
    QString letters;
    if (match.capturedStart(QStringLiteral("value")) < 0)
        return letters;
    for (const QChar c :
         match.captured(0).first(match.capturedStart(QStringLiteral("value")) - match.capturedStart(0))) {
        if (c.isLetter())
            letters.append(c.toCaseFolded());
    }
    return letters;
}

// Whether two values read for one field are the same value printed again: their letters and figures
// alike whatever their case, spacing and punctuation, or one date printed two ways ("01/02/1980",
// "1 February 1980"). A value read with doubt is the same where what it holds begins or ends the
// other ("2,518" read again as "2,518\uFFFD" or "2,5\uFFFD"; not "2,400\uFFFD").
bool sameValue(const QString &first, const QString &second)
{
    const auto key = [](const QString &value) {
        QString letters;
        for (const QChar c : value) {
            if (c.isLetterOrNumber())
                letters.append(c.toCaseFolded());
        }
        return letters;
    };
    const QString left = key(first);
    const QString right = key(second);
    if (left == right || (doubtful(second) && (right.isEmpty() || left.startsWith(right) || left.endsWith(right))))
        return true;
    const std::optional<QDate> date = parseIntakeDate(first);
    return date && date == parseIntakeDate(second);
}

// The one of `values` (each a label's value, as many times as the label gives it) that the page
// prints more often than the label gives it, standing alone, when only one is: the one the page
// names again. Only a number is so told apart (a letter or a word stands in many others). None when
// no value is, or more than one, or a value read with doubt or without figures stands among them.
QString printedAgain(const QStringList &values, const QString &documentText)
{
    constexpr qsizetype kShortestNumber = 4;
    QString again;
    QStringList seen;
    for (const QString &value : values) {
        const auto figures = std::count_if(value.cbegin(), value.cend(), [](QChar c) { return c.isDigit(); });
        if (doubtful(value) || figures < kShortestNumber)
            return {};
        if (seen.contains(value))
            continue;
        seen.append(value);
        const QRegularExpression alone(QStringLiteral("(?<![\\w.,/\\-])") + QRegularExpression::escape(value)
                                       + QStringLiteral("(?![\\w/\\-]|[.,]\\d)"));
        qsizetype printed = 0;
        for (QRegularExpressionMatchIterator each = alone.globalMatch(documentText); each.hasNext(); each.next())
            ++printed;
        if (printed > values.count(value)) {
            if (!again.isNull())
                return {};
            again = value;
        }
    }
    return again;
}

// White space inside a phrase matches any run of white space (OCR breaks lines anywhere).
QString phrasePattern(const QString &phrase)
{
    QStringList words = phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &word : words)
        word = QRegularExpression::escape(word);
    return words.join(QStringLiteral("\\s+"));
}

// A label at the start of a line, an optional ":" or "-", and the line break when the value stands
// on the next line.
QString labelPrefix(const QStringList &labels)
{
    // The longest first, so that "Occupation of deceased" is not read as "Occupation" and its value.
    QStringList ordered = labels;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QStringList alternatives;
    for (const QString &label : std::as_const(ordered))
        alternatives.append(phrasePattern(label));
    // Forms number their items: "3. Surname", "12) Usual residence", "(a) Date of death", "Item 4".
    // Recognition may doubt an item's number or a label's word (bold, boxed) and read it all the
    // same: the doubt counts against a value, not against its label.
    return QStringLiteral(
               "^[ \\t]*(?:(?:item[ \\t]+\\d{1,2}[.):]?|\\(?\\d{1,2}[.)]|\\(?[a-z][.)])\\x{FFFD}?[ \\t]*)?(?<label>")
        + alternatives.join(QLatin1Char('|'))
        // A label ends as a word, perhaps with "(s)" ("Given name(s)") or an abbreviation's stop ("Reg. No.").
        + QStringLiteral(")(?:\\((?i:s)\\))?\\x{FFFD}?(?!\\w)\\.?\\x{FFFD}?[ \\t]*[:\\-]?[ \\t]*(?:\\n[ \\t]*)?");
}

// The labels each label pattern was made for, by the pattern's text, so that a record's rules know
// the labels of their document.
struct LabelRegister
{
    QMutex mutex;
    QHash<QString, QStringList> labels;
};

LabelRegister &labelRegister()
{
    static LabelRegister shared;
    return shared;
}

QRegularExpression registered(const QRegularExpression &pattern, const QStringList &labels)
{
    LabelRegister &known = labelRegister();
    const QMutexLocker lock(&known.mutex);
    known.labels.insert(pattern.pattern(), labels);
    return pattern;
}

QStringList registeredLabels(const QRegularExpression &pattern)
{
    LabelRegister &known = labelRegister();
    const QMutexLocker lock(&known.mutex);
    return known.labels.value(pattern.pattern());
}

// `value` without the texts that hold a doubtful word: a list keeps its other items, a record with
// one is left out whole.
QJsonValue withoutDoubt(const QJsonValue &value)
{
    if (value.isString())
        return doubtful(value.toString()) ? QJsonValue() : value;
    if (value.isArray()) {
        QJsonArray kept;
        for (const QJsonValue &item : value.toArray()) {
            if (const QJsonValue checked = withoutDoubt(item); !checked.isNull())
                kept.append(checked);
        }
        return kept;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto member = object.constBegin(); member != object.constEnd(); ++member) {
            if (member->isString() && doubtful(member->toString()))
                return QJsonValue();
        }
    }
    return value;
}

} // namespace

QString RecordPatterns::compactKey(const QString &text)
{
    QString key;
    for (const QChar c : bareLabel(text).toCaseFolded()) {
        if (c == QLatin1Char('1') || c == QLatin1Char('i'))
            key.append(QLatin1Char('l'));
        else if (c == QLatin1Char('0'))
            key.append(QLatin1Char('o'));
        else if (c.isLetterOrNumber())
            key.append(c);
    }
    return key.replace(QStringLiteral("rn"), QStringLiteral("m")).replace(QStringLiteral("vv"), QStringLiteral("w"));
}

QStringList RecordPatterns::labelWords(const QString &text)
{
    static const QSet<QString> joining{
        QStringLiteral("of"),  QStringLiteral("the"), QStringLiteral("a"),  QStringLiteral("an"), QStringLiteral("and"),
        QStringLiteral("or"),  QStringLiteral("to"),  QStringLiteral("in"), QStringLiteral("on"), QStringLiteral("at"),
        QStringLiteral("for"), QStringLiteral("by"),  QStringLiteral("as"), QStringLiteral("s"),  QStringLiteral("is")};
    static const QRegularExpression apart(QStringLiteral("[^\\p{L}\\d]+"));
    QStringList words;
    for (const QString &word : bareLabel(text).split(apart, Qt::SkipEmptyParts)) {
        const QString folded = compactKey(word);
        if (!folded.isEmpty() && !joining.contains(folded) && !words.contains(folded))
            words.append(folded);
    }
    return words;
}

QList<RecordPatterns::LabelWords> RecordPatterns::labelsByWords(const QStringList &labels)
{
    QList<LabelWords> known;
    for (const QString &label : labels) {
        const QStringList words = labelWords(label);
        if (!words.isEmpty())
            known.append({label, QSet<QString>(words.cbegin(), words.cend())});
    }
    return known;
}

std::optional<QString> RecordPatterns::labelInOtherWords(const QString &text, const QList<LabelWords> &known,
                                                         const QSet<QString> &vocabulary)
{
    const QString bare = bareLabel(text);
    if (bare.isEmpty() || std::any_of(bare.cbegin(), bare.cend(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    if (bare.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() > kLongestLabel)
        return std::nullopt;
    const bool colon = text.trimmed().endsWith(QLatin1Char(':'));
    const QStringList words = labelWords(bare);
    const QSet<QString> held(words.cbegin(), words.cend());
    const LabelWords *best = nullptr;
    bool tied = false;
    for (const LabelWords &label : known) {
        if (!held.contains(label.words) || (label.words.size() == 1 && !colon))
            continue;
        QSet<QString> rest = held;
        rest.subtract(label.words);
        const bool another = std::any_of(known.cbegin(), known.cend(), [&rest, &label](const LabelWords &other) {
            return !label.words.contains(other.words) && rest.contains(other.words);
        });
        if (another)
            continue;
        if (!best || label.words.size() > best->words.size()) {
            best = &label;
            tied = false;
        } else if (label.words.size() == best->words.size() && label.words != best->words) {
            tied = true;
        }
    }
    if (!best || tied || held.size() == best->words.size())
        return best && !tied ? std::optional<QString>(best->label) : std::nullopt;
    // Words beyond the label's: words labels are made of, the words that say whose the detail is
    // ("Surname of deceased", "Date of birth of licence holder" is the holder's own), or one word
    // printed in lower case.
    static const QSet<QString> subjects{QStringLiteral("deceased"), QStringLiteral("licensee"),
                                        QStringLiteral("bearer"), QStringLiteral("applicant"),
                                        QStringLiteral("cardholder")};
    QStringList printed = bare.split(QRegularExpression(QStringLiteral("[^\\p{L}\\d]+")), Qt::SkipEmptyParts);
    int strangers = 0;
    // The first word may be capitalised as a label's first word is, when the words after it are not.
    const bool sentence =
        std::all_of(printed.cbegin() + 1, printed.cend(), [](const QString &word) { return word == word.toLower(); });
    // Words that say the detail is another person's ("Father's date of birth", "Date of death of
    // spouse"): the label is not the record's own.
    static const QSet<QString> others = [] {
        QSet<QString> made;
        for (const char *word : {"father", "mother", "parent", "spouse", "partner", "husband", "wife", "child", "son",
                                 "daughter", "informant", "witness"})
            made.insert(compactKey(QString::fromLatin1(word)));
        return made;
    }();
    for (const QString &word : std::as_const(printed)) {
        const QString folded = compactKey(word);
        if (others.contains(folded) && !best->words.contains(folded))
            return std::nullopt;
        if (best->words.contains(folded) || vocabulary.contains(folded) || subjects.contains(folded)
            || labelWords(word).isEmpty())
            continue;
        const bool lower = word == word.toLower() || (sentence && &word == &printed.front());
        if (!lower || ++strangers > (best->words.size() > 1 ? 1 : 0))
            return std::nullopt;
    }
    return best->label;
}

QString RecordPatterns::bareLabel(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^(?:item[ \t]+\\d{1,2}[.):]?[ \t]+|\\(?\\d{1,2}[.)][ \t]*|\\(?[a-z][.)][ \t]+|\\([a-z]\\)[ \t]*"
                       "|\\d{1,2}[ \t]+(?=[^\\W\\d_]{2}))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression leaders(QStringLiteral("[ \t._\\x{2026}:\\-\\x{2013}\\x{2014}]+$"));
    QString bare = text.trimmed();
    bare.remove(number);
    bare.remove(leaders);
    // A hint in brackets after the label says how to fill it in ("Date of death (dd/mm/yyyy)",
    // "Spouse's full name (if any)"): the label is what stands before it. A word alone in brackets
    // rather names the label's own detail ("Name (family)", "Holder number (SRN)") and stays.
    static const QRegularExpression hint(QStringLiteral("[ \t]*\\((?<hint>[^()\\n]*)\\)$"));
    static const QRegularExpression apart(QStringLiteral("[\\s/,]+"));
    if (const QRegularExpressionMatch found = hint.match(bare); found.hasMatch() && found.capturedStart(0) > 0
        && found.captured(QStringLiteral("hint")).split(apart, Qt::SkipEmptyParts).size() >= 2) {
        bare.truncate(found.capturedStart(0));
    }
    // A translation after a slash: both sides words, not a date or a number ("1/2").
    if (const qsizetype slash = bare.indexOf(QLatin1Char('/')); slash > 1 && slash + 1 < bare.size()) {
        const QString before = bare.first(slash).trimmed();
        const QString after = bare.sliced(slash + 1).trimmed();
        if (!before.isEmpty() && !after.isEmpty() && before.back().isLetter() && after.front().isLetter())
            bare = before;
    }
    bare.remove(leaders);
    return bare.trimmed();
}

QString RecordPatterns::labelKey(const QString &text)
{
    QString key = bareLabel(text).simplified().toCaseFolded();
    while (!key.isEmpty() && (key.back() == QLatin1Char(':') || key.back() == QLatin1Char('-')))
        key.chop(1);
    return key.trimmed();
}

std::optional<qsizetype> RecordPatterns::wrappedIntoLabel(const QRegularExpressionMatch &match,
                                                          const QString &documentText) const
{
    const qsizetype start = match.capturedStart(QStringLiteral("label"));
    if (start < 0)
        return std::nullopt;
    const qsizetype lineBreak = match.capturedView(QStringLiteral("label")).indexOf(QLatin1Char('\n'));
    if (lineBreak == -1)
        return std::nullopt;
    const qsizetype continuation = start + lineBreak + 1;
    qsizetype lineEnd = documentText.indexOf(QLatin1Char('\n'), continuation);
    if (lineEnd == -1)
        lineEnd = documentText.size();
    // Nor is a value that goes on with the words that join a label's ("Expiry" over "Date of issue
    // 14 Feb 2020" gives "of issue 14 Feb 2020"): the line holds another label, if one unknown here.
    static const QRegularExpression joining(QStringLiteral("^(?:of|and|or|at|in|on|to|for|by|the)[ \\t]+[^\\W\\d_]"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (!isLabel(documentText.sliced(continuation, lineEnd - continuation).trimmed())
        && !joining.match(match.capturedView(QStringLiteral("value"))).hasMatch())
        return std::nullopt;
    return continuation;
}

bool RecordPatterns::withinLongerLabel(const QRegularExpressionMatch &match, const QString &documentText) const
{
    const qsizetype start = match.capturedStart(QStringLiteral("label"));
    if (start < 0)
        return false;
    qsizetype lineEnd = documentText.indexOf(QLatin1Char('\n'), start);
    if (lineEnd == -1)
        lineEnd = documentText.size();
    if (match.capturedEnd(QStringLiteral("label")) >= lineEnd)
        return false;
    const QString label = labelKey(match.captured(QStringLiteral("label")));
    const QString line = documentText.sliced(start, lineEnd - start).simplified().toCaseFolded();
    return std::any_of(m_labels.cbegin(), m_labels.cend(), [&label, &line](const QString &given) {
        const QString longer = labelKey(given);
        return longer.size() > label.size() && longer.startsWith(label) && !longer.at(label.size()).isLetterOrNumber()
            && line.startsWith(longer) && (line.size() == longer.size() || !line.at(longer.size()).isLetterOrNumber());
    });
}

QList<QRegularExpressionMatch> RecordPatterns::labelledMatches(const QRegularExpression &pattern,
                                                               const QString &documentText) const
{
    QList<QRegularExpressionMatch> matches;
    qsizetype from = 0;
    while (from <= documentText.size()) {
        QRegularExpressionMatch match = pattern.match(documentText, from);
        if (!match.hasMatch())
            break;
        if (const std::optional<qsizetype> wrapped = wrappedIntoLabel(match, documentText)) {
            from = *wrapped;
            continue;
        }
        if (withinLongerLabel(match, documentText)) {
            from = match.capturedStart(0) + 1;
            continue;
        }
        // A label alone on its line reads the next line as its value; that line may be a pair of its
        // own all the same (the value then passed over as a label), and is searched again.
        const qsizetype labelEnd = match.capturedEnd(QStringLiteral("label"));
        const qsizetype valueStart = match.capturedStart(QStringLiteral("value"));
        const bool valueBelow = labelEnd >= 0 && valueStart > labelEnd
            && documentText.sliced(labelEnd, valueStart - labelEnd).contains(QLatin1Char('\n'));
        from = std::max(valueBelow ? valueStart : match.capturedEnd(0), match.capturedStart(0) + 1);
        matches.append(std::move(match));
    }
    return matches;
}

bool RecordPatterns::isLabel(const QString &value) const
{
    const QString key = labelKey(value);
    if (key.isEmpty())
        return false;
    for (const QString &given : m_labels) {
        const QString label = labelKey(given);
        // The label alone, or the label leading the text of another pair ("Usual residence 1 Example St").
        if (key == label
            || (key.startsWith(label) && (key.at(label.size()).isSpace() || key.at(label.size()) == QLatin1Char(':'))))
            return true;
    }
    return false;
}

void RecordPatterns::learnLabels(const QList<QRegularExpression> &patterns)
{
    for (const QRegularExpression &pattern : patterns) {
        for (const QString &label : registeredLabels(pattern)) {
            learnLabel(label);
            // A label some rule reads is no longer one only printed.
            const QString key = labelKey(label);
            m_printedOnly.removeIf([&key](const QString &printed) { return labelKey(printed) == key; });
        }
    }
}

bool RecordPatterns::learnLabel(const QString &label)
{
    const QString key = labelKey(label);
    const bool known = std::any_of(m_labels.cbegin(), m_labels.cend(),
                                   [&key](const QString &other) { return labelKey(other) == key; });
    if (key.isEmpty() || known)
        return false;
    m_labels.append(label.simplified());
    return true;
}

RecordPatterns &RecordPatterns::printedLabels(const QStringList &labels)
{
    for (const QString &label : labels) {
        if (learnLabel(label))
            m_printedOnly.append(label.simplified());
    }
    return *this;
}

RecordPatterns &RecordPatterns::concepts(const QList<LabelConcept> &concepts)
{
    m_concepts.append(concepts);
    return *this;
}

RecordPatterns &RecordPatterns::text(const QString &property, const QList<QRegularExpression> &patterns)
{
    learnLabels(patterns);
    m_rules.append({property, Kind::text, patterns, {}, {}});
    return *this;
}

RecordPatterns &RecordPatterns::textList(const QString &property, const QList<QRegularExpression> &patterns)
{
    learnLabels(patterns);
    m_rules.append({property, Kind::textList, patterns, {}, {}});
    return *this;
}

RecordPatterns &RecordPatterns::oneOf(const QString &property, const QList<QRegularExpression> &patterns,
                                      const QList<Choice> &choices)
{
    learnLabels(patterns);
    m_rules.append({property, Kind::oneOf, patterns, choices, {}});
    return *this;
}

RecordPatterns &RecordPatterns::flag(const QString &property, const QList<QRegularExpression> &patterns)
{
    m_rules.append({property, Kind::flag, patterns, {}, {}});
    return *this;
}

RecordPatterns &RecordPatterns::block(const QString &property, const QRegularExpression &heading,
                                      const QRegularExpression &line)
{
    m_rules.append({property, Kind::block, {heading, line}, {}, {}});
    return *this;
}

RecordPatterns &RecordPatterns::computed(const QString &property,
                                         std::function<QJsonValue(const QString &documentText)> read)
{
    m_rules.append({property, Kind::computed, {}, {}, std::move(read)});
    return *this;
}

RecordPatterns &RecordPatterns::vetted(const QString &property,
                                       std::function<bool(const QJsonValue &value, const QString &documentText)> keeps)
{
    Rule rule{property, Kind::vetted, {}, {}, {}};
    rule.keeps = std::move(keeps);
    m_rules.append(std::move(rule));
    return *this;
}

QString RecordPatterns::withOwnLabels(const QString &givenText) const
{
    // How a label's date is to be written ("Expiry date (DD/MM/YYYY):") is no part of the label.
    static const QRegularExpression dateHint(
        QStringLiteral("[ \\t]*\\((?:D{1,2}|d{1,2})[/.\\- ]?(?:M{1,3}|m{1,3})[/.\\- ]?(?:Y{2,4}|y{2,4})\\)"));
    QString documentText = givenText;
    documentText.remove(dateHint);
    if ((m_labels.isEmpty() && m_concepts.isEmpty()) || !documentText.contains(QLatin1Char(':')))
        return documentText;
    const QList<LabelWords> known = labelsByWords(m_labels);
    QSet<QString> vocabulary;
    for (const LabelWords &label : known)
        vocabulary.unite(label.words);
    QStringList lines = documentText.split(QLatin1Char('\n'));
    // A label may say when its value stood ("Closing balance as at 30 June 2025"): the label is the
    // words before that.
    static const QRegularExpression asAt(QStringLiteral("[ \t]+(?:as[ \t]+(?:at|of|on)|at|on)[ \t]+")
                                             + intakeDatePattern() + QStringLiteral("[ \t]*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (QString &line : lines) {
        qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        if (const QRegularExpressionMatch when = asAt.match(line.first(colon));
            when.hasMatch() && when.capturedStart() > 0) {
            line = line.first(when.capturedStart()) + line.sliced(colon);
            colon = when.capturedStart();
        }
        const QString before = line.first(colon + 1);
        // Printed with one of this record's labels as it stands ("Surname of deceased" is not "Surname"):
        // written as the label alone, without a translation after it ("Surname / Nom") that would
        // otherwise be read as the start of its value.
        const QString key = labelKey(before);
        if (const auto own = std::find_if(m_labels.cbegin(), m_labels.cend(),
                                          [&key](const QString &label) { return labelKey(label) == key; });
            own != m_labels.cend()) {
            line = *own + line.sliced(colon);
            continue;
        }
        // A concept's label alone before its value's line is written as the label it stands for too.
        if (const std::optional<QString> label = LabelConcept::labelOf(before, m_concepts)) {
            line = *label + line.sliced(colon);
            continue;
        }
        if (line.sliced(colon + 1).trimmed().isEmpty())
            continue;
        // Not when a concept of that label forbids one of its words: the words of a neighbouring
        // detail's label ("BSB and account number" is no member's account number).
        const std::optional<QString> label = labelInOtherWords(before, known, vocabulary);
        if (label && std::none_of(m_concepts.cbegin(), m_concepts.cend(), [&label, &before](const LabelConcept &each) {
                return labelKey(each.label()) == labelKey(*label) && each.forbids(before);
            }))
            line = *label + line.sliced(colon);
    }
    return lines.join(QLatin1Char('\n'));
}

QJsonObject RecordPatterns::read(const QString &givenText) const
{
    const QString documentText = withOwnLabels(givenText);
    QJsonObject record;
    QSet<QString> refused;
    for (const Rule &rule : m_rules) {
        if (refused.contains(rule.property))
            continue;
        switch (rule.kind) {
        case Kind::text:
            if (record.contains(rule.property))
                break;
            for (const QRegularExpression &pattern : rule.patterns) {
                // The first value that is not itself one of the document's labels (a label standing
                // alone is followed by the next label, not by its value). The same label printed again
                // with another value after it ("Holding balance: 2,400" ... "Holding balance: 2,518",
                // a table's rows) leaves the field empty: which is meant is not for the reader to
                // guess, unless one of the values alone is printed again elsewhere on the page (a
                // summary of accounts, then the statement's own account over its transactions). A
                // later value read with doubt counts against the first all the same.
                const QList<QRegularExpressionMatch> matches = labelledMatches(pattern, documentText);
                QString taken;
                QString takenLabel;
                bool contradicted = false;
                QStringList underLabel; // each value under the first value's label
                for (const QRegularExpressionMatch &match : matches) {
                    const QString value = valueOf(match);
                    if (value.isEmpty() || isLabel(value) || restOfLabel(value))
                        continue;
                    if (!taken.isNull()) {
                        const QString label = labelOf(match);
                        if (label.isEmpty() || label != takenLabel)
                            continue;
                        underLabel.append(value);
                        contradicted = contradicted || !sameValue(taken, value);
                    } else if (!doubtfulValue(match, documentText)) {
                        taken = value;
                        takenLabel = labelOf(match);
                        underLabel.append(value);
                    }
                }
                if (contradicted) {
                    taken = printedAgain(underLabel, documentText);
                    if (taken.isNull())
                        break;
                }
                if (!taken.isNull()) {
                    record.insert(rule.property, taken);
                    break;
                }
            }
            break;
        case Kind::textList: {
            QList<std::pair<qsizetype, QString>> found;
            for (const QRegularExpression &pattern : rule.patterns) {
                for (const QRegularExpressionMatch &match : labelledMatches(pattern, documentText)) {
                    if (const QString value = valueOf(match); !value.isEmpty() && !isLabel(value) && !restOfLabel(value)
                        && !doubtfulValue(match, documentText))
                        found.append({match.capturedStart(0), value});
                }
            }
            std::stable_sort(found.begin(), found.end(),
                             [](const auto &left, const auto &right) { return left.first < right.first; });
            QJsonArray values;
            for (const auto &[position, value] : found) {
                if (!values.contains(value))
                    values.append(value);
            }
            if (!values.isEmpty())
                record.insert(rule.property, values);
            break;
        }
        case Kind::oneOf:
            for (const QRegularExpression &pattern : rule.patterns) {
                QRegularExpressionMatchIterator matches = pattern.globalMatch(documentText);
                while (matches.hasNext() && !record.contains(rule.property)) {
                    const QString value = valueOf(matches.next());
                    for (const Choice &choice : rule.choices) {
                        if (choice.second.contains(value, Qt::CaseInsensitive)) {
                            record.insert(rule.property, choice.first);
                            break;
                        }
                    }
                }
            }
            break;
        case Kind::block: {
            const QRegularExpressionMatch heading = rule.patterns.at(0).match(documentText);
            if (!heading.hasMatch())
                break;
            const qsizetype headingEnd = documentText.indexOf(QLatin1Char('\n'), heading.capturedEnd(0));
            if (headingEnd == -1)
                break;
            const QStringList lines = documentText.sliced(headingEnd + 1).split(QLatin1Char('\n'));
            QJsonArray values;
            for (const QString &line : lines) {
                const QRegularExpressionMatch match = rule.patterns.at(1).match(line);
                if (line.trimmed().isEmpty() || !match.hasMatch())
                    break;
                if (const QString value = valueOf(match);
                    !value.isEmpty() && !doubtful(value) && !values.contains(value))
                    values.append(value);
            }
            if (!values.isEmpty())
                record.insert(rule.property, values);
            break;
        }
        case Kind::computed: {
            if (record.contains(rule.property))
                break;
            const QJsonValue value = withoutDoubt(rule.read(documentText));
            const bool empty = value.isNull() || value.isUndefined() || (value.isString() && value.toString().isEmpty())
                || (value.isArray() && value.toArray().isEmpty());
            if (!empty)
                record.insert(rule.property, value);
            break;
        }
        case Kind::vetted:
            if (record.contains(rule.property) && !rule.keeps(record.value(rule.property), documentText)) {
                record.remove(rule.property);
                refused.insert(rule.property);
            }
            break;
        case Kind::flag:
            for (const QRegularExpression &pattern : rule.patterns) {
                if (pattern.match(documentText).hasMatch()) {
                    record.insert(rule.property, true);
                    break;
                }
            }
            break;
        }
    }
    return record;
}

QJsonObject RecordPatterns::readPages(const QStringList &pages, const QStringList &compared) const
{
    QJsonObject record = read(pages.join(QLatin1Char('\n')));
    if (compared.size() < 2)
        return record;
    QList<QJsonObject> alone;
    for (const QString &page : compared)
        alone.append(read(page));
    QStringList differing;
    const QStringList properties = record.keys();
    for (const QString &property : properties) {
        if (!record.value(property).isString())
            continue;
        QString seen;
        for (const QJsonObject &page : alone) {
            const QString value = page.value(property).toString();
            if (value.isEmpty())
                continue;
            if (seen.isEmpty()) {
                seen = value;
            } else if (!sameValue(seen, value)) {
                differing.append(property);
                break;
            }
        }
    }
    // Pages that differ in the address alone are one holder's document and its change of address
    // (a card's back, a sticker): the reading of the whole knows which address stands.
    static const QSet<QString> addressParts{QStringLiteral("streetAddress"), QStringLiteral("suburb"),
                                            QStringLiteral("state"), QStringLiteral("postcode")};
    if (std::all_of(differing.cbegin(), differing.cend(),
                    [](const QString &property) { return addressParts.contains(property); }))
        return record;
    for (const QString &property : std::as_const(differing))
        record.remove(property);
    return record;
}

QRegularExpression RecordPatterns::labelled(const QStringList &labels)
{
    return labelled(labels, QStringLiteral("\\S[^\\n]*"));
}

QRegularExpression RecordPatterns::labelled(const QStringList &labels, const QString &valuePattern)
{
    return registered(
        QRegularExpression(labelPrefix(labels) + QStringLiteral("(?<value>") + valuePattern + QLatin1Char(')'),
                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption),
        labels);
}

QRegularExpression RecordPatterns::address(const QStringList &labels, AddressPart part)
{
    // The street up to a comma or the line's end, the suburb's words, the state's abbreviation and
    // a four-digit postcode; only the part asked for is the value.
    const auto group = [part](AddressPart of, const QString &pattern) -> QString {
        return (part == of ? QStringLiteral("(?<value>") : QStringLiteral("(?:")) + pattern + QLatin1Char(')');
    };
    return registered(
        QRegularExpression(
            // A street is numbered ("12 Example Street", "Unit 3/12", "Lot 5 Example Road"): a line without
            // a digit is the name of a place, not its street. A colon ends a label that runs on past one
            // of these ("Address of proprietor: 3 Other Road"): what follows it is another's address.
            labelPrefix(labels) + group(AddressPart::street, QStringLiteral("(?=[^,\\n]*\\d)[^,:\\n]*[^,:\\s]"))
                + QStringLiteral("[ \\t]*(?:,|\\n)[ \\t]*")
                // A suburb printed in capitals after words that are not ("Adresse du bien CHATSWOOD
                // NSW 2067", a label in another language glued to the line) is the capitals alone. A
                // word of capitals with one small letter read into it ("SANDy BAY") is the suburb's, and
                // so is one with capitals in a row among small letters ("viCTOR HARBOR"): no label word
                // is printed so, and the suburb would lose its first word.
                + QStringLiteral("(?:(?-i:[^,\\d\\n]*?(?<![^,\\d\\s])(?![^,\\d\\s]*[A-Z]{2})[^,\\d\\s]*[a-z][^,\\d\\s]*"
                                 "[a-z][^,\\d\\s]*)[ "
                                 "\\t]+(?=(?-i:[A-Z][A-Z'\\-]*(?:[ \\t]+[A-Z]["
                                 "A-Z'\\-]*)*),?[ \\t]+(?-i:NSW|VIC|QLD|SA|WA|TAS|ACT|NT)[ \\t]+\\d{4}\\b))?")
                + group(AddressPart::suburb, QStringLiteral("[^,\\d\\n]*[^,\\d\\s]")) + QStringLiteral(",?[ \\t]+")
                + group(AddressPart::state, QStringLiteral("NSW|VIC|QLD|SA|WA|TAS|ACT|NT")) + QStringLiteral("[ \\t]+")
                + group(AddressPart::postcode, QStringLiteral("\\d{4}")) + QStringLiteral("\\b"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption),
        labels);
}

RecordPatterns &RecordPatterns::addressParts(const QStringList &labels)
{
    return text(QStringLiteral("streetAddress"), {address(labels, AddressPart::street)})
        .text(QStringLiteral("suburb"), {address(labels, AddressPart::suburb)})
        .text(QStringLiteral("state"), {address(labels, AddressPart::state)})
        .text(QStringLiteral("postcode"), {address(labels, AddressPart::postcode)});
}

QString RecordPatterns::registeredNumbersAfterName()
{
    return QStringLiteral("(?:[ \\t]*(?:[|,\\-\\x{2013}\\x{2014}][ \\t]*)?(?-i:ABN|ACN|ARBN|AFSL|AFS[ \\t]+Licence"
                          "|Australian[ \\t]+Credit[ \\t]+Licence|USI|SPIN|RSE)\\b[^\\n]*)?");
}

QString RecordPatterns::furtherGroupsOfFigures()
{
    return QStringLiteral("(?:[ ]\\d[\\d\\-]*(?![^\\s.,;)]))*");
}

QList<QRegularExpression> RecordPatterns::numberInSentence(const QString &subject, const QString &number)
{
    const QString before = QStringLiteral("(?<![\\w\\-])(?:") + subject + QLatin1Char(')');
    // "is" read with a figure one or a bar for its "i"; "policy, number ..., is" set off by commas. A
    // sentence's words may break over lines anywhere.
    const QString named =
        QStringLiteral("(?:\\s*,?\\s+(?:number|no\\.?|id|#)(?:\\s+[il1|]s)?|\\s+[il1|]s)[ \\t]*[:,]?\\s+");
    const QString figuresOnly = QStringLiteral("\\s+(?=[^\\s\\d]*(?:\\d[^\\s\\d]*){5})"
                                               "(?!(?:19|20)\\d{2}(?:[/\\-]\\d{2,4})?(?![\\w/\\-]))"
                                               "(?!\\d{1,2}[/.\\-]\\d{1,2}[/.\\-]\\d{2,4}(?!\\d))");
    const QString value = QStringLiteral("(?<value>(?-i:") + number + QStringLiteral("))(?![\\w/$])");
    return {QRegularExpression(before + named + value, QRegularExpression::CaseInsensitiveOption),
            QRegularExpression(before + figuresOnly + value, QRegularExpression::CaseInsensitiveOption)};
}

QRegularExpression RecordPatterns::phrase(const QString &phrase, Qt::CaseSensitivity caseSensitivity)
{
    // A word boundary only where the phrase starts or ends with a word character ("P<AUS" ends in one,
    // "Births, Deaths" both).
    const auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    const QString trimmed = phrase.trimmed();
    QString pattern = phrasePattern(trimmed);
    if (!trimmed.isEmpty() && isWord(trimmed.front()))
        pattern.prepend(QStringLiteral("\\b"));
    if (!trimmed.isEmpty() && isWord(trimmed.back()))
        pattern.append(QStringLiteral("\\b"));
    return QRegularExpression(pattern,
                              caseSensitivity == Qt::CaseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                                                     : QRegularExpression::NoPatternOption);
}
