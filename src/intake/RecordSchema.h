#pragma once

#include "foundation/json/EnumCoding.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// A closed set of strings a record property takes one of: the set's type name, its values in order,
// and how a value outside it is reported. Sets of stored raw values (the document kinds) report
// `Unexpected rawValue "x" for DocumentKind`; the extractors' own sets report
// `Unexpected value "x" for ExtractedSex`.
struct ClosedSet
{
    enum class Wording {
        rawValue,
        value,
    };

    QString typeName;
    QStringList values;
    Wording wording = Wording::value;

    // The decoding failure's text for `offending`.
    QString unexpectedValueText(const QString &offending) const;

    // The set of every raw value of a coded enumeration, in declared order.
    template <CodedEnum E>
    static ClosedSet of(const QString &typeName, Wording wording)
    {
        ClosedSet set{typeName, {}, wording};
        for (const E value : allCases<E>())
            set.values.append(rawValue(value));
        return set;
    }

    bool operator==(const ClosedSet &) const = default;
};

struct RecordSchema;

// One property of a record the document reader fills: its name, what it holds (the description the
// reader is given) and its type.
struct SchemaProperty
{
    enum class Type {
        text,
        truthValue,
        textList,
        closedSet,
        recordList,
    };

    QString name;
    QString description;
    Type type = Type::text;
    ClosedSet closedSet; // for Type::closedSet only
    QString recordName;  // for Type::recordList only: the listed records' name
    // and their properties, in order (a standard vector: it may hold the type it is a member of)
    std::vector<SchemaProperty> recordFields;

    static SchemaProperty text(QString name, QString description);
    static SchemaProperty truthValue(QString name, QString description);
    static SchemaProperty textList(QString name, QString description);
    static SchemaProperty oneOf(QString name, QString description, ClosedSet set);
    // A list of smaller records, each of `record`'s properties.
    static SchemaProperty recordList(QString name, QString description, const RecordSchema &record);

    // The schema of each listed record (Type::recordList).
    RecordSchema listedRecord() const;

    bool operator==(const SchemaProperty &) const = default;
};

// The record the document reader is asked to fill: its name (the key under which the rules-based
// reader keeps its reading of it) and its properties in order. Every property is optional: the
// reader leaves out what the document does not state.
struct RecordSchema
{
    QString name;
    QList<SchemaProperty> properties;

    // The property called `name`, or null.
    const SchemaProperty *property(const QString &propertyName) const;

    bool operator==(const RecordSchema &) const = default;
};
