/*
 * Builds each kind of property through its own factory, which leaves the fields its type does not
 * use empty, and finds a record's properties by name. recordList() unpacks a record into a
 * property and listedRecord() puts it together again.
 */
#include "intake/RecordSchema.h"

#include <utility>

QString ClosedSet::unexpectedValueText(const QString &offending) const
{
    const QString noun = wording == Wording::rawValue ? QStringLiteral("rawValue") : QStringLiteral("value");
    return QStringLiteral("Unexpected ") + noun + QStringLiteral(" \"") + offending + QStringLiteral("\" for ")
        + typeName;
}

SchemaProperty SchemaProperty::text(QString name, QString description)
{
    // Values are matched to members by position, so the order of SchemaProperty's fields matters
    // here and in the factories below.
    return {std::move(name), std::move(description), Type::text, {}, {}, {}};
}

SchemaProperty SchemaProperty::truthValue(QString name, QString description)
{
    return {std::move(name), std::move(description), Type::truthValue, {}, {}, {}};
}

SchemaProperty SchemaProperty::textList(QString name, QString description)
{
    return {std::move(name), std::move(description), Type::textList, {}, {}, {}};
}

SchemaProperty SchemaProperty::oneOf(QString name, QString description, ClosedSet set)
{
    return {std::move(name), std::move(description), Type::closedSet, std::move(set), {}, {}};
}

SchemaProperty SchemaProperty::recordList(QString name, QString description, const RecordSchema &record)
{
    SchemaProperty property{std::move(name), std::move(description), Type::recordList, {}, record.name, {}};
    // Copied element by element, so later changes to `record` do not reach the property.
    property.recordFields.assign(record.properties.cbegin(), record.properties.cend());
    return property;
}

// Builds a new schema on each call; a pointer from its property() is valid only while that schema
// lives. Other types give an empty name and no properties.
RecordSchema SchemaProperty::listedRecord() const
{
    return RecordSchema{recordName, QList<SchemaProperty>(recordFields.cbegin(), recordFields.cend())};
}

const SchemaProperty *RecordSchema::property(const QString &propertyName) const
{
    // Names are compared case-sensitively and the first of two equal names wins. The pointer leads
    // into `properties`, so changing that list can invalidate it.
    for (const SchemaProperty &candidate : properties) {
        if (candidate.name == propertyName)
            return &candidate;
    }
    return nullptr;
}
