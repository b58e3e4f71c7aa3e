#pragma once

#include "estatelib/CousinTaker.h"

#include <QList>

// An aunt or uncle of the deceased with their children, who take in place of one who died first.
struct AuntUncleLine final
{
    Person person;
    bool alive = false;
    TakerStatus status;
    QList<CousinTaker> firstCousins;

    QJsonObject toJson() const;
    static tl::expected<AuntUncleLine, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const AuntUncleLine &) const = default;
};

size_t qHash(const AuntUncleLine &value, size_t seed = 0);
