#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonObject>
#include <QStringList>

#include <tl/expected.hpp>

// What is known about a potential taker that bears on whether it takes.
struct TakerStatus final
{
    bool survivedThirtyDays = false;
    bool disclaimed = false;

    // Survived the intestate by 30 days and did not disclaim.
    bool isEligible() const { return survivedThirtyDays && !disclaimed; }

    // {"survivedThirtyDays", "disclaimed"}, both required booleans.
    QJsonObject toJson() const;
    static tl::expected<TakerStatus, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const TakerStatus &) const = default;
};

size_t qHash(const TakerStatus &status, size_t seed = 0);
