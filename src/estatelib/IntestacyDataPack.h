#pragma once

#include "estatelib/CPIIndexStore.h"
#include "estatelib/LegacyInterestRateProvider.h"
#include "estatelib/StatutoryLegacyCalculator.h"

// All reference data of one intestacy calculation.
struct IntestacyDataPack final
{
    CPIIndexStore cpiStore;
    StatutoryLegacyCalculator legacyCalculator;
    LegacyInterestRateProvider interestProvider;

    // The unindexed statutory legacy, in dollars.
    static Money baseLegacyAmount() { return Money(Decimal(350000)); }

    // A pack over a store and a table, its calculator built over a copy of the store.
    static IntestacyDataPack make(const CPIIndexStore &store, const LegacyInterestRateProvider &rates);
};
