#pragma once

#include "estatelib/RBACashRateEntry.h"

#include <QList>

#include <tl/expected.hpp>

// The yearly table of interest rates on the statutory legacy.
struct LegacyInterestRateProvider final
{
    struct LookupError
    {
        qint64 noEntryForYear = 0;
        bool operator==(const LookupError &) const = default;
    };

    qint64 dataVersion = 0;
    QList<RBACashRateEntry> entries;

    // The first entry in file order for exactly that year; no nearest-year fallback.
    tl::expected<RBACashRateEntry, LookupError> entry(qint64 year) const;

    bool operator==(const LegacyInterestRateProvider &) const = default;
};
