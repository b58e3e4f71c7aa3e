#include "estatelib/LegacyInterestRateProvider.h"

tl::expected<RBACashRateEntry, LegacyInterestRateProvider::LookupError> LegacyInterestRateProvider::entry(qint64 year) const
{
    for (const RBACashRateEntry &candidate : entries) {
        if (candidate.year == year)
            return candidate;
    }
    return tl::unexpected(LookupError{year});
}
