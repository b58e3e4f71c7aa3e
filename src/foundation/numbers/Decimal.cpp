#include "foundation/numbers/Decimal.h"

#include <QHashFunctions>

#include <algorithm>
#include <array>
#include <cstdint>

using u128 = unsigned __int128;

namespace {

// A fixed-width unsigned integer wide enough for every intermediate value: products of two
// coefficients (< 10^76), aligned sums (< 10^78) and scaled dividends (< 10^115).
class Wide
{
public:
    static constexpr int kLimbs = 6;

    Wide() = default;
    explicit Wide(u128 value)
    {
        m_limbs[0] = static_cast<uint64_t>(value);
        m_limbs[1] = static_cast<uint64_t>(value >> 64);
    }

    static const Wide &powerOfTen(int exponent); // 0 ... kMaxPower
    static constexpr int kMaxPower = 115;

    bool isZero() const
    {
        return std::all_of(m_limbs.begin(), m_limbs.end(), [](uint64_t limb) { return limb == 0; });
    }
    bool fitsU128() const
    {
        return std::all_of(m_limbs.begin() + 2, m_limbs.end(), [](uint64_t limb) { return limb == 0; });
    }
    u128 toU128() const { return (static_cast<u128>(m_limbs[1]) << 64) | m_limbs[0]; }

    int compare(const Wide &other) const
    {
        for (int i = kLimbs - 1; i >= 0; --i) {
            if (m_limbs[i] != other.m_limbs[i])
                return m_limbs[i] < other.m_limbs[i] ? -1 : 1;
        }
        return 0;
    }

    void add(const Wide &other)
    {
        u128 carry = 0;
        for (int i = 0; i < kLimbs; ++i) {
            const u128 sum = static_cast<u128>(m_limbs[i]) + other.m_limbs[i] + carry;
            m_limbs[i] = static_cast<uint64_t>(sum);
            carry = sum >> 64;
        }
    }

    // Requires *this >= other.
    void subtract(const Wide &other)
    {
        uint64_t borrow = 0;
        for (int i = 0; i < kLimbs; ++i) {
            const uint64_t a = m_limbs[i];
            const uint64_t b = other.m_limbs[i];
            const uint64_t difference = a - b - borrow;
            borrow = (a < b || (a == b && borrow)) ? 1 : 0;
            m_limbs[i] = difference;
        }
    }

    void multiplySmall(uint64_t factor)
    {
        u128 carry = 0;
        for (int i = 0; i < kLimbs; ++i) {
            const u128 product = static_cast<u128>(m_limbs[i]) * factor + carry;
            m_limbs[i] = static_cast<uint64_t>(product);
            carry = product >> 64;
        }
    }

    static Wide multiply(const Wide &a, const Wide &b)
    {
        Wide result;
        for (int i = 0; i < kLimbs; ++i) {
            if (a.m_limbs[i] == 0)
                continue;
            u128 carry = 0;
            for (int j = 0; i + j < kLimbs; ++j) {
                const u128 current = static_cast<u128>(a.m_limbs[i]) * b.m_limbs[j] + result.m_limbs[i + j] + carry;
                result.m_limbs[i + j] = static_cast<uint64_t>(current);
                carry = current >> 64;
            }
        }
        return result;
    }

    // Long division by shifting and subtracting; `divisor` must not be zero.
    static void divide(const Wide &dividend, const Wide &divisor, Wide &quotient, Wide &remainder)
    {
        if (dividend.fitsU128() && divisor.fitsU128()) { // the common case: native 128-bit division
            quotient = Wide(dividend.toU128() / divisor.toU128());
            remainder = Wide(dividend.toU128() % divisor.toU128());
            return;
        }
        quotient = Wide();
        remainder = Wide();
        for (int bit = dividend.highestBit(); bit >= 0; --bit) {
            remainder.shiftLeftOne();
            if ((dividend.m_limbs[bit / 64] >> (bit % 64)) & 1)
                remainder.m_limbs[0] |= 1;
            if (remainder.compare(divisor) >= 0) {
                remainder.subtract(divisor);
                quotient.m_limbs[bit / 64] |= uint64_t(1) << (bit % 64);
            }
        }
    }

    // The position of the highest set bit, -1 for zero.
    int highestBit() const
    {
        for (int i = kLimbs - 1; i >= 0; --i) {
            if (m_limbs[i] != 0)
                return i * 64 + 63 - __builtin_clzll(m_limbs[i]);
        }
        return -1;
    }

    // Number of decimal digits (0 for zero).
    int digitCount() const
    {
        int digits = 0;
        while (digits <= kMaxPower && compare(powerOfTen(digits)) >= 0)
            ++digits;
        return digits;
    }

private:
    void shiftLeftOne()
    {
        for (int i = kLimbs - 1; i > 0; --i)
            m_limbs[i] = (m_limbs[i] << 1) | (m_limbs[i - 1] >> 63);
        m_limbs[0] <<= 1;
    }

    std::array<uint64_t, kLimbs> m_limbs{};
};

const Wide &Wide::powerOfTen(int exponent)
{
    static const std::array<Wide, kMaxPower + 1> table = [] {
        std::array<Wide, kMaxPower + 1> powers;
        powers[0] = Wide(1);
        for (int i = 1; i <= kMaxPower; ++i) {
            powers[i] = powers[i - 1];
            powers[i].multiplySmall(10);
        }
        return powers;
    }();
    return table[exponent];
}

u128 powerOfTen128(int exponent)
{
    u128 value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

int digitCount128(u128 value)
{
    int digits = 0;
    while (value != 0) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// Whether dropping digits moves the kept magnitude one unit up. `remainderVersusHalf` compares the
// dropped part (with any non-zero tail below it, `sticky`) with half a unit of the last kept digit.
bool roundsUp(int remainderVersusHalf, bool remainderIsZero, bool sticky, bool keptIsOdd, Decimal::Rounding mode)
{
    const bool exact = remainderIsZero && !sticky;
    switch (mode) {
    case Decimal::Rounding::TowardZero:
        return false;
    case Decimal::Rounding::AwayFromZero:
        return !exact;
    case Decimal::Rounding::HalfAwayFromZero:
        return remainderVersusHalf >= 0;
    case Decimal::Rounding::HalfEven:
        if (remainderVersusHalf != 0)
            return remainderVersusHalf > 0;
        return sticky || keptIsOdd;
    }
    return false;
}

DecimalError outOfRange()
{
    return {DecimalError::Kind::OutOfRange, QStringLiteral("The decimal result is out of range")};
}

} // namespace

// The arithmetic kernels, with access to the representation.
class DecimalArithmetic
{
public:
    // Drops `drop` (>= 1) low digits of `coefficient`, rounding with `mode`. `sticky` says that the
    // exact value has a further non-zero tail below the coefficient.
    static Wide dropDigits(const Wide &coefficient, int drop, bool sticky, Decimal::Rounding mode)
    {
        Wide quotient;
        Wide remainder;
        if (drop > Wide::kMaxPower) // every digit is dropped, and they are far below half a unit
            return roundsUp(-1, coefficient.isZero(), sticky, false, mode) ? Wide(1) : Wide();
        Wide::divide(coefficient, Wide::powerOfTen(drop), quotient, remainder);
        // Compare remainder (plus the sticky tail) with half a unit: 2 * remainder against 10^drop.
        Wide doubled = remainder;
        doubled.add(remainder);
        int versusHalf = doubled.compare(Wide::powerOfTen(drop));
        if (versusHalf == 0 && sticky)
            versusHalf = 1;
        const bool keptIsOdd = (quotient.toU128() & 1) != 0;
        if (roundsUp(versusHalf, remainder.isZero(), sticky, keptIsOdd, mode))
            quotient.add(Wide(1));
        return quotient;
    }

    // Builds a normalised Decimal from an exact (or sticky-marked) coefficient and exponent,
    // rounding to 38 significant digits with `mode`.
    static tl::expected<Decimal, DecimalError> make(bool negative, Wide coefficient, long long exponent, bool sticky,
                                                    Decimal::Rounding mode)
    {
        const int digits = coefficient.digitCount();
        if (digits > Decimal::kMaxDigits) {
            const int drop = digits - Decimal::kMaxDigits;
            coefficient = dropDigits(coefficient, drop, sticky, mode);
            exponent += drop;
            if (coefficient.digitCount() > Decimal::kMaxDigits) { // rounding carried into a 39th digit
                coefficient = dropDigits(coefficient, 1, false, mode);
                exponent += 1;
            }
        }
        u128 value = coefficient.toU128();
        Decimal result;
        if (value == 0)
            return result;
        while (value % 10 == 0) {
            value /= 10;
            ++exponent;
        }
        if (exponent > Decimal::kMaxExponent || exponent < Decimal::kMinExponent)
            return tl::unexpected(outOfRange());
        result.m_negative = negative;
        result.m_coefficient = value;
        result.m_exponent = static_cast<int>(exponent);
        return result;
    }

    static int leadingPosition(const Decimal &value)
    {
        return value.m_exponent + digitCount128(value.m_coefficient) - 1;
    }

    static tl::expected<Decimal, DecimalError> add(const Decimal &a, const Decimal &b)
    {
        if (b.isZero())
            return a;
        if (a.isZero())
            return b;
        const bool aIsLarger = leadingPosition(a) >= leadingPosition(b);
        const Decimal &large = aIsLarger ? a : b;
        Decimal small = aIsLarger ? b : a;
        const int high = leadingPosition(large);
        // An operand far below the other's 38th digit only matters as a non-zero tail for
        // rounding; a single digit at a lower place stands in for it without changing the result.
        if (leadingPosition(small) < high - 39) {
            small.m_coefficient = 1;
            small.m_exponent = high - 40;
        }
        const int exponent = std::min(large.m_exponent, small.m_exponent);
        Wide largeWide(large.m_coefficient);
        largeWide = Wide::multiply(largeWide, Wide::powerOfTen(large.m_exponent - exponent));
        Wide smallWide(small.m_coefficient);
        smallWide = Wide::multiply(smallWide, Wide::powerOfTen(small.m_exponent - exponent));

        bool negative = large.m_negative;
        if (large.m_negative == small.m_negative) {
            largeWide.add(smallWide);
        } else if (largeWide.compare(smallWide) >= 0) {
            largeWide.subtract(smallWide);
        } else {
            smallWide.subtract(largeWide);
            largeWide = smallWide;
            negative = small.m_negative;
        }
        return make(negative, largeWide, exponent, false, Decimal::Rounding::HalfEven);
    }

    static tl::expected<Decimal, DecimalError> multiply(const Decimal &a, const Decimal &b)
    {
        if (a.isZero() || b.isZero())
            return Decimal();
        const Wide product = Wide::multiply(Wide(a.m_coefficient), Wide(b.m_coefficient));
        return make(a.m_negative != b.m_negative, product, static_cast<long long>(a.m_exponent) + b.m_exponent, false,
                    Decimal::Rounding::HalfEven);
    }

    // floor(|a| / |b| * 10^shift) and whether a remainder was left.
    static void scaledQuotient(const Decimal &a, const Decimal &b, long long shift, Wide &quotient, bool &sticky)
    {
        Wide dividend(a.m_coefficient);
        Wide divisor(b.m_coefficient);
        if (shift >= 0) {
            dividend = Wide::multiply(dividend, Wide::powerOfTen(static_cast<int>(shift)));
        } else if (-shift + digitCount128(b.m_coefficient) > Wide::kMaxPower) {
            quotient = Wide(); // the quotient is below one
            sticky = true;
            return;
        } else {
            divisor = Wide::multiply(divisor, Wide::powerOfTen(static_cast<int>(-shift)));
        }
        Wide remainder;
        Wide::divide(dividend, divisor, quotient, remainder);
        sticky = !remainder.isZero();
    }

    static tl::expected<Decimal, DecimalError> divide(const Decimal &a, const Decimal &b)
    {
        if (b.isZero())
            return tl::unexpected(DecimalError{DecimalError::Kind::DivisionByZero, QStringLiteral("Division by zero")});
        if (a.isZero())
            return Decimal();
        // Enough places for at least 39 quotient digits, so that rounding to 38 is decided here.
        const int shift = 39 + digitCount128(b.m_coefficient) - digitCount128(a.m_coefficient);
        Wide quotient;
        bool sticky = false;
        scaledQuotient(a, b, shift, quotient, sticky);
        return make(a.m_negative != b.m_negative, quotient, static_cast<long long>(a.m_exponent) - b.m_exponent - shift,
                    sticky, Decimal::Rounding::HalfEven);
    }

    static tl::expected<Decimal, DecimalError> divide(const Decimal &a, const Decimal &b, int places,
                                                      Decimal::Rounding mode)
    {
        if (b.isZero())
            return tl::unexpected(DecimalError{DecimalError::Kind::DivisionByZero, QStringLiteral("Division by zero")});
        if (a.isZero())
            return Decimal();
        // One guard digit beyond the places asked for, then round that digit away.
        const long long shift = static_cast<long long>(a.m_exponent) - b.m_exponent + places + 1;
        if (digitCount128(a.m_coefficient) + shift - digitCount128(b.m_coefficient) >= Decimal::kMaxDigits + 2)
            return tl::unexpected(
                DecimalError{DecimalError::Kind::OutOfRange, QStringLiteral("The quotient needs more than 38 digits")});
        Wide quotient;
        bool sticky = false;
        scaledQuotient(a, b, shift, quotient, sticky);
        quotient = dropDigits(quotient, 1, sticky, mode);
        if (quotient.digitCount() > Decimal::kMaxDigits)
            return tl::unexpected(
                DecimalError{DecimalError::Kind::OutOfRange, QStringLiteral("The quotient needs more than 38 digits")});
        return make(a.m_negative != b.m_negative, quotient, -static_cast<long long>(places), false, mode);
    }

    static tl::expected<Decimal, DecimalError> rounded(const Decimal &value, int places, Decimal::Rounding mode)
    {
        places = std::clamp(places, -Decimal::kMaxExponent, -Decimal::kMinExponent);
        if (value.isZero() || value.m_exponent >= -places)
            return value;
        const int drop = -places - value.m_exponent;
        const Wide kept = dropDigits(Wide(value.m_coefficient), drop, false, mode);
        // Fails only when rounding up carries the value past the largest exponent.
        return make(value.m_negative, kept, -static_cast<long long>(places), false, mode);
    }
};

Decimal::Decimal(int value) : Decimal(static_cast<long long>(value)) { }
Decimal::Decimal(long value) : Decimal(static_cast<long long>(value)) { }

Decimal::Decimal(long long value)
{
    if (value == 0)
        return;
    m_negative = value < 0;
    // Negate in unsigned arithmetic so that the smallest long long is handled.
    m_coefficient = m_negative ? u128(0) - static_cast<u128>(static_cast<__int128>(value)) : static_cast<u128>(value);
    while (m_coefficient % 10 == 0) {
        m_coefficient /= 10;
        ++m_exponent;
    }
}

tl::expected<Decimal, DecimalError> Decimal::fromParts(long long coefficient, int exponent)
{
    const Decimal whole(coefficient);
    return DecimalArithmetic::make(whole.m_negative, Wide(whole.m_coefficient),
                                   static_cast<long long>(whole.m_exponent) + exponent, false, Rounding::HalfEven);
}

tl::expected<Decimal, DecimalError> Decimal::parse(QStringView text)
{
    const auto invalid = [&] {
        return tl::unexpected(
            DecimalError{DecimalError::Kind::InvalidText,
                         QLatin1Char('\'') + text.toString() + QStringLiteral("' is not a valid decimal")});
    };
    qsizetype index = 0;
    const bool negative = !text.isEmpty() && text.front() == QLatin1Char('-');
    if (negative)
        ++index;
    QString digits;
    qsizetype integerDigits = 0;
    while (index < text.size() && text[index] >= QLatin1Char('0') && text[index] <= QLatin1Char('9')) {
        digits += text[index++];
        ++integerDigits;
    }
    if (integerDigits == 0)
        return invalid();
    qsizetype fractionDigits = 0;
    if (index < text.size() && text[index] == QLatin1Char('.')) {
        ++index;
        while (index < text.size() && text[index] >= QLatin1Char('0') && text[index] <= QLatin1Char('9')) {
            digits += text[index++];
            ++fractionDigits;
        }
        if (fractionDigits == 0)
            return invalid();
    }
    if (index != text.size())
        return invalid();

    // Significant digits only: leading zeros go, trailing zeros move into the exponent.
    long long exponent = -static_cast<long long>(fractionDigits);
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == QLatin1Char('0'))
        ++first;
    qsizetype last = digits.size();
    while (last > first && digits[last - 1] == QLatin1Char('0')) {
        --last;
        ++exponent;
    }
    if (first == last)
        return Decimal();
    if (last - first > kMaxDigits)
        return tl::unexpected(DecimalError{DecimalError::Kind::TooManyDigits,
                                           QLatin1Char('\'') + text.toString()
                                               + QStringLiteral("' has more than 38 significant digits")});
    u128 coefficient = 0;
    for (qsizetype i = first; i < last; ++i)
        coefficient = coefficient * 10 + static_cast<unsigned>(digits[i].unicode() - '0');
    return DecimalArithmetic::make(negative, Wide(coefficient), exponent, false, Rounding::HalfEven);
}

tl::expected<Decimal, DecimalError> Decimal::add(const Decimal &other) const
{
    return DecimalArithmetic::add(*this, other);
}

tl::expected<Decimal, DecimalError> Decimal::subtract(const Decimal &other) const
{
    return DecimalArithmetic::add(*this, -other);
}

tl::expected<Decimal, DecimalError> Decimal::multiply(const Decimal &other) const
{
    return DecimalArithmetic::multiply(*this, other);
}

tl::expected<Decimal, DecimalError> Decimal::divide(const Decimal &divisor) const
{
    return DecimalArithmetic::divide(*this, divisor);
}

tl::expected<Decimal, DecimalError> Decimal::divide(const Decimal &divisor, int places, Rounding mode) const
{
    return DecimalArithmetic::divide(*this, divisor, places, mode);
}

Decimal Decimal::operator-() const
{
    Decimal result = *this;
    if (!result.isZero())
        result.m_negative = !result.m_negative;
    return result;
}

tl::expected<Decimal, DecimalError> Decimal::round(int places, Rounding mode) const
{
    return DecimalArithmetic::rounded(*this, places, mode);
}

Decimal Decimal::rounded(unsigned places, Rounding mode) const
{
    // Rounding to a place at or after the point only drops digits or carries one into a value
    // that stays far inside the exponent range, so it cannot fail.
    return *round(int(std::min<unsigned>(places, unsigned(-kMinExponent))), mode);
}

Decimal Decimal::abs() const
{
    Decimal result = *this;
    result.m_negative = false;
    return result;
}

std::strong_ordering Decimal::operator<=>(const Decimal &other) const
{
    if (m_negative != other.m_negative)
        return m_negative ? std::strong_ordering::less : std::strong_ordering::greater;
    if (isZero() || other.isZero()) {
        if (isZero() && other.isZero())
            return std::strong_ordering::equal;
        // Same sign (zero is never negative): the zero one is the smaller unless both are negative.
        return isZero() ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    std::strong_ordering magnitude = std::strong_ordering::equal;
    const int leading = DecimalArithmetic::leadingPosition(*this);
    const int otherLeading = DecimalArithmetic::leadingPosition(other);
    if (leading != otherLeading) {
        magnitude = leading <=> otherLeading;
    } else {
        // Same leading place: align the shorter coefficient to the longer one.
        u128 mine = m_coefficient;
        u128 theirs = other.m_coefficient;
        if (m_exponent > other.m_exponent)
            mine *= powerOfTen128(m_exponent - other.m_exponent);
        else
            theirs *= powerOfTen128(other.m_exponent - m_exponent);
        magnitude = mine <=> theirs;
    }
    if (m_negative)
        return 0 <=> magnitude;
    return magnitude;
}

size_t Decimal::hashValue(size_t seed) const
{
    return qHashMulti(seed, m_negative, static_cast<quint64>(m_coefficient), static_cast<quint64>(m_coefficient >> 64),
                      m_exponent);
}

size_t qHash(const Decimal &value, size_t seed)
{
    return value.hashValue(seed);
}

namespace {
QString coefficientDigits(u128 value)
{
    if (value == 0)
        return QStringLiteral("0");
    QString digits;
    while (value != 0) {
        digits.prepend(QLatin1Char(static_cast<char>('0' + static_cast<int>(value % 10))));
        value /= 10;
    }
    return digits;
}
} // namespace

QString Decimal::toPlainText() const
{
    return toFixedText(fractionDigits(), Rounding::HalfEven);
}

QString Decimal::toFixedText(int places, Rounding mode) const
{
    places = std::max(places, 0);
    const Decimal value = rounded(places, mode);
    QString digits = coefficientDigits(value.m_coefficient);
    if (value.m_exponent > 0)
        digits += QString(value.m_exponent, QLatin1Char('0'));
    // The digits now stand for value x 10^(-fraction), fraction = max(-exponent, 0); pad to `places`.
    const int fraction = value.m_exponent < 0 ? -value.m_exponent : 0;
    digits += QString(places - fraction, QLatin1Char('0'));
    if (digits.size() <= places)
        digits.prepend(QString(places - digits.size() + 1, QLatin1Char('0')));
    if (places > 0)
        digits.insert(digits.size() - places, QLatin1Char('.'));
    if (value.m_negative)
        digits.prepend(QLatin1Char('-'));
    return digits;
}

QString Decimal::toMoneyText(Rounding mode) const
{
    const Decimal cents = rounded(2, mode);
    QString text = cents.abs().toFixedText(2, mode);
    for (qsizetype position = text.size() - 6; position > 0; position -= 3)
        text.insert(position, QLatin1Char(','));
    return (cents.isNegative() ? QStringLiteral("-$") : QStringLiteral("$")) + text;
}
