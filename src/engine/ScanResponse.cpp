#include "engine/ScanResponse.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"

tl::expected<ScanResponse, JsonDecodeError> ScanResponse::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    ScanResponse response;
    response.missingFields = reader.list(QLatin1StringView("missing_fields"), &MissingField::fromJson);
    response.totalPlaceholders = reader.optionalInt(QLatin1StringView("total_placeholders"));
    response.scannedTemplates = reader.optionalInt(QLatin1StringView("scanned_templates"));
    return reader.finish(std::move(response));
}

tl::expected<ScanResponse, JsonDecodeError> ScanResponse::fromJsonData(const QByteArray &data)
{
    return JsonObjectReader::parse(data).and_then([](const QJsonValue &value) { return fromJson(value); });
}

QJsonObject ScanResponse::toJson() const
{
    JsonObjectWriter writer;
    writer.setRecords(QLatin1StringView("missing_fields"), missingFields);
    writer.setIfPresent(QLatin1StringView("total_placeholders"), totalPlaceholders);
    writer.setIfPresent(QLatin1StringView("scanned_templates"), scannedTemplates);
    return writer.object();
}
