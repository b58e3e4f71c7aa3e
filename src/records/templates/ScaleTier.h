#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

class JsonObjectWriter;

// One band of a fee scale. A band yields base + perThousand x (value - excessOver) / 1000.
struct ScaleTier final
{
    // The band covers values up to and including this; none is the open top band.
    std::optional<double> upTo;
    double base = 0;
    double perThousand = 0;
    double excessOver = 0;

    static tl::expected<ScaleTier, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});
    void writeJson(JsonObjectWriter &writer) const;
    QJsonObject toJson() const;

    bool operator==(const ScaleTier &) const = default;
};
