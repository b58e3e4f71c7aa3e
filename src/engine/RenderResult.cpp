#include "engine/RenderResult.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"

tl::expected<RenderResult::RenderSummary, JsonDecodeError> RenderResult::RenderSummary::fromJson(
    const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    RenderSummary summary;
    summary.total = reader.required(QLatin1StringView("total"), &JsonObjectReader::decodeInt);
    summary.successful = reader.required(QLatin1StringView("successful"), &JsonObjectReader::decodeInt);
    summary.failed = reader.required(QLatin1StringView("failed"), &JsonObjectReader::decodeInt);
    return reader.finish(summary);
}

QJsonObject RenderResult::RenderSummary::toJson() const
{
    JsonObjectWriter writer;
    writer.set(QLatin1StringView("total"), total);
    writer.set(QLatin1StringView("successful"), successful);
    writer.set(QLatin1StringView("failed"), failed);
    return writer.object();
}

tl::expected<RenderResult, JsonDecodeError> RenderResult::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    RenderResult result;
    result.success = reader.required(QLatin1StringView("success"), &JsonObjectReader::decodeBool);
    result.generated = reader.list(QLatin1StringView("generated"), &GeneratedDocument::fromJson);
    result.errors = reader.list(QLatin1StringView("errors"), &JsonObjectReader::decodeString);
    result.summary = reader.optional(QLatin1StringView("summary"), &RenderSummary::fromJson);
    return reader.finish(std::move(result));
}

tl::expected<RenderResult, JsonDecodeError> RenderResult::fromJsonData(const QByteArray &data)
{
    return JsonObjectReader::parse(data).and_then([](const QJsonValue &value) { return fromJson(value); });
}

QJsonObject RenderResult::toJson() const
{
    JsonObjectWriter writer;
    writer.set(QLatin1StringView("success"), success);
    writer.setRecords(QLatin1StringView("generated"), generated);
    writer.set(QLatin1StringView("errors"), errors);
    writer.setRecordIfPresent(QLatin1StringView("summary"), summary);
    return writer.object();
}
