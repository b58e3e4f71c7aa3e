#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <tl/expected.hpp>

// How old the lists behind a run are: fresh, stale by a number of whole days, or unknown (no list
// carried a readable date). In JSON an object with exactly one key, the case's name, holding an
// empty object, or for stale an object with "days".
struct ScreeningStaleness final
{
    enum class Kind {
        fresh,
        stale,
        unknown
    };

    Kind kind = Kind::unknown;
    qint64 days = 0; // stale only

    static ScreeningStaleness fresh() { return {Kind::fresh, 0}; }
    static ScreeningStaleness stale(qint64 days) { return {Kind::stale, days}; }
    static ScreeningStaleness unknown() { return {Kind::unknown, 0}; }

    QJsonObject toJson() const;
    static tl::expected<ScreeningStaleness, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                      const QStringList &path = {});

    bool operator==(const ScreeningStaleness &) const = default;
};
