#pragma once

#include "foundation/numbers/Decimal.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// A manual figure for one settlement rollup, as the override sheet records it.
struct RollupOverride
{
    Decimal value;
    std::optional<QString> reason;
    std::optional<QString> overriddenAt; // normalised ISO 8601 date and time, kept as text
    std::optional<QString> overriddenBy;
    std::optional<QJsonObject> computedSnapshot; // the computed rollup figures when it was set

    bool operator==(const RollupOverride &) const = default;
};
