#pragma once

#include "estatelib/Person.h"
#include "estatelib/TakerStatus.h"

// A first cousin, taking in place of an aunt or uncle who died first.
struct CousinTaker final
{
    Person person;
    TakerStatus status;

    QJsonObject toJson() const;
    static tl::expected<CousinTaker, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const CousinTaker &) const = default;
};

size_t qHash(const CousinTaker &value, size_t seed = 0);
