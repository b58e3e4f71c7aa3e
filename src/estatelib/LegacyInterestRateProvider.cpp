#include "estatelib/LegacyInterestRateProvider.h"

#include "estatelib/DataCachePaths.h"
#include "estatelib/EstateJson.h"
#include "estatelib/ReferenceDataFile.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

namespace {

tl::expected<RBACashRateEntry, JsonDecodeError> decodeRateEntry(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    RBACashRateEntry entry;
    entry.year = reader.required("year"_L1, &EstateJson::decodeInt64);
    entry.cashRatePctBeforeJan1 = reader.required("cashRatePctBeforeJan1"_L1, &EstateJson::decodeDecimal);
    entry.rbaPublicationDate = reader.required("rbaPublicationDate"_L1, &EstateJson::decodeFullDate);
    entry.interestRatePct = reader.required("interestRatePct"_L1, &EstateJson::decodeDecimal);
    return reader.finish(std::move(entry));
}

const QString kRateResource = u"nsw.rba-cash-rate"_s;

} // namespace

tl::expected<LegacyInterestRateProvider, JsonDecodeError> LegacyInterestRateProvider::fromJson(const QJsonValue &value,
                                                                                               const QStringList &path)
{
    JsonObjectReader reader(value, path);
    LegacyInterestRateProvider table;
    table.dataVersion = reader.optional("dataVersion"_L1, &EstateJson::decodeInt64).value_or(0);
    table.entries = reader.list("entries"_L1, &decodeRateEntry);
    return reader.finish(std::move(table));
}

tl::expected<LegacyInterestRateProvider, ReferenceDataError> LegacyInterestRateProvider::load(const QString &path)
{
    return ReferenceDataFile::loadFrom<LegacyInterestRateProvider>(path, &LegacyInterestRateProvider::fromJson);
}

tl::expected<LegacyInterestRateProvider, ReferenceDataError> LegacyInterestRateProvider::loadShipped(
    const DataBundle &bundle)
{
    return ReferenceDataFile::loadShipped<LegacyInterestRateProvider>(bundle, kRateResource,
                                                                      &LegacyInterestRateProvider::fromJson);
}

tl::expected<LegacyInterestRateProvider, ReferenceDataError> LegacyInterestRateProvider::load(const DataBundle &bundle)
{
    return ReferenceDataFile::load<LegacyInterestRateProvider>(bundle, kRateResource, DataCachePaths::rbaFile(),
                                                               &LegacyInterestRateProvider::fromJson);
}

tl::expected<RBACashRateEntry, LegacyInterestRateProvider::LookupError> LegacyInterestRateProvider::entry(
    qint64 year) const
{
    for (const RBACashRateEntry &candidate : entries) {
        if (candidate.year == year)
            return candidate;
    }
    return tl::unexpected(LookupError{year});
}
