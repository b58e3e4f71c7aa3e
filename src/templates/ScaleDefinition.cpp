#include "templates/ScaleDefinition.h"

#include "foundation/JsonObjectReader.h"

#include <QJsonArray>

tl::expected<ScaleDefinition, JsonDecodeError> ScaleDefinition::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    ScaleDefinition scale;
    scale.description = reader.optionalString(QLatin1StringView("description"));
    scale.tiers = reader.list(QLatin1StringView("tiers"), &ScaleTier::fromJson);
    return reader.finish(std::move(scale));
}

QJsonObject ScaleDefinition::toJson() const
{
    QJsonObject object;
    if (description)
        object.insert(QLatin1StringView("description"), *description);
    QJsonArray tierArray;
    for (const ScaleTier &tier : tiers)
        tierArray.append(tier.toJson());
    object.insert(QLatin1StringView("tiers"), tierArray);
    return object;
}
