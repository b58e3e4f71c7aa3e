#pragma once

#include "estate/SettlementEnumerations.h"
#include "foundation/numbers/Decimal.h"

#include <QString>

// One apportioned outgoing of a settlement.
struct ComputedAdjustment
{
    AdjustmentKind kind = AdjustmentKind::councilRates;
    Decimal effectiveValue; // the override when set, else computedValue; in cents
    Decimal computedValue;
    bool isOverridden = false;
    bool notAdjusted = false;
    long periodDays = 0; // both ends counted; water usage: days from the meter reading to settlement
    long buyerDays = 0;  // the purchaser's days; water usage: equal to periodDays
    QString explanation;
    QString direction; // "purchaser_to_vendor", "vendor_to_purchaser" or "none"

    // The identity in lists: the kind's raw value.
    QString id() const { return rawValue(kind); }

    bool operator==(const ComputedAdjustment &) const = default;
};
