#pragma once

#include "estatelib/DataBundle.h"
#include "estatelib/RBACashRateEntry.h"
#include "estatelib/ReferenceDataError.h"
#include "foundation/json/JsonDecodeError.h"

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

    // The file nsw.rba-cash-rate.json: "dataVersion" (integer, optional) and "entries", each with
    // "year" (integer), "cashRatePctBeforeJan1", "rbaPublicationDate" and "interestRatePct".
    static tl::expected<LegacyInterestRateProvider, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                              const QStringList &path = {});
    static tl::expected<LegacyInterestRateProvider, ReferenceDataError> load(const QString &path);
    static tl::expected<LegacyInterestRateProvider, ReferenceDataError> loadShipped(const DataBundle &bundle);
    static tl::expected<LegacyInterestRateProvider, ReferenceDataError> load(const DataBundle &bundle);

    bool operator==(const LegacyInterestRateProvider &) const = default;
};
