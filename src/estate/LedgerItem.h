#pragma once

#include "foundation/numbers/Decimal.h"

#include <QString>

#include <optional>

// One disbursement paid at settlement ("discharge_of_mortgage", "pexa_transfer", "gst_withholding"...).
struct LedgerItem
{
    QString kind;
    QString description;
    Decimal amount;
    QString paidTo;
    std::optional<Decimal> overrideValue;
    std::optional<QString> overrideReason;

    // The amount that counts: the manual one when set.
    Decimal effectiveAmount() const { return overrideValue.value_or(amount); }

    bool operator==(const LedgerItem &) const = default;
};
