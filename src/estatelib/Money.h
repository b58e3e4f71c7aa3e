#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "foundation/numbers/Decimal.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

// An amount of Australian dollars, exact. Arithmetic never rounds to cents by itself; 1.5 and
// 1.50 are the same amount. Written as a JSON string of plain decimal text ("-1234.5").
struct Money final
{
    Decimal amount;

    Money() = default;
    explicit Money(const Decimal &value) : amount(value) { }

    static Money zero() { return Money(); }

    // Checked arithmetic: fails only when the result is beyond what a Decimal holds.
    tl::expected<Money, DecimalError> plus(const Money &other) const;
    tl::expected<Money, DecimalError> minus(const Money &other) const;
    tl::expected<Money, DecimalError> times(const Decimal &factor) const;

    // "$1,234,567.89": the en_AU currency form, two decimals, halves away from zero.
    QString formatted() const;

    QJsonValue toJson() const;
    // A string matching ^-?\d+(\.\d+)?$ and nothing else; a JSON number is a type mismatch.
    static tl::expected<Money, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const Money &) const = default;
};

size_t qHash(const Money &money, size_t seed = 0);
