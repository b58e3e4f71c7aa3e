#pragma once

#include "estatelib/PersonID.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One person named in an intestacy problem or its result. Equal only when all three fields are.
struct Person final
{
    PersonID id;
    QString displayName;
    std::optional<QString> notes;

    // {"id", "displayName", "notes"}; "notes" only when present, and null reads as absent.
    QJsonObject toJson() const;
    static tl::expected<Person, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const Person &) const = default;
};

size_t qHash(const Person &person, size_t seed = 0);
