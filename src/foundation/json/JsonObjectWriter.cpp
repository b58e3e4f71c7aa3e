#include "foundation/json/JsonObjectWriter.h"

#include "foundation/json/JsonNumber.h"
#include "foundation/time/IsoDateTime.h"

#include <cmath>

namespace {

QString invalidDateDetail()
{
    return QStringLiteral("Unable to encode the date as an ISO 8601 date-time (invalid, or outside years 1-9999).");
}

} // namespace

void JsonObjectWriter::set(QLatin1StringView key, double value)
{
    if (!std::isfinite(value))
        fail({QStringList{QString(key)},
              QStringLiteral("Unable to encode Double.%1 directly in JSON.")
                  .arg(std::isnan(value) ? QStringLiteral("nan") : QStringLiteral("infinity"))});
    m_object.insert(key, jsonNumber(value));
}

void JsonObjectWriter::setConverted(QLatin1StringView key, const tl::expected<QJsonValue, JsonEncodeError> &value)
{
    if (!value) {
        JsonEncodeError error = value.error();
        error.codingPath.prepend(QString(key));
        fail(error);
        return;
    }
    m_object.insert(key, *value);
}

void JsonObjectWriter::set(QLatin1StringView key, const QDateTime &value)
{
    const std::optional<QString> text = IsoDateTime::format(value);
    if (!text) {
        fail({QStringList{QString(key)}, invalidDateDetail()});
        return;
    }
    m_object.insert(key, *text);
}

void JsonObjectWriter::set(QLatin1StringView key, const QList<QDateTime> &values)
{
    QJsonArray array;
    for (qsizetype index = 0; index < values.size(); ++index) {
        const std::optional<QString> text = IsoDateTime::format(values.at(index));
        if (!text) {
            fail({QStringList{QString(key), QStringLiteral("Index %1").arg(index)}, invalidDateDetail()});
            return;
        }
        array.append(*text);
    }
    m_object.insert(key, array);
}

tl::expected<QJsonObject, JsonEncodeError> JsonObjectWriter::finish() const
{
    if (m_error)
        return tl::unexpected(*m_error);
    return m_object;
}

void JsonObjectWriter::fail(const JsonEncodeError &error)
{
    if (!m_error)
        m_error = error;
}

void JsonObjectWriter::set(QLatin1StringView key, const QList<int> &values)
{
    QJsonArray array;
    for (const int value : values)
        array.append(value);
    m_object.insert(key, array);
}
