#pragma once

#include "foundation/numbers/Decimal.h"

#include <QString>

// One adjusted outgoing inside a settlement rollup.
struct RollupComponent
{
    QString kind; // the kind's raw value
    Decimal effective;
    Decimal computed;
    bool overridden = false;
    QString explanation;

    bool operator==(const RollupComponent &) const = default;
};
