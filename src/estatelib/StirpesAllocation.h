#pragma once

#include "estatelib/Money.h"
#include "estatelib/PersonID.h"

#include <QString>

// One taker's part of a per stirpes division.
struct StirpesAllocation final
{
    PersonID personID{QUuid()};
    Money amount;
    QString sectionCite;

    bool operator==(const StirpesAllocation &) const = default;
};

size_t qHash(const StirpesAllocation &value, size_t seed = 0);
