#pragma once

#include "foundation/numbers/Decimal.h"
#include "records/PlainDate.h"

#include <QList>

#include <optional>
#include <utility>

// The tax office's withholding rules at settlement, as fractions of the price.

// A rate as numerator and denominator.
using WithholdingFraction = std::pair<int, int>;

// GST withholding on new residential property: 7/100 under the margin scheme, else 1/11, for a
// settlement on or after 1 July 2018; none before.
std::optional<WithholdingFraction> gstWithholdingFraction(const PlainDate &date, bool marginScheme);

// One row of the foreign-resident capital gains withholding table.
struct FrcgwScheduleRow
{
    PlainDate inForceFrom;
    WithholdingFraction rate;
    std::optional<Decimal> threshold; // none: every price withholds
};

// The rows in force from 1 July 2016 (10 %, from 2,000,000), 1 July 2017 (12.5 %, from 750,000)
// and 1 January 2025 (15 %, no threshold).
const QList<FrcgwScheduleRow> &frcgwSchedule();
// The price from which withholding applies under the row in force on the exchange date; none
// before the first row and under a row without a threshold.
std::optional<Decimal> frcgwThreshold(const PlainDate &exchangeDate);
// The rate of the row in force on the exchange date; none before the first row.
std::optional<WithholdingFraction> frcgwRate(const PlainDate &exchangeDate);
