#pragma once

#include "estatelib/EntitlementCapacity.h"
#include "estatelib/Person.h"

#include <QList>

// Everything one taker receives, capacity by capacity in the order granted.
struct Entitlement final
{
    Person person;
    QString displayLabel;
    QList<EntitlementCapacity> capacities;
    Money amount;

    QJsonObject toJson() const;
    static tl::expected<Entitlement, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const Entitlement &) const = default;
};

size_t qHash(const Entitlement &value, size_t seed = 0);
