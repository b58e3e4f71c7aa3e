#include "estatelib/Money.h"

#include "foundation/json/JsonObjectReader.h"

QString Money::formatted() const
{
    return amount.toMoneyText(Decimal::Rounding::HalfAwayFromZero);
}

QJsonValue Money::toJson() const
{
    return amount.toPlainText();
}

tl::expected<Money, JsonDecodeError> Money::fromJson(const QJsonValue &value, const QStringList &path)
{
    const auto text = JsonObjectReader::decodeString(value, path);
    if (!text)
        return tl::unexpected(text.error());
    // Decimal::parse takes exactly the plain form: optional "-", digits, optional "." and digits.
    const auto parsed = Decimal::parse(*text);
    if (!parsed)
        return tl::unexpected(JsonDecodeError::dataCorrupted(
            path, QStringLiteral("Money: '") + *text + QStringLiteral("' is not a valid decimal")));
    return Money(*parsed);
}

size_t qHash(const Money &money, size_t seed)
{
    return qHash(money.amount, seed);
}

tl::expected<Money, DecimalError> Money::plus(const Money &other) const
{
    return amount.add(other.amount).map([](const Decimal &sum) { return Money(sum); });
}

tl::expected<Money, DecimalError> Money::minus(const Money &other) const
{
    return amount.subtract(other.amount).map([](const Decimal &difference) { return Money(difference); });
}

tl::expected<Money, DecimalError> Money::times(const Decimal &factor) const
{
    return amount.multiply(factor).map([](const Decimal &product) { return Money(product); });
}
