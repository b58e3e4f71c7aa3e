#include "estatelib/ProbateCostCalculator.h"

#include <QStringList>

namespace {

template <typename Bracket>
const Bracket &chosenBracket(const Decimal &value, const QList<Bracket> &brackets, bool inclusive)
{
    for (const Bracket &bracket : brackets) {
        const Decimal &lower = bracket.lowerBound.amount;
        const bool lowerHolds = lower.isZero() || (inclusive ? lower < value : lower <= value);
        const bool upperHolds = !bracket.upperBound
            || (inclusive ? value <= bracket.upperBound->amount : value < bracket.upperBound->amount);
        if (lowerHolds && upperHolds)
            return bracket;
    }
    return brackets.constLast();
}

} // namespace

std::optional<Decimal> EstateValueParser::parse(QStringView text)
{
    QString cleaned = text.toString();
    cleaned.remove(QLatin1Char('$')).remove(QLatin1Char(','));
    cleaned = cleaned.trimmed();
    if (cleaned.isEmpty())
        return std::nullopt;
    for (const QChar c : std::as_const(cleaned)) {
        if (!(c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return std::nullopt;
    }
    const QStringList pieces = cleaned.split(QLatin1Char('.'));
    if (pieces.size() > 2)
        return std::nullopt;
    if (pieces.size() == 2 && (pieces.at(0).isEmpty() || pieces.at(1).isEmpty() || pieces.at(1).size() >= 3))
        return std::nullopt;
    const auto value = Decimal::parse(cleaned);
    if (!value || value->isNegative())
        return std::nullopt;
    return *value;
}

Decimal BracketEvaluator::progressiveFee(const Decimal &value, const ProgressiveSchedule &schedule)
{
    const ProgressiveBracket &bracket = chosenBracket(value, schedule.brackets, schedule.upperBoundsInclusive);
    const Decimal excess = std::max(value.subtract(bracket.lowerBound.amount).value_or(Decimal()), Decimal(0));
    const Decimal units = excess.divide(schedule.unitSize.amount).value_or(Decimal());
    const Decimal fee =
        bracket.marginalRatePerUnit.amount.multiply(units)
            .and_then([&bracket](const Decimal &marginal) { return bracket.baseFee.amount.add(marginal); })
            .value_or(Decimal());
    return fee.rounded(2, Decimal::Rounding::HalfAwayFromZero);
}

Decimal BracketEvaluator::steppedFee(const Decimal &value, const SteppedSchedule &schedule)
{
    return chosenBracket(value, schedule.brackets, schedule.upperBoundsInclusive).fee.amount;
}

Quote QuoteBuilder::build(const EstateInput &input, const ProgressiveSchedule &professional,
                          const SteppedSchedule &filing, const QDateTime &calculatedAt)
{
    const Decimal &gross = input.grossValue.amount;
    Quote quote;
    quote.input = input;
    quote.professionalFee = Money(BracketEvaluator::progressiveFee(gross, professional));
    quote.filingFee = Money(BracketEvaluator::steppedFee(gross, filing));
    if (input.includeGST) {
        const Decimal rate = *Decimal::parse(u"0.10");
        quote.professionalFeeGST = Money(quote.professionalFee.amount.multiply(rate).value_or(Decimal()).rounded(
            2, Decimal::Rounding::HalfAwayFromZero));
    }
    quote.total = quote.professionalFee.plus(quote.professionalFeeGST)
                      .and_then([&quote](const Money &fees) { return fees.plus(quote.filingFee); })
                      .value_or(Money());
    quote.citations = {ScheduleRef::of(professional), ScheduleRef::of(filing)};
    quote.calculatedAt = calculatedAt;
    return quote;
}
