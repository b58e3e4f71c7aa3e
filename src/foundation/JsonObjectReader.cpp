#include "foundation/JsonObjectReader.h"

#include "foundation/IsoDateTime.h"
#include "foundation/UuidText.h"

#include <cmath>

JsonObjectReader::JsonObjectReader(const QJsonObject &object, const JsonPath &path) : m_object(object), m_path(path) { }

JsonObjectReader::Result<JsonObjectReader> JsonObjectReader::open(const QJsonValue &value, const JsonPath &path)
{
    if (value.isNull())
        return tl::unexpected(JsonDecodeError::valueNotFound(path, QStringLiteral("Dictionary")));
    if (!value.isObject())
        return tl::unexpected(JsonDecodeError::typeMismatch(path, QStringLiteral("Dictionary"), describeFound(value)));
    return JsonObjectReader(value.toObject(), path);
}

QString JsonObjectReader::describeFound(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("bool");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("a dictionary");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

JsonObjectReader::Result<QString> JsonObjectReader::readString(const QJsonValue &value, const JsonPath &path)
{
    if (value.isNull())
        return tl::unexpected(JsonDecodeError::valueNotFound(path, QStringLiteral("String")));
    if (!value.isString())
        return tl::unexpected(JsonDecodeError::typeMismatch(path, QStringLiteral("String"), describeFound(value)));
    return value.toString();
}

JsonObjectReader::Result<bool> JsonObjectReader::readBool(const QJsonValue &value, const JsonPath &path)
{
    if (value.isNull())
        return tl::unexpected(JsonDecodeError::valueNotFound(path, QStringLiteral("Bool")));
    if (!value.isBool())
        return tl::unexpected(JsonDecodeError::typeMismatch(path, QStringLiteral("Bool"), describeFound(value)));
    return value.toBool();
}

JsonObjectReader::Result<qint64> JsonObjectReader::readInteger(const QJsonValue &value, const JsonPath &path)
{
    if (value.isNull())
        return tl::unexpected(JsonDecodeError::valueNotFound(path, QStringLiteral("Int")));
    if (!value.isDouble())
        return tl::unexpected(JsonDecodeError::typeMismatch(path, QStringLiteral("Int"), describeFound(value)));
    const double number = value.toDouble();
    // 2^63 is the first double beyond the range of a 64-bit integer.
    if (number != std::floor(number) || number < -9223372036854775808.0 || number >= 9223372036854775808.0)
        return tl::unexpected(JsonDecodeError::dataCorrupted(
            path, QStringLiteral("Parsed JSON number <%1> does not fit in Int.").arg(number, 0, 'g', 17)));
    return value.toInteger();
}

JsonObjectReader::Result<double> JsonObjectReader::readDouble(const QJsonValue &value, const JsonPath &path)
{
    if (value.isNull())
        return tl::unexpected(JsonDecodeError::valueNotFound(path, QStringLiteral("Double")));
    if (!value.isDouble())
        return tl::unexpected(JsonDecodeError::typeMismatch(path, QStringLiteral("Double"), describeFound(value)));
    return value.toDouble();
}

JsonObjectReader::Result<QDateTime> JsonObjectReader::readDate(const QJsonValue &value, const JsonPath &path)
{
    if (value.isNull())
        return tl::unexpected(JsonDecodeError::valueNotFound(path, QStringLiteral("Date")));
    // A date is read from a string: any other type is a mismatch for String.
    if (!value.isString())
        return tl::unexpected(JsonDecodeError::typeMismatch(path, QStringLiteral("String"), describeFound(value)));
    const std::optional<QDateTime> date = IsoDateTime::parse(value.toString());
    if (!date)
        return tl::unexpected(
            JsonDecodeError::dataCorrupted(path, QStringLiteral("Expected date string to be ISO8601-formatted.")));
    return *date;
}

JsonObjectReader::Result<QUuid> JsonObjectReader::readUuid(const QJsonValue &value, const JsonPath &path)
{
    if (value.isNull())
        return tl::unexpected(JsonDecodeError::valueNotFound(path, QStringLiteral("UUID")));
    if (!value.isString())
        return tl::unexpected(JsonDecodeError::typeMismatch(path, QStringLiteral("String"), describeFound(value)));
    const std::optional<QUuid> uuid = UuidText::parse(value.toString());
    if (!uuid)
        return tl::unexpected(JsonDecodeError::dataCorrupted(
            path, QStringLiteral("Attempted to decode UUID from invalid UUID string.")));
    return *uuid;
}

bool JsonObjectReader::has(QStringView key) const
{
    const auto found = m_object.constFind(key);
    return found != m_object.constEnd() && !found->isNull();
}

void JsonObjectReader::fail(const JsonDecodeError &error)
{
    if (!m_error)
        m_error = error;
}

const QJsonValue *JsonObjectReader::requiredValue(QStringView key, const QString &typeName)
{
    if (failed())
        return nullptr;
    const auto found = m_object.constFind(key);
    if (found == m_object.constEnd()) {
        fail(JsonDecodeError::keyNotFound(m_path, key.toString()));
        return nullptr;
    }
    if (found->isNull()) {
        fail(JsonDecodeError::valueNotFound(pathTo(key), typeName));
        return nullptr;
    }
    m_current = *found;
    return &m_current;
}

QString JsonObjectReader::string(QStringView key)
{
    return value<QString>(key, &readString, QStringLiteral("String"));
}

std::optional<QString> JsonObjectReader::optionalString(QStringView key)
{
    return optionalValue<QString>(key, &readString);
}

bool JsonObjectReader::boolean(QStringView key)
{
    return value<bool>(key, &readBool, QStringLiteral("Bool"));
}

std::optional<bool> JsonObjectReader::optionalBoolean(QStringView key)
{
    return optionalValue<bool>(key, &readBool);
}

qint64 JsonObjectReader::integer(QStringView key)
{
    return value<qint64>(key, &readInteger, QStringLiteral("Int"));
}

std::optional<qint64> JsonObjectReader::optionalInteger(QStringView key)
{
    return optionalValue<qint64>(key, &readInteger);
}

double JsonObjectReader::number(QStringView key)
{
    return value<double>(key, &readDouble, QStringLiteral("Double"));
}

std::optional<double> JsonObjectReader::optionalNumber(QStringView key)
{
    return optionalValue<double>(key, &readDouble);
}

QDateTime JsonObjectReader::date(QStringView key)
{
    return value<QDateTime>(key, &readDate, QStringLiteral("Date"));
}

std::optional<QDateTime> JsonObjectReader::optionalDate(QStringView key)
{
    return optionalValue<QDateTime>(key, &readDate);
}

QUuid JsonObjectReader::uuid(QStringView key)
{
    return value<QUuid>(key, &readUuid, QStringLiteral("UUID"));
}

std::optional<QUuid> JsonObjectReader::optionalUuid(QStringView key)
{
    return optionalValue<QUuid>(key, &readUuid);
}
