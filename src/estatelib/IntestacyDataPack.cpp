#include "estatelib/IntestacyDataPack.h"

IntestacyDataPack IntestacyDataPack::make(const CPIIndexStore &store, const LegacyInterestRateProvider &rates)
{
    return IntestacyDataPack{store, StatutoryLegacyCalculator{store, baseLegacyAmount()}, rates};
}
