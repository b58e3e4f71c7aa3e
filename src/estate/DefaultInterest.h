#pragma once

#include "foundation/numbers/Decimal.h"

#include <QString>

#include <optional>

// The claim for interest on late settlement.
struct DefaultInterest
{
    Decimal rate; // percent per year
    long daysLate = 0;
    QString direction = QStringLiteral("purchaser_to_vendor"); // or "vendor_to_purchaser": who pays whom
    std::optional<Decimal> overrideValue;                      // a manual interest amount
    std::optional<QString> overrideReason;

    bool operator==(const DefaultInterest &) const = default;
};
