#include "foundation/JsonObjectReader.h"

#include "foundation/IsoDateTime.h"
#include "foundation/UuidText.h"

#include <cmath>

namespace {

// Null is ValueNotFound for `nullType`; a value of another JSON type is a mismatch for `type`.
std::optional<JsonDecodeError> checkType(const QJsonValue &value, const JsonPath &path, QJsonValue::Type expected,
    const QString &nullType, const QString &type)
{
    if (value.isNull())
        return JsonDecodeError::valueNotFound(path, nullType);
    if (value.type() != expected)
        return JsonDecodeError::typeMismatch(path, type, JsonObjectReader::describeFound(value));
    return std::nullopt;
}

} // namespace

JsonObjectReader::JsonObjectReader(const QJsonObject &object, const JsonPath &path)
    : m_object(object)
    , m_path(path)
{ }

JsonObjectReader::Result<JsonObjectReader> JsonObjectReader::open(const QJsonValue &value, const JsonPath &path)
{
    if (auto error
        = checkType(value, path, QJsonValue::Object, QStringLiteral("Dictionary"), QStringLiteral("Dictionary")))
        return tl::unexpected(*error);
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
    if (auto error = checkType(value, path, QJsonValue::String, QStringLiteral("String"), QStringLiteral("String")))
        return tl::unexpected(*error);
    return value.toString();
}

JsonObjectReader::Result<bool> JsonObjectReader::readBool(const QJsonValue &value, const JsonPath &path)
{
    if (auto error = checkType(value, path, QJsonValue::Bool, QStringLiteral("Bool"), QStringLiteral("Bool")))
        return tl::unexpected(*error);
    return value.toBool();
}

JsonObjectReader::Result<qint64> JsonObjectReader::readInteger(const QJsonValue &value, const JsonPath &path)
{
    if (auto error = checkType(value, path, QJsonValue::Double, QStringLiteral("Int"), QStringLiteral("Int")))
        return tl::unexpected(*error);
    const double number = value.toDouble();
    // 2^63 is the first double beyond the range of a 64-bit integer.
    if (number != std::floor(number) || number < -9223372036854775808.0 || number >= 9223372036854775808.0)
        return tl::unexpected(JsonDecodeError::dataCorrupted(
            path, QStringLiteral("Parsed JSON number <%1> does not fit in Int.").arg(number, 0, 'g', 17)));
    return value.toInteger();
}

JsonObjectReader::Result<double> JsonObjectReader::readDouble(const QJsonValue &value, const JsonPath &path)
{
    if (auto error = checkType(value, path, QJsonValue::Double, QStringLiteral("Double"), QStringLiteral("Double")))
        return tl::unexpected(*error);
    return value.toDouble();
}

JsonObjectReader::Result<QDateTime> JsonObjectReader::readDate(const QJsonValue &value, const JsonPath &path)
{
    // A date is read from a string: another JSON type is a mismatch for String.
    if (auto error = checkType(value, path, QJsonValue::String, QStringLiteral("Date"), QStringLiteral("String")))
        return tl::unexpected(*error);
    const std::optional<QDateTime> date = IsoDateTime::parse(value.toString());
    if (!date)
        return tl::unexpected(
            JsonDecodeError::dataCorrupted(path, QStringLiteral("Expected date string to be ISO8601-formatted.")));
    return *date;
}

JsonObjectReader::Result<QUuid> JsonObjectReader::readUuid(const QJsonValue &value, const JsonPath &path)
{
    if (auto error = checkType(value, path, QJsonValue::String, QStringLiteral("UUID"), QStringLiteral("String")))
        return tl::unexpected(*error);
    const std::optional<QUuid> uuid = UuidText::parse(value.toString());
    if (!uuid)
        return tl::unexpected(
            JsonDecodeError::dataCorrupted(path, QStringLiteral("Attempted to decode UUID from invalid UUID string.")));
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
