#include "engine/InvoiceResult.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"

tl::expected<InvoiceResult, JsonDecodeError> InvoiceResult::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    InvoiceResult result;
    result.success = reader.required(QLatin1StringView("success"), &JsonObjectReader::decodeBool);
    result.path = reader.optionalString(QLatin1StringView("path"));
    result.error = reader.optionalString(QLatin1StringView("error"));
    return reader.finish(std::move(result));
}

tl::expected<InvoiceResult, JsonDecodeError> InvoiceResult::fromJsonData(const QByteArray &data)
{
    return JsonObjectReader::parse(data).and_then([](const QJsonValue &value) { return fromJson(value); });
}

QJsonObject InvoiceResult::toJson() const
{
    JsonObjectWriter writer;
    writer.set(QLatin1StringView("success"), success);
    writer.setIfPresent(QLatin1StringView("path"), path);
    writer.setIfPresent(QLatin1StringView("error"), error);
    return writer.object();
}
