#pragma once

#include "estatelib/DeFactoEvidence.h"
#include "estatelib/PersonID.h"
#include "estatelib/SpouseKind.h"
#include "estatelib/TakerStatus.h"

#include <optional>

// One person put forward as a spouse of the deceased.
struct SpouseEntry final
{
    PersonID id;
    SpouseKind kind = SpouseKind::married;
    std::optional<DeFactoEvidence> deFactoCircumstances;
    TakerStatus status;

    QJsonObject toJson() const;
    static tl::expected<SpouseEntry, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const SpouseEntry &) const = default;
};

size_t qHash(const SpouseEntry &value, size_t seed = 0);
