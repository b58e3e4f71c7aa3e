#include "estate/LegacyInterest.h"

#include <QDate>

const QMap<int, Decimal> &statutoryLegacyInterestRates()
{
    static const QMap<int, Decimal> rates = [] {
        QMap<int, Decimal> table;
        const std::pair<int, const char *> rows[] = {{2020, "2.75"}, {2021, "2.10"}, {2022, "2.10"}, {2023, "5.10"},
                                                     {2024, "6.35"}, {2025, "6.35"}, {2026, "5.60"}};
        for (const auto &[year, rate] : rows)
            table.insert(year, Decimal::parse(QString::fromLatin1(rate)).value_or(Decimal()));
        return table;
    }();
    return rates;
}

PlainDate legacyInterestStartDate(const PlainDate &dateOfDeath)
{
    if (!PlainDate::isValid(dateOfDeath.year, dateOfDeath.month, dateOfDeath.day) || dateOfDeath.year >= 9999)
        return dateOfDeath;
    const QDate next = QDate(int(dateOfDeath.year), int(dateOfDeath.month), int(dateOfDeath.day)).addYears(1);
    if (!next.isValid())
        return dateOfDeath;
    return PlainDate{next.year(), next.month(), next.day()};
}

LegacyInterestResult computeLegacyInterest(const Decimal &amount, const PlainDate &dateOfDeath,
                                           const PlainDate &paymentDate, const std::optional<Decimal> &rateOverride)
{
    LegacyInterestResult result;
    result.interestStart = legacyInterestStartDate(dateOfDeath);
    if (paymentDate > result.interestStart)
        result.days = std::max(PlainDate::days(result.interestStart, paymentDate), 0L);
    if (rateOverride) {
        result.rate = rateOverride;
    } else {
        const auto &rates = statutoryLegacyInterestRates();
        const int year = int(result.interestStart.year);
        if (rates.contains(year)) {
            result.rate = rates.value(year);
            result.rateYear = year;
        }
    }
    if (result.days == 0)
        result.interest = Decimal();
    else if (result.rate)
        result.interest = amount.multiply(*result.rate)
                              .and_then([&result](const Decimal &yearly) { return yearly.multiply(result.days); })
                              .and_then([](const Decimal &total) {
                                  return total.divide(36500, 2, Decimal::Rounding::HalfAwayFromZero);
                              })
                              .value_or(Decimal());
    return result;
}
