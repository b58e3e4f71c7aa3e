#include "records/AnyCodableBlob.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

bool isInteger(const QJsonValue &value)
{
    // Qt's parser keeps a number written without fraction or exponent that fits 64 bits as an integer.
    return value.isDouble() && QCborValue::fromJsonValue(value).isInteger();
}

bool blobsEqual(const QJsonValue &a, const QJsonValue &b);

bool arraysEqual(const QJsonArray &a, const QJsonArray &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!blobsEqual(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

bool objectsEqual(const QJsonObject &a, const QJsonObject &b)
{
    if (a.size() != b.size())
        return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
        const auto other = b.constFind(it.key());
        if (other == b.constEnd() || !blobsEqual(it.value(), other.value()))
            return false;
    }
    return true;
}

bool blobsEqual(const QJsonValue &a, const QJsonValue &b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case QJsonValue::Double:
        if (isInteger(a) != isInteger(b))
            return false;
        return isInteger(a) ? a.toInteger() == b.toInteger() : a.toDouble() == b.toDouble();
    case QJsonValue::Array:
        return arraysEqual(a.toArray(), b.toArray());
    case QJsonValue::Object:
        return objectsEqual(a.toObject(), b.toObject());
    default:
        return a == b;
    }
}

size_t hashValue(const QJsonValue &value, size_t seed)
{
    const AnyCodableBlob::Kind kind = AnyCodableBlob(value).kind();
    seed = qHash(int(kind), seed);
    switch (kind) {
    case AnyCodableBlob::Kind::boolean:
        return qHash(value.toBool(), seed);
    case AnyCodableBlob::Kind::integer:
        return qHash(value.toInteger(), seed);
    case AnyCodableBlob::Kind::floating: {
        const double number = value.toDouble();
        return qHash(number == 0.0 ? 0.0 : number, seed); // +0 and -0 alike
    }
    case AnyCodableBlob::Kind::string:
        return qHash(value.toString(), seed);
    case AnyCodableBlob::Kind::array: {
        const QJsonArray array = value.toArray();
        for (const QJsonValue &element : array)
            seed = hashValue(element, seed);
        return seed;
    }
    case AnyCodableBlob::Kind::object: {
        // Keys come out of a QJsonObject sorted, so the hash does not depend on the written order.
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            seed = hashValue(it.value(), qHash(it.key(), seed));
        return seed;
    }
    case AnyCodableBlob::Kind::null:
        break;
    }
    return seed;
}

} // namespace

AnyCodableBlob::AnyCodableBlob(const QJsonValue &value) : m_value(value) { }

AnyCodableBlob::Kind AnyCodableBlob::kind() const
{
    switch (m_value.type()) {
    case QJsonValue::Bool:
        return Kind::boolean;
    case QJsonValue::Double:
        return isInteger(m_value) ? Kind::integer : Kind::floating;
    case QJsonValue::String:
        return Kind::string;
    case QJsonValue::Array:
        return Kind::array;
    case QJsonValue::Object:
        return Kind::object;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return Kind::null;
}

tl::expected<AnyCodableBlob, JsonDecodeError> AnyCodableBlob::fromJson(const QJsonValue &value, const QStringList &path)
{
    if (value.isUndefined())
        return tl::unexpected(
            JsonDecodeError::dataCorrupted(path, QStringLiteral("Unsupported JSON value in AnyCodableBlob")));
    return AnyCodableBlob(value);
}

bool AnyCodableBlob::operator==(const AnyCodableBlob &other) const
{
    return blobsEqual(m_value, other.m_value);
}

size_t qHash(const AnyCodableBlob &blob, size_t seed)
{
    return hashValue(blob.value(), seed);
}
