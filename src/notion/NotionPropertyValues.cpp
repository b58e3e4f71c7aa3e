/*
 * Converts between Notion's property JSON and Qt values. The property readers reach their data
 * through typed(), so a value of another shape gives nothing or an empty list, not an error. The
 * builders make the object to send; long text passes through runPieces(), which cuts it into runs.
 * They do not limit the number of runs: checkTextLengths() does that as a separate step over the
 * finished properties. No state is kept between calls.
 */
#include "notion/NotionPropertyValues.h"

#include "notion/NotionDates.h"

#include <QJsonArray>
#include <QLatin1String>
#include <QLocale>
#include <QTextBoundaryFinder>

namespace {
const QChar kByteOrderMark(0xFEFF);

// The value under `typeKey` of a property value object, or undefined.
QJsonValue typed(const QJsonValue &property, const QString &typeKey)
{
    // Undefined turns into an empty object or array when converted, so callers can chain
    // toObject() and value() without checking each step.
    return property.isObject() ? property.toObject().value(typeKey) : QJsonValue(QJsonValue::Undefined);
}

// The segment texts under `typeKey`, joined; nothing when the array is missing or holds a non-object.
std::optional<QString> joinedSegments(const QJsonValue &property, const QString &typeKey)
{
    const QJsonValue segments = typed(property, typeKey);
    if (!segments.isArray())
        return std::nullopt;
    QString text;
    for (const QJsonValue &segment : segments.toArray()) {
        // One non-object discards the text gathered so far, so a partly read text is never
        // returned as if complete.
        if (!segment.isObject())
            return std::nullopt;
        // An object with no readable text adds nothing, and the other segments still count.
        text += NotionPropertyValues::segmentPlainText(segment).value_or(QString());
    }
    // An empty array gives an empty string here, not nothing. readTitleText() passes that on,
    // while readRichText() turns it into nothing.
    return text;
}

QJsonObject textElement(const QString &content)
{
    return QJsonObject{{QStringLiteral("text"), QJsonObject{{QStringLiteral("content"), content}}}};
}
} // namespace

QString NotionPropertyValues::withoutByteOrderMarks(QString text)
{
    // Marks are removed wherever they stand, not only at the start.
    return text.remove(kByteOrderMark);
}

// Tries the name as given, then without marks, then with a single mark in front, so a mark on
// either side does not matter: "No." finds a key stored as mark + "No.", and the marked name finds
// a plain "No.". The exact name goes first so that it wins when both keys exist. Undefined means
// no such key, which differs from a key holding null.
QJsonValue NotionPropertyValues::lookupProperty(const QString &name, const QJsonObject &properties)
{
    if (properties.contains(name))
        return properties.value(name);
    const QString clean = withoutByteOrderMarks(name);
    if (properties.contains(clean))
        return properties.value(clean);
    const QString marked = kByteOrderMark + clean;
    if (properties.contains(marked))
        return properties.value(marked);
    return QJsonValue(QJsonValue::Undefined);
}

std::optional<QString> NotionPropertyValues::segmentPlainText(const QJsonValue &segment)
{
    const QJsonObject object = segment.toObject();
    const QJsonValue content = object.value(QLatin1String("text")).toObject().value(QLatin1String("content"));
    // An empty content string is still an answer, so plain_text is read only when content is
    // missing or not a string.
    if (content.isString())
        return content.toString();
    const QJsonValue plain = object.value(QLatin1String("plain_text"));
    if (plain.isString())
        return plain.toString();
    return std::nullopt;
}

std::optional<QString> NotionPropertyValues::readTitleText(const QJsonValue &property)
{
    return joinedSegments(property, QStringLiteral("title"));
}

std::optional<QString> NotionPropertyValues::readRichText(const QJsonValue &property)
{
    auto text = joinedSegments(property, QStringLiteral("rich_text"));
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

std::optional<double> NotionPropertyValues::readNumber(const QJsonValue &property)
{
    const QJsonValue number = typed(property, QStringLiteral("number"));
    // A null number gives nothing, while 0 is returned as a value.
    return number.isDouble() ? std::optional<double>(number.toDouble()) : std::nullopt;
}

std::optional<bool> NotionPropertyValues::readCheckbox(const QJsonValue &property)
{
    const QJsonValue value = typed(property, QStringLiteral("checkbox"));
    // An unticked box is false; only a missing or mistyped value gives nothing.
    return value.isBool() ? std::optional<bool>(value.toBool()) : std::nullopt;
}

std::optional<QString> NotionPropertyValues::readStringValue(const QJsonValue &property, const QString &typeKey)
{
    const QJsonValue value = typed(property, typeKey);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<QString> NotionPropertyValues::readOptionName(const QJsonValue &property, const QString &typeKey)
{
    // A null option becomes an empty object here, so it reads as nothing.
    const QJsonValue name = typed(property, typeKey).toObject().value(QLatin1String("name"));
    return name.isString() ? std::optional<QString>(name.toString()) : std::nullopt;
}

// An empty relation gives an empty list and a missing one gives nothing, so callers can tell them
// apart. An object without a string id is skipped, but a non-object discards the whole list.
std::optional<QStringList> NotionPropertyValues::readRelationIds(const QJsonValue &property)
{
    const QJsonValue relation = typed(property, QStringLiteral("relation"));
    if (!relation.isArray())
        return std::nullopt;
    QStringList ids;
    for (const QJsonValue &item : relation.toArray()) {
        if (!item.isObject())
            return std::nullopt;
        const QJsonValue id = item.toObject().value(QLatin1String("id"));
        if (id.isString())
            ids.append(id.toString());
    }
    return ids;
}

// More lenient than readRelationIds(): a missing array gives an empty list, and items of the wrong
// shape are skipped, so the result does not show whether anything was left out.
QStringList NotionPropertyValues::readItemValues(const QJsonValue &property, const QString &typeKey,
                                                 const QString &itemKey)
{
    QStringList values;
    for (const QJsonValue &item : typed(property, typeKey).toArray()) {
        const QJsonValue value = item.toObject().value(itemKey);
        if (value.isString())
            values.append(value.toString());
    }
    return values;
}

QStringList NotionPropertyValues::readMultiSelectNames(const QJsonValue &property)
{
    return readItemValues(property, QStringLiteral("multi_select"), QStringLiteral("name"));
}

std::optional<QDateTime> NotionPropertyValues::readDateStart(const QJsonValue &property)
{
    // Only the start is read; the end of a date range is ignored.
    const QJsonValue start = typed(property, QStringLiteral("date")).toObject().value(QLatin1String("start"));
    if (!start.isString())
        return std::nullopt;
    return NotionDates::parseAny(start.toString());
}

std::optional<QString> NotionPropertyValues::trimmedNonEmpty(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Text made only of white space becomes nothing, so a returned value has at least one visible
    // end to it.
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QString NotionPropertyValues::collapseWhitespace(const QString &text)
{
    // Line breaks and tabs count as white space too, so the result is a single line.
    return text.simplified();
}

// The pieces joined in order give back the text exactly, and empty text gives no pieces. Lengths
// are in UTF-16 units. With a limit of 10 and a text of 12 units whose units 9 and 10 are one
// emoji, the cut at 10 falls inside it and moves back to 9, giving pieces of 9 and 3.
QStringList NotionPropertyValues::runPieces(const QString &text)
{
    QStringList pieces;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        // The furthest grapheme boundary within the run's limit (a single cluster longer than the
        // limit is cut inside it rather than never).
        qsizetype end = std::min<qsizetype>(start + kMaxRunLength, text.size());
        // A piece that reaches the end of the text needs no boundary check.
        if (end < text.size()) {
            graphemes.setPosition(int(end));
            if (!graphemes.isAtBoundary()) {
                const qsizetype previous = graphemes.toPreviousBoundary();
                // Accepting a boundary at start would add an empty piece and leave start unmoved,
                // so the loop would not end.
                if (previous > start)
                    end = previous;
            }
        }
        pieces.append(text.mid(start, end - start));
        start = end;
    }
    return pieces;
}

QJsonArray NotionPropertyValues::textRuns(const QString &text)
{
    QJsonArray runs;
    const QStringList pieces = runPieces(text);
    for (const QString &piece : pieces)
        runs.append(textElement(piece));
    return runs;
}

// Counts runs only and trusts textRuns() to have kept each one within its length. Exactly
// kMaxElements runs still pass. The first property over the limit is the one named in the error.
std::optional<CRMError> NotionPropertyValues::checkTextLengths(const QJsonObject &properties)
{
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QJsonObject value = it.value().toObject();
        for (const QLatin1String key : {QLatin1String("rich_text"), QLatin1String("title")}) {
            // Values of other types have neither key and count as zero runs.
            if (value.value(key).toArray().size() > kMaxElements)
                return CRMError::invalidData(
                    QStringLiteral("The text of \u201C%1\u201D is too long to store in Notion (maximum %2 rich-text "
                                   "segments of %3 characters)")
                        .arg(it.key())
                        .arg(kMaxElements)
                        .arg(QLocale(QLocale::English, QLocale::Australia).toString(kMaxRunLength)));
        }
    }
    return std::nullopt;
}

QJsonObject NotionPropertyValues::richTextValue(const std::optional<QString> &text)
{
    // No text and empty text both give an empty array.
    return QJsonObject{{QStringLiteral("rich_text"), text ? textRuns(*text) : QJsonArray()}};
}

QJsonObject NotionPropertyValues::titleValue(const QString &text)
{
    // Unlike rich text, an empty title is sent as one run with empty content, so the array always
    // has an element.
    const QJsonArray runs = text.isEmpty() ? QJsonArray{textElement(QString())} : textRuns(text);
    return QJsonObject{{QStringLiteral("title"), runs}};
}

QJsonObject NotionPropertyValues::selectValue(const std::optional<QString> &name)
{
    // Without a name the value is an explicit null, which clears the choice in Notion; leaving the
    // key out would not say so.
    return QJsonObject{
        {QStringLiteral("select"), name ? QJsonValue(QJsonObject{{QStringLiteral("name"), *name}}) : QJsonValue()}};
}

QJsonObject NotionPropertyValues::multiSelectValue(const QStringList &names)
{
    // Names go out in order, with duplicates kept.
    QJsonArray options;
    for (const QString &name : names)
        options.append(QJsonObject{{QStringLiteral("name"), name}});
    return QJsonObject{{QStringLiteral("multi_select"), options}};
}

QJsonObject NotionPropertyValues::numberValue(double value)
{
    return QJsonObject{{QStringLiteral("number"), value}};
}

QJsonObject NotionPropertyValues::checkboxValue(bool value)
{
    return QJsonObject{{QStringLiteral("checkbox"), value}};
}

QJsonObject NotionPropertyValues::dateValue(const std::optional<QString> &start)
{
    // As with a select, no start means an explicit null. The string is sent as given, so its
    // format is up to the caller.
    return QJsonObject{
        {QStringLiteral("date"), start ? QJsonValue(QJsonObject{{QStringLiteral("start"), *start}}) : QJsonValue()}};
}

QJsonObject NotionPropertyValues::relationValue(const QStringList &ids)
{
    // An empty list gives an empty array, which readRelationIds() reads back as an empty list.
    QJsonArray items;
    for (const QString &id : ids)
        items.append(QJsonObject{{QStringLiteral("id"), id}});
    return QJsonObject{{QStringLiteral("relation"), items}};
}

QJsonObject NotionPropertyValues::peopleValue(const QStringList &userIds)
{
    QJsonArray people;
    for (const QString &id : userIds)
        people.append(QJsonObject{{QStringLiteral("object"), QStringLiteral("user")}, {QStringLiteral("id"), id}});
    return QJsonObject{{QStringLiteral("people"), people}};
}

QJsonObject NotionPropertyValues::emailValue(const QString &email)
{
    // A plain string under its type key, the shape readStringValue() reads back when given the
    // same key; the phone number and URL builders follow it.
    return QJsonObject{{QStringLiteral("email"), email}};
}

QJsonObject NotionPropertyValues::phoneNumberValue(const QString &phone)
{
    return QJsonObject{{QStringLiteral("phone_number"), phone}};
}

QJsonObject NotionPropertyValues::urlValue(const QString &url)
{
    return QJsonObject{{QStringLiteral("url"), url}};
}
