#pragma once

#include "estatelib/CPIIndexEntry.h"
#include "estatelib/CPIReferenceBase.h"
#include "estatelib/CPISubstitution.h"
#include "estatelib/DataBundle.h"
#include "estatelib/ReferenceDataError.h"
#include "foundation/json/JsonDecodeError.h"

#include <QList>

#include <optional>

#include <tl/expected.hpp>

// The price-index figures as published, with the series' reference base and any ministerial
// substitutions.
struct CPIIndexStore final
{
    struct LookupError
    {
        enum class Kind {
            noPublicationBefore,
            ministerSubstitutionInForce
        };
        Kind kind = Kind::noPublicationBefore;
        QDateTime date;        // noPublicationBefore
        QString directionText; // ministerSubstitutionInForce
        bool operator==(const LookupError &) const = default;
    };

    // The quarter the statutory legacy is indexed from.
    static constexpr auto kLegacyBaseQuarter = "2005-Q4";

    qint64 dataVersion = 0;
    CPIReferenceBase referenceBase;
    QList<CPIIndexEntry> entries;
    QList<CPISubstitution> substitutions;

    // The figure that applies to a death at `date`: the one with the latest publication day before
    // the day of death (a calendar day in Sydney), the first in file order among those published on
    // the same day. A substitution in force at `date` (the last such in file order) refuses the
    // lookup before any figure is looked at.
    tl::expected<CPIIndexEntry, LookupError> latestEntry(const QDateTime &date) const;
    // The "2005-Q4" figure when the series has a positive one.
    std::optional<CPIIndexEntry> legacyBaseEntry() const;

    // The file nsw.cpi-quarterly.json: "dataVersion" (integer, optional), "referenceBase", "entries",
    // "substitutions"; decimals as strings, dates as full dates.
    static tl::expected<CPIIndexStore, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});
    static tl::expected<CPIIndexStore, ReferenceDataError> load(const QString &path);
    static tl::expected<CPIIndexStore, ReferenceDataError> loadShipped(const DataBundle &bundle);
    // The shipped copy, or the cached one when its data version is equal or higher.
    static tl::expected<CPIIndexStore, ReferenceDataError> load(const DataBundle &bundle);
    // Each loader logs a WARNING when the index it loaded has no legacy base figure, since every
    // statutory legacy is then refused.

    bool operator==(const CPIIndexStore &) const = default;
};
