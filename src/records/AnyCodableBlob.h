#pragma once

#include "foundation/JsonDecodeError.h"

#include <QJsonValue>
#include <QStringList>

#include <tl/expected.hpp>

// Any JSON value, carried unchanged: an element of a matter file's `institutions` list that does
// not read as an institution is kept as one and written back as it was read. Integers stay
// integers (3 is not written back as 3.0, and a 64-bit integer keeps every digit).
class AnyCodableBlob final
{
public:
    enum class Kind { boolean, integer, floating, string, array, object, null };

    AnyCodableBlob() = default; // null
    explicit AnyCodableBlob(const QJsonValue &value);

    Kind kind() const;
    const QJsonValue &value() const { return m_value; }

    // Any value a JSON document can hold reads; only an undefined value (no value at all) fails,
    // as corrupted data "Unsupported JSON value in AnyCodableBlob".
    static tl::expected<AnyCodableBlob, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});
    QJsonValue toJson() const { return m_value; }

    // Same kind and equal payload: numbers by value (an integer never equals a floating-point
    // number), lists in order, objects whatever the order of their keys.
    bool operator==(const AnyCodableBlob &other) const;

private:
    QJsonValue m_value;
};

size_t qHash(const AnyCodableBlob &blob, size_t seed = 0);
