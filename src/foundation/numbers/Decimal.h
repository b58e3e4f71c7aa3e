#pragma once

#include <QString>
#include <QStringView>

#include <tl/expected.hpp>

#include <compare>
#include <cstddef>
#include <functional>

// Why a decimal operation could not give a result.
struct DecimalError
{
    enum class Kind {
        InvalidText,   // the text is not a plain decimal number
        TooManyDigits, // the text holds more significant digits than a Decimal keeps
        OutOfRange,    // the result's exponent (or a fixed-scale quotient's size) is beyond what a Decimal holds
        DivisionByZero,
    };
    Kind kind;
    QString message;
};

// An exact base-10 number for every amount of money: a sign, a coefficient of at most 38 decimal
// digits and a base-10 exponent. Sums, differences and products are exact while they fit in 38
// significant digits (always, for amounts of dollars and cents); a result needing more digits is
// rounded half-even to 38 significant digits. Division either rounds to a given number of places
// with a chosen mode or to 38 significant digits. Nothing rounds to cents unless asked.
//
// Values are kept normalised (no trailing zeros in the coefficient), so 1.5 and 1.50 are the same
// value, compare equal and hash alike.
class Decimal final
{
public:
    enum class Rounding {
        HalfEven,         // halves go to the even neighbour (banker's rounding)
        HalfAwayFromZero, // halves go away from zero ("plain": 0.125 -> 0.13, -0.125 -> -0.13)
        TowardZero,       // drop the excess digits
        AwayFromZero,     // any excess makes the magnitude one unit larger
    };

    static constexpr int kMaxDigits = 38;
    static constexpr int kMinExponent = -6176;
    static constexpr int kMaxExponent = 6144;

    Decimal() = default;
    Decimal(int value);       // NOLINT: implicit, so that amount * 2 reads naturally
    Decimal(long value);      // NOLINT
    Decimal(long long value); // NOLINT

    // coefficient x 10^exponent, e.g. fromParts(12345, -2) is 123.45.
    static tl::expected<Decimal, DecimalError> fromParts(long long coefficient, int exponent);

    // Strict plain text: an optional "-", one or more ASCII digits, and optionally "." followed by
    // one or more digits; nothing else (no spaces, "+", grouping or exponent). More than 38
    // significant digits is refused rather than rounded.
    static tl::expected<Decimal, DecimalError> parse(QStringView text);

    // Checked arithmetic.
    tl::expected<Decimal, DecimalError> add(const Decimal &other) const;
    tl::expected<Decimal, DecimalError> subtract(const Decimal &other) const;
    tl::expected<Decimal, DecimalError> multiply(const Decimal &other) const;
    // The quotient rounded to 38 significant digits (half-even).
    tl::expected<Decimal, DecimalError> divide(const Decimal &divisor) const;
    // The quotient rounded to `places` digits after the point with `mode` (negative places round
    // to tens, hundreds...). Fails when the rounded quotient needs more than 38 digits.
    tl::expected<Decimal, DecimalError> divide(const Decimal &divisor, int places, Rounding mode) const;

    // The negation; never fails.
    Decimal operator-() const;

    // Rounded to `places` digits after the point (negative places round to tens, hundreds...).
    // Fails with OutOfRange when the rounding carries past the largest exponent (9.9e6144 to
    // 10^6144 places gives 10^6145).
    tl::expected<Decimal, DecimalError> round(int places, Rounding mode) const;
    // Rounded to `places` digits after the point, which never fails (round() also rounds to tens,
    // hundreds...).
    Decimal rounded(unsigned places, Rounding mode) const;

    bool isZero() const { return m_coefficient == 0; }
    bool isNegative() const { return m_negative; }
    Decimal abs() const;
    // The digits after the point that the value needs (0 for whole numbers).
    int fractionDigits() const { return m_exponent < 0 ? -m_exponent : 0; }

    // Plain text: optional "-", digits, and "." with the fractional digits when there are any;
    // no grouping and no exponent ("1234.5", "-0.05", "100").
    QString toPlainText() const;
    // Plain text with exactly `places` (>= 0) digits after the point, rounded with `mode`.
    QString toFixedText(int places, Rounding mode = Rounding::HalfEven) const;
    // Australian dollars: "$", thousands grouped with ",", two decimals ("$1,234.50", "-$5.00").
    QString toMoneyText(Rounding mode = Rounding::HalfEven) const;

    bool operator==(const Decimal &other) const = default;
    std::strong_ordering operator<=>(const Decimal &other) const;

    size_t hashValue(size_t seed = 0) const;

private:
    friend class DecimalArithmetic;

    bool m_negative = false;
    unsigned __int128 m_coefficient = 0; // below 10^38, no trailing zeros
    int m_exponent = 0;
};

size_t qHash(const Decimal &value, size_t seed = 0);

template <>
struct std::hash<Decimal>
{
    size_t operator()(const Decimal &value) const noexcept { return value.hashValue(); }
};
