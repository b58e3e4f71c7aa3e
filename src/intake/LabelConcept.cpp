#include "intake/LabelConcept.h"

#include "intake/RecordPatterns.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

QSet<QString> folded(const QString &words)
{
    QSet<QString> set;
    for (const QString &word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (const QString key = RecordPatterns::compactKey(word); !key.isEmpty())
            set.insert(key);
    }
    return set;
}

} // namespace

LabelConcept::LabelConcept(QString label, const QStringList &needs, const QString &may, const QString &never)
    : m_label(std::move(label)), m_own(folded(may)), m_never(folded(never))
{
    for (const QString &group : needs + QStringList{may, never})
        m_words.append(group.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    for (const QString &group : needs) {
        m_needs.append(folded(group));
        m_own.unite(m_needs.back());
    }
}

bool LabelConcept::matches(const QString &text) const
{
    // Words that only say whose the detail is.
    static const QSet<QString> fillers = folded(QStringLiteral("your this"));
    static const QRegularExpression apart(QStringLiteral("[^\\p{L}\\d]+"));
    // "#" stands for a number ("Policy #"), "A/C" for an account ("A/C No.").
    static const QRegularExpression account(QStringLiteral("\\bA/C\\b"), QRegularExpression::CaseInsensitiveOption);
    QString bare = RecordPatterns::bareLabel(text);
    bare.replace(QLatin1Char('#'), QStringLiteral(" no ")).replace(account, QStringLiteral("account"));
    // A label ends at its colon: what follows one is a value.
    if (bare.contains(QLatin1Char(':')))
        return false;
    const QStringList printed = bare.split(apart, Qt::SkipEmptyParts);
    // A number or a date is no part of a label; a figure among letters is a letter misread ("he1d").
    const auto number = [](const QString &word) {
        return std::count_if(word.cbegin(), word.cend(), [](QChar c) { return c.isDigit(); }) * 2 >= word.size();
    };
    if (printed.isEmpty() || printed.size() > RecordPatterns::kLongestLabel
        || std::any_of(printed.cbegin(), printed.cend(), number))
        return false;
    const QStringList words = RecordPatterns::labelWords(bare);
    const QSet<QString> held(words.cbegin(), words.cend());
    if (held.intersects(m_never))
        return false;
    for (const QSet<QString> &group : m_needs) {
        if (!held.intersects(group))
            return false;
    }
    // A word of its own is one printed in lower case (the first capitalised as a label's first word
    // is when the words after it are not): a capitalised one is a name, as in a letterhead's
    // "Example Super Fund".
    const bool sentence =
        std::all_of(printed.cbegin() + 1, printed.cend(), [](const QString &word) { return word == word.toLower(); });
    qsizetype strangers = 0;
    for (const QString &word : printed) {
        const QStringList folded = RecordPatterns::labelWords(word);
        if (folded.isEmpty() || m_own.contains(folded.front()) || fillers.contains(folded.front()))
            continue;
        const bool lower = word == word.toLower() || (sentence && &word == &printed.front());
        if (!lower || ++strangers > (words.size() >= 3 ? 1 : 0))
            return false;
    }
    return true;
}

bool LabelConcept::owns(const QString &word) const
{
    return m_own.contains(RecordPatterns::compactKey(word));
}

bool LabelConcept::forbids(const QString &text) const
{
    const QStringList words = RecordPatterns::labelWords(RecordPatterns::bareLabel(text));
    return std::any_of(words.cbegin(), words.cend(), [this](const QString &word) { return m_never.contains(word); });
}

std::optional<QString> LabelConcept::labelOf(const QString &text, const QList<LabelConcept> &concepts)
{
    std::optional<QString> found;
    for (const LabelConcept &each : concepts) {
        if (!each.matches(text))
            continue;
        if (!found)
            found = each.label();
        else if (RecordPatterns::labelKey(*found) != RecordPatterns::labelKey(each.label()))
            return std::nullopt;
    }
    return found;
}
