#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "records/templates/ScaleTier.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

class JsonObjectWriter;

// A named fee scale of a template (the values of "scales", keyed by scale name). The first tier
// whose upper bound is absent or not below a value applies to it.
struct ScaleDefinition final
{
    std::optional<QString> description;
    QList<ScaleTier> tiers;

    static tl::expected<ScaleDefinition, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                   const QStringList &path = {});
    void writeJson(JsonObjectWriter &writer) const;
    QJsonObject toJson() const;

    bool operator==(const ScaleDefinition &) const = default;
};
