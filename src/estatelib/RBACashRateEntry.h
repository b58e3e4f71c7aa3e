#pragma once

#include "foundation/numbers/Decimal.h"

#include <QDateTime>

// One year of the cash-rate table: the cash rate in force before 1 January of the year, when it was
// published, and the interest rate on the statutory legacy for the year.
struct RBACashRateEntry final
{
    qint64 year = 0;
    Decimal cashRatePctBeforeJan1;
    QDateTime rbaPublicationDate;
    Decimal interestRatePct;

    bool operator==(const RBACashRateEntry &) const = default;
};

size_t qHash(const RBACashRateEntry &value, size_t seed = 0);
