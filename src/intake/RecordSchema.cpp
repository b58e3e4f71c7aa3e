#include "intake/RecordSchema.h"

#include <utility>

QString ClosedSet::unexpectedValueText(const QString &offending) const
{
    const QString noun = wording == Wording::rawValue ? QStringLiteral("rawValue") : QStringLiteral("value");
    return QStringLiteral("Unexpected ") + noun + QStringLiteral(" \"") + offending + QStringLiteral("\" for ")
        + typeName;
}

RecordProperty RecordProperty::text(QString name, QString description)
{
    return {std::move(name), std::move(description), Type::text, {}};
}

RecordProperty RecordProperty::truthValue(QString name, QString description)
{
    return {std::move(name), std::move(description), Type::truthValue, {}};
}

RecordProperty RecordProperty::textList(QString name, QString description)
{
    return {std::move(name), std::move(description), Type::textList, {}};
}

RecordProperty RecordProperty::oneOf(QString name, QString description, ClosedSet set)
{
    return {std::move(name), std::move(description), Type::closedSet, std::move(set)};
}

const RecordProperty *RecordSchema::property(const QString &propertyName) const
{
    for (const RecordProperty &candidate : properties) {
        if (candidate.name == propertyName)
            return &candidate;
    }
    return nullptr;
}
