#pragma once

#include "estatelib/Money.h"

#include <QJsonObject>
#include <QString>

// One capacity in which a taker receives part of the estate ("Per stirpes share", "s 127").
struct EntitlementCapacity final
{
    QString label;
    Money amount;
    QString sectionCite;

    QJsonObject toJson() const;
    static tl::expected<EntitlementCapacity, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                       const QStringList &path = {});

    bool operator==(const EntitlementCapacity &) const = default;
};

size_t qHash(const EntitlementCapacity &value, size_t seed = 0);
