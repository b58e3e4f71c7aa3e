#include "estatelib/IntestacyDataPack.h"

IntestacyDataPack IntestacyDataPack::make(const CPIIndexStore &store, const LegacyInterestRateProvider &rates)
{
    return IntestacyDataPack{store, StatutoryLegacyCalculator{store, baseLegacyAmount()}, rates};
}

tl::expected<IntestacyDataPack, ReferenceDataError> IntestacyDataPack::load(const CPILoader &cpiLoader,
                                                                            const RateLoader &rateLoader,
                                                                            const std::optional<DataBundle> &bundle)
{
    const DataBundle source = dataPackageBundle(bundle);
    const auto store = cpiLoader(source);
    if (!store)
        return tl::unexpected(store.error());
    const auto rates = rateLoader(source);
    if (!rates)
        return tl::unexpected(rates.error());
    return make(*store, *rates);
}

tl::expected<IntestacyDataPack, ReferenceDataError> IntestacyDataPack::loadDefault(
    const std::optional<DataBundle> &bundle)
{
    return load([](const DataBundle &b) { return CPIIndexStore::load(b); },
                [](const DataBundle &b) { return LegacyInterestRateProvider::load(b); }, bundle);
}

tl::expected<IntestacyDataPack, ReferenceDataError> IntestacyDataPack::loadShipped(
    const std::optional<DataBundle> &bundle)
{
    return load(&CPIIndexStore::loadShipped, &LegacyInterestRateProvider::loadShipped, bundle);
}
