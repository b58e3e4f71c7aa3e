#pragma once

#include "estatelib/Person.h"
#include "estatelib/TakerStatus.h"

// A parent or grandparent of the deceased with what is known of their survival.
struct ParentSurvival final
{
    Person person;
    TakerStatus status;

    QJsonObject toJson() const;
    static tl::expected<ParentSurvival, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                  const QStringList &path = {});

    bool operator==(const ParentSurvival &) const = default;
};

size_t qHash(const ParentSurvival &value, size_t seed = 0);
