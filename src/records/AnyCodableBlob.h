#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonValue>
#include <QStringList>

#include <tl/expected.hpp>

// Any JSON value, carried unchanged: an element of a matter file's `institutions` list that does
// not read as an institution is kept as one and written back as it was read. A whole number is
// an integer (as 3.0 is) and keeps every digit of its 64 bits; other numbers are floating-point.
class AnyCodableBlob final
{
public:
    enum class Kind {
        boolean,
        integer,
        floating,
        string,
        array,
        object,
        null
    };

    AnyCodableBlob() = default; // null
    explicit AnyCodableBlob(const QJsonValue &value);

    Kind kind() const;
    const QJsonValue &value() const { return m_value; }

    // Any value a JSON document can hold reads; only an undefined value (no value at all) fails,
    // as corrupted data "Unsupported JSON value in AnyCodableBlob".
    static tl::expected<AnyCodableBlob, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                  const QStringList &path = {});
    QJsonValue toJson() const { return m_value; }

    // Same kind and equal payload: integers exactly, floating-point numbers numerically, lists in
    // order, objects whatever the order of their keys.
    bool operator==(const AnyCodableBlob &other) const;

private:
    QJsonValue m_value;
};

size_t qHash(const AnyCodableBlob &blob, size_t seed = 0);
