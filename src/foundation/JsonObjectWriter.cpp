#include "foundation/JsonObjectWriter.h"

#include "foundation/IsoDateTime.h"
#include "foundation/UuidText.h"

#include <cmath>

JsonObjectWriter::Result<QJsonValue> JsonObjectWriter::writeDate(const QDateTime &value)
{
    const std::optional<QString> text = IsoDateTime::format(value);
    if (!text)
        return tl::unexpected(JsonEncodeError { {},
            QStringLiteral("Unable to encode the date as an ISO 8601 date-time (invalid, or outside years 1-9999).") });
    return QJsonValue(*text);
}

JsonObjectWriter::Result<QJsonValue> JsonObjectWriter::writeNumber(double value)
{
    if (!std::isfinite(value))
        return tl::unexpected(JsonEncodeError { {},
            QStringLiteral("Unable to encode Double.%1 directly in JSON.")
                .arg(std::isnan(value) ? QStringLiteral("nan") : QStringLiteral("infinity")) });
    return QJsonValue(value);
}

void JsonObjectWriter::string(QStringView key, const QString &value)
{
    json(key, value);
}

void JsonObjectWriter::optionalString(QStringView key, const std::optional<QString> &value)
{
    if (value)
        json(key, *value);
}

void JsonObjectWriter::boolean(QStringView key, bool value)
{
    json(key, value);
}

void JsonObjectWriter::optionalBoolean(QStringView key, std::optional<bool> value)
{
    if (value)
        json(key, *value);
}

void JsonObjectWriter::integer(QStringView key, qint64 value)
{
    json(key, value);
}

void JsonObjectWriter::optionalInteger(QStringView key, std::optional<qint64> value)
{
    if (value)
        json(key, *value);
}

void JsonObjectWriter::number(QStringView key, double value)
{
    this->value<double>(key, value, &writeNumber);
}

void JsonObjectWriter::optionalNumber(QStringView key, std::optional<double> value)
{
    if (value)
        number(key, *value);
}

void JsonObjectWriter::date(QStringView key, const QDateTime &value)
{
    this->value<QDateTime>(key, value, &writeDate);
}

void JsonObjectWriter::optionalDate(QStringView key, const std::optional<QDateTime> &value)
{
    if (value)
        date(key, *value);
}

void JsonObjectWriter::uuid(QStringView key, const QUuid &value)
{
    json(key, UuidText::format(value));
}

void JsonObjectWriter::optionalUuid(QStringView key, const std::optional<QUuid> &value)
{
    if (value)
        uuid(key, *value);
}

void JsonObjectWriter::json(QStringView key, const QJsonValue &value)
{
    if (!failed())
        m_object.insert(key, value);
}

void JsonObjectWriter::fail(const JsonEncodeError &error)
{
    if (!m_error)
        m_error = error;
}

void JsonObjectWriter::failNested(QStringView key, JsonEncodeError error)
{
    error.codingPath.prepend(key.toString());
    fail(error);
}

JsonObjectWriter::Result<QJsonObject> JsonObjectWriter::finish() const
{
    if (m_error)
        return tl::unexpected(*m_error);
    return m_object;
}
