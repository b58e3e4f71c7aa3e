#pragma once

#include "estatelib/CPIScheduleSnapshot.h"
#include "estatelib/Money.h"

// An indexed statutory legacy, rounded to cents, with the figures it was computed from.
struct StatutoryLegacyResult final
{
    Money amount;
    CPIScheduleSnapshot scheduleSnapshot;

    bool operator==(const StatutoryLegacyResult &) const = default;
};
