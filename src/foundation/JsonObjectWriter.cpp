#include "foundation/JsonObjectWriter.h"

#include "foundation/JsonNumber.h"

void JsonObjectWriter::set(QLatin1StringView key, double value)
{
    m_object.insert(key, jsonNumber(value));
}

void JsonObjectWriter::set(QLatin1StringView key, const QList<int> &values)
{
    QJsonArray array;
    for (const int value : values)
        array.append(value);
    m_object.insert(key, array);
}
