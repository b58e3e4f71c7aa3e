#include "engine/WorkbookResult.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"

tl::expected<WorkbookResult, JsonDecodeError> WorkbookResult::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    WorkbookResult result;
    result.success = reader.required(QLatin1StringView("success"), &JsonObjectReader::decodeBool);
    result.error = reader.optionalString(QLatin1StringView("error"));
    result.fieldsUpdated = reader.optionalInt(QLatin1StringView("fields_updated"));
    result.sheet = reader.optionalString(QLatin1StringView("sheet"));
    return reader.finish(std::move(result));
}

tl::expected<WorkbookResult, JsonDecodeError> WorkbookResult::fromJsonData(const QByteArray &data)
{
    return JsonObjectReader::parse(data).and_then([](const QJsonValue &value) { return fromJson(value); });
}

QJsonObject WorkbookResult::toJson() const
{
    JsonObjectWriter writer;
    writer.set(QLatin1StringView("success"), success);
    writer.setIfPresent(QLatin1StringView("error"), error);
    writer.setIfPresent(QLatin1StringView("fields_updated"), fieldsUpdated);
    writer.setIfPresent(QLatin1StringView("sheet"), sheet);
    return writer.object();
}
