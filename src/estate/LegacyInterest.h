#pragma once

#include "foundation/numbers/Decimal.h"
#include "records/PlainDate.h"

#include <QMap>

#include <optional>

// Statutory interest on an unpaid pecuniary legacy in New South Wales: simple interest from one year
// after death until payment, at the rate for the year interest begins (cash rate + 2 %) unless the
// will or the court sets one.
struct LegacyInterestResult
{
    PlainDate interestStart;         // the date of death plus one year
    long days = 0;                   // from interestStart to payment; 0 when payment is not after it
    std::optional<Decimal> rate;     // percent per annum
    std::optional<int> rateYear;     // the table year applied; none for a caller's rate
    std::optional<Decimal> interest; // in cents; none when there are days but no rate

    bool operator==(const LegacyInterestResult &) const = default;
};

// The statutory rate by the year interest begins, 2020 to 2026.
const QMap<int, Decimal> &statutoryLegacyInterestRates();

// The date one year after death in Sydney's calendar (29 February gives 28 February); the date
// itself when no such date can be formed.
PlainDate legacyInterestStartDate(const PlainDate &dateOfDeath);

// amount x rate x days / 36,500, rounded to cents with halves away from zero.
LegacyInterestResult computeLegacyInterest(const Decimal &amount, const PlainDate &dateOfDeath,
                                           const PlainDate &paymentDate, const std::optional<Decimal> &rateOverride);
