#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonObject>
#include <QStringList>
#include <QUuid>

#include <tl/expected.hpp>

// The identity of a person within one intestacy problem. JSON: {"raw": "<UUID, upper case>"}.
struct PersonID final
{
    QUuid raw;

    // A new random (version 4) identifier.
    PersonID() : raw(QUuid::createUuid()) { }
    explicit PersonID(const QUuid &uuid) : raw(uuid) { }

    QJsonObject toJson() const;
    static tl::expected<PersonID, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const PersonID &) const = default;
};

size_t qHash(const PersonID &id, size_t seed = 0);
