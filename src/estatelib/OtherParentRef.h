#pragma once

#include "estatelib/PersonID.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The other parent of a child of the deceased: a listed spouse, or another person.
// JSON: {"survivingSpouse": {"_0": <PersonID>}} or {"other": {"label": text}} ("label" only when present).
struct OtherParentRef final
{
    enum class Kind {
        survivingSpouse,
        other
    };

    Kind kind = Kind::other;
    PersonID spouse{QUuid()};     // survivingSpouse only
    std::optional<QString> label; // other only

    static OtherParentRef survivingSpouse(const PersonID &spouseId);
    static OtherParentRef other(std::optional<QString> label = std::nullopt);

    bool isSpouse(const PersonID &id) const { return kind == Kind::survivingSpouse && spouse == id; }

    QJsonObject toJson() const;
    static tl::expected<OtherParentRef, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                  const QStringList &path = {});

    bool operator==(const OtherParentRef &) const = default;
};

size_t qHash(const OtherParentRef &value, size_t seed = 0);
