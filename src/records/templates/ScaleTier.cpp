/*
 * Converts one band of a fee scale between JSON and memory.
 */
#include "records/templates/ScaleTier.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"

tl::expected<ScaleTier, JsonDecodeError> ScaleTier::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    ScaleTier tier;
    // Only the upper bound may be absent; the other three numbers must be present even when they
    // are 0.
    tier.upTo = reader.optionalNumber(QLatin1StringView("up_to"));
    tier.base = reader.number(QLatin1StringView("base"));
    tier.perThousand = reader.number(QLatin1StringView("per_thousand"));
    // With base 100, perThousand 5 and excessOver 10000, a value of 12000 yields 100 + 5 x 2000 /
    // 1000 = 110.
    tier.excessOver = reader.number(QLatin1StringView("excess_over"));
    return reader.finish(std::move(tier));
}

void ScaleTier::writeJson(JsonObjectWriter &writer) const
{
    writer.set(QLatin1StringView("base"), base);
    writer.set(QLatin1StringView("excess_over"), excessOver);
    writer.set(QLatin1StringView("per_thousand"), perThousand);
    writer.setIfPresent(QLatin1StringView("up_to"), upTo);
}

QJsonObject ScaleTier::toJson() const
{
    return JsonObjectWriter::writtenObject(*this);
}
