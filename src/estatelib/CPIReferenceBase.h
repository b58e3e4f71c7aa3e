#pragma once

#include "foundation/numbers/Decimal.h"

#include <QString>

// The reference base of the price-index series ("2011-12" = 100).
struct CPIReferenceBase final
{
    QString quarter;
    Decimal value;

    bool operator==(const CPIReferenceBase &) const = default;
};
