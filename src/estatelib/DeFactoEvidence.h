#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonObject>
#include <QString>

#include <tl/expected.hpp>

#include <optional>

// The evidence for a de facto relationship.
struct DeFactoEvidence final
{
    bool liveTogetherAsCouple = false;
    bool twoYearsOrChildShortcutMet = false;
    std::optional<QString> circumstancesNotes;

    QJsonObject toJson() const;
    static tl::expected<DeFactoEvidence, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                   const QStringList &path = {});

    bool operator==(const DeFactoEvidence &) const = default;
};

size_t qHash(const DeFactoEvidence &value, size_t seed = 0);
