#include "foundation/json/JsonObjectReader.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

JsonObjectReader::JsonObjectReader(const QJsonValue &value, const QStringList &path) : m_path(path)
{
    if (value.isObject())
        m_object = value.toObject();
    else if (value.isNull() || value.isUndefined())
        m_error = JsonDecodeError::valueNotFound(path, objectTypeName());
    else
        m_error = JsonDecodeError::typeMismatch(path, objectTypeName(), foundText(value));
}

QString JsonObjectReader::string(QLatin1StringView key)
{
    return required(key, &JsonObjectReader::decodeString);
}

std::optional<QString> JsonObjectReader::optionalString(QLatin1StringView key)
{
    return optional(key, &JsonObjectReader::decodeString);
}

std::optional<bool> JsonObjectReader::optionalBool(QLatin1StringView key)
{
    return optional(key, &JsonObjectReader::decodeBool);
}

double JsonObjectReader::number(QLatin1StringView key)
{
    return required(key, &JsonObjectReader::decodeDouble);
}

std::optional<double> JsonObjectReader::optionalNumber(QLatin1StringView key)
{
    return optional(key, &JsonObjectReader::decodeDouble);
}

std::optional<int> JsonObjectReader::optionalInt(QLatin1StringView key)
{
    return optional(key, &JsonObjectReader::decodeInt);
}

std::optional<QStringList> JsonObjectReader::optionalStringList(QLatin1StringView key)
{
    return optionalList(key, &JsonObjectReader::decodeString);
}

QList<int> JsonObjectReader::intList(QLatin1StringView key)
{
    return list(key, &JsonObjectReader::decodeInt);
}

JsonObjectReader::Result<QString> JsonObjectReader::decodeString(const QJsonValue &value, const QStringList &path)
{
    if (value.isString())
        return value.toString();
    if (value.isNull() || value.isUndefined())
        return tl::unexpected(JsonDecodeError::valueNotFound(path, QStringLiteral("String")));
    return tl::unexpected(JsonDecodeError::typeMismatch(path, QStringLiteral("String"), foundText(value)));
}

JsonObjectReader::Result<bool> JsonObjectReader::decodeBool(const QJsonValue &value, const QStringList &path)
{
    if (value.isBool())
        return value.toBool();
    if (value.isNull() || value.isUndefined())
        return tl::unexpected(JsonDecodeError::valueNotFound(path, QStringLiteral("Bool")));
    return tl::unexpected(JsonDecodeError::typeMismatch(path, QStringLiteral("Bool"), foundText(value)));
}

JsonObjectReader::Result<int> JsonObjectReader::decodeInt(const QJsonValue &value, const QStringList &path)
{
    if (value.isNull() || value.isUndefined())
        return tl::unexpected(JsonDecodeError::valueNotFound(path, QStringLiteral("Int")));
    if (!value.isDouble())
        return tl::unexpected(JsonDecodeError::typeMismatch(path, QStringLiteral("Int"), foundText(value)));
    // A number with a zero fractional part (3.0) is taken as the integer it equals.
    const double number = value.toDouble();
    if (std::trunc(number) != number || number < double(std::numeric_limits<int>::min())
        || number > double(std::numeric_limits<int>::max())) {
        return tl::unexpected(JsonDecodeError::dataCorrupted(path,
                                                             QStringLiteral("Parsed JSON number <")
                                                                 + QString::number(number, 'g', 17)
                                                                 + QStringLiteral("> does not fit in Int.")));
    }
    return int(number);
}

JsonObjectReader::Result<double> JsonObjectReader::decodeDouble(const QJsonValue &value, const QStringList &path)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isNull() || value.isUndefined())
        return tl::unexpected(JsonDecodeError::valueNotFound(path, QStringLiteral("Double")));
    return tl::unexpected(JsonDecodeError::typeMismatch(path, QStringLiteral("Double"), foundText(value)));
}

JsonObjectReader::Result<QJsonValue> JsonObjectReader::parse(const QByteArray &data)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return tl::unexpected(JsonDecodeError::dataCorrupted(
            {},
            QStringLiteral("The given data was not valid JSON (") + parseError.errorString()
                + QStringLiteral(" at offset ") + QString::number(parseError.offset) + QStringLiteral(").")));
    }
    if (document.isArray())
        return QJsonValue(document.array());
    return QJsonValue(document.object());
}

QString JsonObjectReader::arrayTypeName()
{
    return QStringLiteral("Array<Any>");
}

QString JsonObjectReader::objectTypeName()
{
    return QStringLiteral("Dictionary<String, Any>");
}

QString JsonObjectReader::foundText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a truth value");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

QStringList JsonObjectReader::indexPath(const QStringList &path, qsizetype index)
{
    return QStringList(path) << (QStringLiteral("Index ") + QString::number(index));
}

JsonDecodeError JsonObjectReader::placed(const QStringList &path, JsonDecodeError error)
{
    if (!path.isEmpty())
        error.codingPath = path + error.codingPath;
    return error;
}

QStringList JsonObjectReader::childPath(QLatin1StringView key) const
{
    return QStringList(m_path) << QString(key);
}
