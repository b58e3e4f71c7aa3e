#include "intake/RecordPatterns.h"

#include <QJsonArray>
#include <QRegularExpressionMatch>
#include <QRegularExpressionMatchIterator>

#include <algorithm>

namespace {

QString valueOf(const QRegularExpressionMatch &match)
{
    const QString named = match.captured(QStringLiteral("value"));
    return (named.isNull() ? match.captured(0) : named).trimmed();
}

// White space inside a phrase matches any run of white space (OCR breaks lines anywhere).
QString phrasePattern(const QString &phrase)
{
    QStringList words = phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &word : words)
        word = QRegularExpression::escape(word);
    return words.join(QStringLiteral("\\s+"));
}

} // namespace

RecordPatterns &RecordPatterns::text(const QString &property, const QList<QRegularExpression> &patterns)
{
    m_rules.append({property, Kind::text, patterns, {}});
    return *this;
}

RecordPatterns &RecordPatterns::textList(const QString &property, const QList<QRegularExpression> &patterns)
{
    m_rules.append({property, Kind::textList, patterns, {}});
    return *this;
}

RecordPatterns &RecordPatterns::oneOf(const QString &property, const QList<QRegularExpression> &patterns,
                                      const QList<Choice> &choices)
{
    m_rules.append({property, Kind::oneOf, patterns, choices});
    return *this;
}

RecordPatterns &RecordPatterns::flag(const QString &property, const QList<QRegularExpression> &patterns)
{
    m_rules.append({property, Kind::flag, patterns, {}});
    return *this;
}

QJsonObject RecordPatterns::read(const QString &documentText) const
{
    QJsonObject record;
    for (const Rule &rule : m_rules) {
        switch (rule.kind) {
        case Kind::text:
            for (const QRegularExpression &pattern : rule.patterns) {
                const QString value = valueOf(pattern.match(documentText));
                if (!value.isEmpty()) {
                    record.insert(rule.property, value);
                    break;
                }
            }
            break;
        case Kind::textList: {
            QList<std::pair<qsizetype, QString>> found;
            for (const QRegularExpression &pattern : rule.patterns) {
                QRegularExpressionMatchIterator matches = pattern.globalMatch(documentText);
                while (matches.hasNext()) {
                    const QRegularExpressionMatch match = matches.next();
                    if (const QString value = valueOf(match); !value.isEmpty())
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

QRegularExpression RecordPatterns::labelled(const QStringList &labels)
{
    QStringList alternatives;
    for (const QString &label : labels)
        alternatives.append(phrasePattern(label));
    return QRegularExpression(QStringLiteral("^[ \\t]*(?:") + alternatives.join(QLatin1Char('|'))
                                  + QStringLiteral(")[ \\t]*[:\\-]?[ \\t]*(?:\\n[ \\t]*)?(?<value>\\S[^\\n]*)"),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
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
