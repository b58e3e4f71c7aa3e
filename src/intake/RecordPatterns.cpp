#include "intake/RecordPatterns.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QRegularExpressionMatch>
#include <QRegularExpressionMatchIterator>

#include <algorithm>
#include <utility>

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

// A label at the start of a line, an optional ":" or "-", and the line break when the value stands
// on the next line.
QString labelPrefix(const QStringList &labels)
{
    QStringList alternatives;
    for (const QString &label : labels)
        alternatives.append(phrasePattern(label));
    return QStringLiteral("^[ \\t]*(?:") + alternatives.join(QLatin1Char('|'))
        + QStringLiteral(")[ \\t]*[:\\-]?[ \\t]*(?:\\n[ \\t]*)?");
}

} // namespace

RecordPatterns &RecordPatterns::text(const QString &property, const QList<QRegularExpression> &patterns)
{
    m_rules.append({property, Kind::text, patterns, {}, {}});
    return *this;
}

RecordPatterns &RecordPatterns::textList(const QString &property, const QList<QRegularExpression> &patterns)
{
    m_rules.append({property, Kind::textList, patterns, {}, {}});
    return *this;
}

RecordPatterns &RecordPatterns::oneOf(const QString &property, const QList<QRegularExpression> &patterns,
                                      const QList<Choice> &choices)
{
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
                if (const QString value = valueOf(match); !value.isEmpty() && !values.contains(value))
                    values.append(value);
            }
            if (!values.isEmpty())
                record.insert(rule.property, values);
            break;
        }
        case Kind::computed: {
            if (record.contains(rule.property))
                break;
            const QJsonValue value = rule.read(documentText);
            const bool empty = value.isNull() || value.isUndefined() || (value.isString() && value.toString().isEmpty())
                || (value.isArray() && value.toArray().isEmpty());
            if (!empty)
                record.insert(rule.property, value);
            break;
        }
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
    return labelled(labels, QStringLiteral("\\S[^\\n]*"));
}

QRegularExpression RecordPatterns::labelled(const QStringList &labels, const QString &valuePattern)
{
    return QRegularExpression(labelPrefix(labels) + QStringLiteral("(?<value>") + valuePattern + QLatin1Char(')'),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
}

QRegularExpression RecordPatterns::address(const QStringList &labels, AddressPart part)
{
    // The street up to a comma or the line's end, the suburb's words, the state's abbreviation and
    // a four-digit postcode; only the part asked for is the value.
    const auto group = [part](AddressPart of, const QString &pattern) -> QString {
        return (part == of ? QStringLiteral("(?<value>") : QStringLiteral("(?:")) + pattern + QLatin1Char(')');
    };
    return QRegularExpression(
        labelPrefix(labels) + group(AddressPart::street, QStringLiteral("[^,\\n]*[^,\\s]"))
            + QStringLiteral("[ \\t]*(?:,|\\n)[ \\t]*")
            + group(AddressPart::suburb, QStringLiteral("[^,\\d\\n]*[^,\\d\\s]")) + QStringLiteral(",?[ \\t]+")
            + group(AddressPart::state, QStringLiteral("NSW|VIC|QLD|SA|WA|TAS|ACT|NT")) + QStringLiteral("[ \\t]+")
            + group(AddressPart::postcode, QStringLiteral("\\d{4}")) + QStringLiteral("\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
}

RecordPatterns &RecordPatterns::addressParts(const QStringList &labels)
{
    return text(QStringLiteral("streetAddress"), {address(labels, AddressPart::street)})
        .text(QStringLiteral("suburb"), {address(labels, AddressPart::suburb)})
        .text(QStringLiteral("state"), {address(labels, AddressPart::state)})
        .text(QStringLiteral("postcode"), {address(labels, AddressPart::postcode)});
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
