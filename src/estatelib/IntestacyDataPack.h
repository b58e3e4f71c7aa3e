#pragma once

#include "estatelib/CPIIndexStore.h"
#include "estatelib/LegacyInterestRateProvider.h"
#include "estatelib/StatutoryLegacyCalculator.h"

#include <functional>
#include <optional>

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

    using CPILoader = std::function<tl::expected<CPIIndexStore, ReferenceDataError>(const DataBundle &)>;
    using RateLoader = std::function<tl::expected<LegacyInterestRateProvider, ReferenceDataError>(const DataBundle &)>;
    // The price index first (a failure ends the load before the rates are read), then the rates.
    static tl::expected<IntestacyDataPack, ReferenceDataError> load(
        const CPILoader &cpiLoader, const RateLoader &rateLoader,
        const std::optional<DataBundle> &bundle = std::nullopt);
    // The shipped data, or a downloaded copy of equal or higher version.
    static tl::expected<IntestacyDataPack, ReferenceDataError> loadDefault(
        const std::optional<DataBundle> &bundle = std::nullopt);
    // The shipped data alone.
    static tl::expected<IntestacyDataPack, ReferenceDataError> loadShipped(
        const std::optional<DataBundle> &bundle = std::nullopt);
};
