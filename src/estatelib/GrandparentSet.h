#pragma once

#include "estatelib/ParentSurvival.h"

#include <QList>

#include <optional>

// The deceased's four grandparents, each when known.
struct GrandparentSet final
{
    std::optional<ParentSurvival> paternalGrandfather;
    std::optional<ParentSurvival> paternalGrandmother;
    std::optional<ParentSurvival> maternalGrandfather;
    std::optional<ParentSurvival> maternalGrandmother;

    // The present ones, in the order paternal grandfather, paternal grandmother, maternal
    // grandfather, maternal grandmother.
    QList<ParentSurvival> present() const;

    QJsonObject toJson() const;
    static tl::expected<GrandparentSet, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                  const QStringList &path = {});

    bool operator==(const GrandparentSet &) const = default;
};

size_t qHash(const GrandparentSet &value, size_t seed = 0);
