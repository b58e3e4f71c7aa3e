/*
 * Decodes the price-index series from JSON and answers two questions about it: which figure
 * applies to a death, and what the legacy base figure is. The three loaders differ only in where
 * the data comes from; each hands fromJson to ReferenceDataFile and passes the outcome through one
 * check that logs a missing base. Both lookups scan the lists from end to end, so the entries need
 * not be sorted, but file order settles ties.
 */
#include "estatelib/CPIIndexStore.h"

#include "estatelib/DataCachePaths.h"
#include "estatelib/EstateJson.h"
#include "estatelib/Jurisdiction.h"
#include "estatelib/ReferenceDataFile.h"
#include "foundation/json/JsonObjectReader.h"
#include "foundation/logging/Logger.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The fields are filled one after another with no check between them; the closing finish call is
// what yields either the entry or the decode error. The two decoders below work the same way.
tl::expected<CPIIndexEntry, JsonDecodeError> decodeEntry(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    CPIIndexEntry entry;
    entry.quarter = reader.string("quarter"_L1);
    entry.value = reader.required("value"_L1, &EstateJson::decodeDecimal);
    entry.publishedOn = reader.required("publishedOn"_L1, &EstateJson::decodeFullDate);
    entry.convertedFromBase = reader.optionalString("convertedFromBase"_L1);
    return reader.finish(std::move(entry));
}

tl::expected<CPIReferenceBase, JsonDecodeError> decodeBase(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    CPIReferenceBase base;
    base.quarter = reader.string("quarter"_L1);
    base.value = reader.required("value"_L1, &EstateJson::decodeDecimal);
    return reader.finish(std::move(base));
}

tl::expected<CPISubstitution, JsonDecodeError> decodeSubstitution(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    CPISubstitution substitution;
    substitution.directionText = reader.string("directionText"_L1);
    substitution.effectiveFrom = reader.required("effectiveFrom"_L1, &EstateJson::decodeFullDate);
    return reader.finish(std::move(substitution));
}

// Name without an extension: DataBundle::resourcePath adds "json" by default.
const QString kResource = u"nsw.cpi-quarterly"_s;

// The loaded store, with a WARNING when it cannot index the statutory legacy.
tl::expected<CPIIndexStore, ReferenceDataError> warnedWithoutLegacyBase(
    tl::expected<CPIIndexStore, ReferenceDataError> loaded)
{
    // A failed load passes through without this warning, and a base figure of zero or less is
    // reported like an absent one.
    if (loaded && !loaded->legacyBaseEntry())
        Logger::shared().warning(
            u"The price index (data version %1) has no December quarter 2005 figure (%2): every statutory legacy "
            u"of a spouse who shares with issue will be refused until the estate-law reference data is refreshed "
            u"or the figure is added"_s.arg(loaded->dataVersion)
                .arg(QLatin1StringView(CPIIndexStore::kLegacyBaseQuarter)));
    return loaded;
}

} // namespace

tl::expected<CPIIndexStore, JsonDecodeError> CPIIndexStore::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    CPIIndexStore store;
    // A file that carries no version counts as version 0.
    store.dataVersion = reader.optional("dataVersion"_L1, &EstateJson::decodeInt64).value_or(0);
    store.referenceBase = reader.required("referenceBase"_L1, &decodeBase);
    store.entries = reader.list("entries"_L1, &decodeEntry);
    store.substitutions = reader.list("substitutions"_L1, &decodeSubstitution);
    return reader.finish(std::move(store));
}

tl::expected<CPIIndexStore, ReferenceDataError> CPIIndexStore::load(const QString &path)
{
    return warnedWithoutLegacyBase(ReferenceDataFile::loadFrom<CPIIndexStore>(path, &CPIIndexStore::fromJson));
}

tl::expected<CPIIndexStore, ReferenceDataError> CPIIndexStore::loadShipped(const DataBundle &bundle)
{
    return warnedWithoutLegacyBase(
        ReferenceDataFile::loadShipped<CPIIndexStore>(bundle, kResource, &CPIIndexStore::fromJson));
}

tl::expected<CPIIndexStore, ReferenceDataError> CPIIndexStore::load(const DataBundle &bundle)
{
    return warnedWithoutLegacyBase(
        ReferenceDataFile::load<CPIIndexStore>(bundle, kResource, DataCachePaths::cpiFile(), &CPIIndexStore::fromJson));
}

std::optional<CPIIndexEntry> CPIIndexStore::legacyBaseEntry() const
{
    const auto base = std::find_if(entries.cbegin(), entries.cend(), [](const CPIIndexEntry &entry) {
        return entry.quarter == QLatin1StringView(kLegacyBaseQuarter);
    });
    // The first entry for the quarter decides: if its figure is not positive, a later duplicate of
    // the quarter is not tried.
    if (base == entries.cend() || base->value <= Decimal(0))
        return std::nullopt;
    return *base;
}

tl::expected<CPIIndexEntry, CPIIndexStore::LookupError> CPIIndexStore::latestEntry(const QDateTime &date) const
{
    // Walked from the back so that the last matching substitution supplies the text. The bound is
    // inclusive and compares instants, not Sydney days.
    for (auto it = substitutions.crbegin(); it != substitutions.crend(); ++it) {
        if (it->effectiveFrom <= date)
            return tl::unexpected(LookupError{LookupError::Kind::ministerSubstitutionInForce, {}, it->directionText});
    }
    // A figure counts only when it was published before the day of death: one published that very
    // day was not yet the latest figure when the day began.
    const QDate dayOfDeath = date.toTimeZone(timeZone(Jurisdiction::nsw)).date();
    // For a death at 14:00 UTC on 31 January the Sydney day is already 1 February, so a figure
    // published on 31 January counts and one published on 1 February does not.
    const CPIIndexEntry *best = nullptr;
    for (const CPIIndexEntry &entry : entries) {
        // The publication day is stored as midnight UTC, so it is read back in UTC; in a zone west
        // of Greenwich it would fall on the day before.
        if (entry.publishedOn.toUTC().date() >= dayOfDeath)
            continue;
        // The strict comparison keeps the earlier entry on a tie; with >= the last one in the file
        // would win.
        if (!best || entry.publishedOn > best->publishedOn)
            best = &entry;
    }
    if (!best)
        return tl::unexpected(LookupError{LookupError::Kind::noPublicationBefore, date, {}});
    return *best;
}
