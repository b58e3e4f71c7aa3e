#include "templates/ScaleTier.h"

#include "foundation/JsonNumber.h"
#include "foundation/JsonObjectReader.h"

tl::expected<ScaleTier, JsonDecodeError> ScaleTier::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    ScaleTier tier;
    tier.upTo = reader.optionalNumber(QLatin1StringView("up_to"));
    tier.base = reader.number(QLatin1StringView("base"));
    tier.perThousand = reader.number(QLatin1StringView("per_thousand"));
    tier.excessOver = reader.number(QLatin1StringView("excess_over"));
    return reader.finish(std::move(tier));
}

QJsonObject ScaleTier::toJson() const
{
    QJsonObject object;
    if (upTo)
        object.insert(QLatin1StringView("up_to"), jsonNumber(*upTo));
    object.insert(QLatin1StringView("base"), jsonNumber(base));
    object.insert(QLatin1StringView("per_thousand"), jsonNumber(perThousand));
    object.insert(QLatin1StringView("excess_over"), jsonNumber(excessOver));
    return object;
}
