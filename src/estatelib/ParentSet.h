#pragma once

#include "estatelib/ParentSurvival.h"

#include <optional>

// The deceased's mother and father, each when known.
struct ParentSet final
{
    std::optional<ParentSurvival> mother;
    std::optional<ParentSurvival> father;

    QJsonObject toJson() const;
    static tl::expected<ParentSet, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const ParentSet &) const = default;
};

size_t qHash(const ParentSet &value, size_t seed = 0);
