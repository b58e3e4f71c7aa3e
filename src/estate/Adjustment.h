#pragma once

#include "estate/SettlementEnumerations.h"
#include "foundation/numbers/Decimal.h"
#include "records/PlainDate.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One outgoing of the property to be apportioned at the settlement date. For water usage the
// amount is 0 and the period runs from the meter reading to settlement; the three water fields
// carry what the figure is computed from.
struct Adjustment
{
    AdjustmentKind kind = AdjustmentKind::councilRates;
    Decimal amount;
    PlainDate periodStart; // both days included
    PlainDate periodEnd;
    PaidStatus paidStatus = PaidStatus::paid;
    bool vendorIsPensioner = false;
    Decimal pensionRebateAmount;          // the rebate or strata pension write-back; 0 when none
    std::optional<Decimal> overrideValue; // a manual allowance replacing the computed one
    std::optional<QString> overrideReason;
    std::optional<QDateTime> overriddenAt;
    std::optional<QString> overriddenBy;
    std::optional<QJsonObject> computedSnapshot; // the computed figures when it was overridden
    std::optional<QString> notAdjustedReason;
    std::optional<PlainDate> meterReadDate;
    std::optional<Decimal> avgDailyKl;
    std::optional<Decimal> costPerKl;

    bool operator==(const Adjustment &) const = default;
};
