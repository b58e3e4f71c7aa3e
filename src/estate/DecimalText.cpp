/*
 * Converts decimals to text and typed text to decimals, keeping no state between calls. Money is
 * rounded to cents first and then handed to the general formatter, which groups only the digits
 * before the point. Reading tidies the sign and the point before Decimal::parse decides.
 */
#include "estate/DecimalText.h"

#include <algorithm>

QString formatDecimal(const Decimal &value, int places, bool grouped)
{
    places = std::max(places, 0);
    const bool negative = value.isNegative();
    const QString digits = value.abs().toFixedText(places, Decimal::Rounding::HalfEven);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? digits : digits.left(point);
    if (grouped)
        whole = groupWholeDigits(whole);
    QString text = negative ? QStringLiteral("-") : QString();
    text += whole;
    if (point >= 0)
        text += digits.mid(point);
    return text;
}

QString groupWholeDigits(QStringView digits)
{
    if (digits.size() <= 3)
        return digits.toString();
    QString text = digits.toString();
    // Working from the right keeps the remaining positions valid after an insertion: "1234567"
    // gets commas at 4, then at 1.
    for (qsizetype position = text.size() - 3; position > 0; position -= 3)
        text.insert(position, QLatin1Char(','));
    return text;
}

QString moneyText(const Decimal &value)
{
    // Rounding here settles the halves before the formatter's half-even rule can: 0.125 gives
    // "$0.13", not "$0.12".
    return QLatin1Char('$') + formatDecimal(value.rounded(2, Decimal::Rounding::HalfAwayFromZero), 2, true);
}

std::optional<Decimal> parsePosixDecimal(QStringView text)
{
    QString plain;
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-'))) {
        if (text.front() == QLatin1Char('-'))
            plain += QLatin1Char('-');
        text = text.mid(1);
    }
    // Without this check "." would be padded to "0.", cut to "0" and read as zero.
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    if (text.startsWith(QLatin1Char('.')))
        plain += QLatin1Char('0');
    plain += text;
    if (plain.endsWith(QLatin1Char('.')))
        plain.chop(1);
    const auto parsed = Decimal::parse(plain);
    if (!parsed)
        return std::nullopt;
    return *parsed;
}
