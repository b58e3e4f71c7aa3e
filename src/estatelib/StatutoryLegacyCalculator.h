#pragma once

#include "estatelib/CPIIndexStore.h"
#include "estatelib/Money.h"
#include "estatelib/StatutoryLegacyResult.h"

#include <tl/expected.hpp>

// The statutory legacy of a spouse who shares with issue: a base sum indexed by the price index
// from the December quarter of 2005 to the figure that applies at the date of death.
struct StatutoryLegacyCalculator final
{
    enum class Error {
        cpiUnavailable
    };

    CPIIndexStore cpiStore;
    Money baseLegacyAmount;

    // Fails with cpiUnavailable when no figure applies, a substitution is in force, or there is no
    // usable "2005-Q4" base figure.
    tl::expected<StatutoryLegacyResult, Error> legacy(const QDateTime &date) const;

    bool operator==(const StatutoryLegacyCalculator &) const = default;
};
