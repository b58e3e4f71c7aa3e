#pragma once

#include "foundation/numbers/Decimal.h"

#include <QString>

#include <optional>

// One source of the purchaser's settlement funds ("deposit_released", "loan_advance"...).
struct SourceItem
{
    QString kind;
    QString description;
    Decimal amount;
    std::optional<Decimal> overrideValue;
    std::optional<QString> overrideReason;

    // The amount that counts: the manual one when set.
    Decimal effectiveAmount() const { return overrideValue.value_or(amount); }

    bool operator==(const SourceItem &) const = default;
};
