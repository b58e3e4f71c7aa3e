/*
 * Converts one fee scale between JSON and memory; its name is not part of it, since the template
 * keeps that as the map key.
 */
#include "records/templates/ScaleDefinition.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"

tl::expected<ScaleDefinition, JsonDecodeError> ScaleDefinition::fromJson(const QJsonValue &value,
                                                                         const QStringList &path)
{
    JsonObjectReader reader(value, path);
    ScaleDefinition scale;
    scale.description = reader.optionalString(QLatin1StringView("description"));
    // Nothing here sorts or checks the tiers, yet their order matters: an open tier placed first
    // would hide those after it.
    scale.tiers = reader.list(QLatin1StringView("tiers"), &ScaleTier::fromJson);
    return reader.finish(std::move(scale));
}

void ScaleDefinition::writeJson(JsonObjectWriter &writer) const
{
    writer.setIfPresent(QLatin1StringView("description"), description);
    writer.setRecords(QLatin1StringView("tiers"), tiers);
}

QJsonObject ScaleDefinition::toJson() const
{
    return JsonObjectWriter::writtenObject(*this);
}
