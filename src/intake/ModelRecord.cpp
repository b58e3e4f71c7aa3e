/*
 * Turns the provider's JSON object into a record by walking the schema's properties rather than
 * the answer's keys, so whatever the schema does not name is never copied. The first value that
 * fails its check ends the decoding with an error, and no partial record is returned. Lists of
 * records go through the same decoding, one level deeper for each nested schema. The accessors
 * read the checked object afterwards and report a missing property as absent or empty, not as an
 * error.
 */
#include "intake/ModelRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <utility>

namespace {

LanguageModelError wrongType(const RecordSchema &schema, const SchemaProperty &property, const QString &expected)
{
    return LanguageModelError::decodingFailure(QStringLiteral("Expected ") + expected + QStringLiteral(" for \"")
                                               + property.name + QStringLiteral("\" of ") + schema.name);
}

// The text of a JSON value that is no string, for a decoding failure.
QString jsonText(const QJsonValue &value)
{
    // A JSON document holds an array or object at its top, so the value is wrapped in an array and
    // the brackets are cut off again: 7 is written as [7] and comes back as 7.
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).sliced(1));
}

} // namespace

ModelRecord::ModelRecord(QJsonObject values) : m_values(std::move(values)) { }

tl::expected<ModelRecord, LanguageModelError> ModelRecord::decode(const QJsonObject &answer, const RecordSchema &schema)
{
    QJsonObject values;
    for (const SchemaProperty &property : schema.properties) {
        const QJsonValue value = answer.value(property.name);
        // No property is required here: a missing one passes, and callers must handle its absence.
        if (value.isUndefined() || value.isNull())
            continue;
        switch (property.type) {
        case SchemaProperty::Type::text:
            if (!value.isString())
                return tl::unexpected(wrongType(schema, property, QStringLiteral("text")));
            break;
        case SchemaProperty::Type::truthValue:
            if (!value.isBool())
                return tl::unexpected(wrongType(schema, property, QStringLiteral("a truth value")));
            break;
        case SchemaProperty::Type::textList: {
            if (!value.isArray())
                return tl::unexpected(wrongType(schema, property, QStringLiteral("a list of text")));
            const QJsonArray items = value.toArray();
            // One item that is no string fails the whole answer; an empty list passes and is kept.
            for (const QJsonValue &item : items) {
                if (!item.isString())
                    return tl::unexpected(wrongType(schema, property, QStringLiteral("a list of text")));
            }
            break;
        }
        case SchemaProperty::Type::recordList: {
            if (!value.isArray())
                return tl::unexpected(wrongType(schema, property, QStringLiteral("a list of records")));
            const RecordSchema listed = property.listedRecord();
            QJsonArray records;
            const QJsonArray items = value.toArray();
            for (const QJsonValue &item : items) {
                if (!item.isObject())
                    return tl::unexpected(wrongType(schema, property, QStringLiteral("a list of records")));
                // The decoded record is appended, not the item as given, so undeclared keys are
                // gone at this depth too.
                const auto record = decode(item.toObject(), listed);
                if (!record)
                    return tl::unexpected(record.error());
                records.append(record->json());
            }
            values.insert(property.name, records);
            // Goes past the insert after the switch, which would put the unfiltered list back over
            // the decoded one.
            continue;
        }
        case SchemaProperty::Type::closedSet: {
            // A value that is no string fails even when its text is in the set: the number 1 does
            // not match "1", and the error quotes it as 1.
            const QString offered = value.isString() ? value.toString() : jsonText(value);
            if (!value.isString() || !property.closedSet.values.contains(offered))
                return tl::unexpected(
                    LanguageModelError::decodingFailure(property.closedSet.unexpectedValueText(offered)));
            break;
        }
        }
        values.insert(property.name, value);
    }
    return ModelRecord(std::move(values));
}

std::optional<QString> ModelRecord::text(const QString &name) const
{
    const QJsonValue value = m_values.value(name);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<bool> ModelRecord::truthValue(const QString &name) const
{
    const QJsonValue value = m_values.value(name);
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

QList<ModelRecord> ModelRecord::records(const QString &name) const
{
    QList<ModelRecord> list;
    // A missing name gives an empty array, hence an empty list.
    const QJsonArray items = m_values.value(name).toArray();
    for (const QJsonValue &item : items)
        list.append(ModelRecord(item.toObject()));
    return list;
}

QStringList ModelRecord::texts(const QString &name) const
{
    QStringList list;
    const QJsonArray items = m_values.value(name).toArray();
    for (const QJsonValue &item : items)
        list.append(item.toString());
    return list;
}
