#include "screening/ScreeningDatasets.h"

#include "foundation/json/JsonObjectReader.h"
#include "screening/ScreeningJson.h"

using namespace Qt::StringLiterals;

tl::expected<SanctionsDataset, JsonDecodeError> SanctionsDataset::fromJson(const QJsonValue &value,
                                                                           const QStringList &path)
{
    JsonObjectReader reader(value, path);
    SanctionsDataset dataset;
    dataset.lastUpdated = reader.optionalString("lastUpdated"_L1);
    dataset.source = reader.optionalString("source"_L1);
    dataset.downloadUrl = reader.optionalString("downloadUrl"_L1);
    dataset.totalEntries = reader.optional("totalEntries"_L1, &ScreeningJson::decodeInteger);
    dataset.sha256 = reader.optionalString("sha256"_L1);
    dataset.entries = reader.list("entries"_L1, &SanctionsEntry::fromJson);
    return reader.finish(std::move(dataset));
}

tl::expected<PEPDataset, JsonDecodeError> PEPDataset::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    PEPDataset dataset;
    dataset.lastUpdated = reader.optionalString("lastUpdated"_L1);
    dataset.source = reader.optionalString("source"_L1);
    dataset.downloadUrl = reader.optionalString("downloadUrl"_L1);
    dataset.totalPersons = reader.optional("totalPersons"_L1, &ScreeningJson::decodeInteger);
    dataset.sha256 = reader.optionalString("sha256"_L1);
    dataset.entries = reader.list("entries"_L1, &PEPEntry::fromJson);
    return reader.finish(std::move(dataset));
}
