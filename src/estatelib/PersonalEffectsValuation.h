#pragma once

#include "estatelib/Money.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The deceased's personal effects: whether they count in the distribution, and what they are worth.
struct PersonalEffectsValuation final
{
    bool includedInDistribution = false;
    std::optional<Money> estimatedValue;
    std::optional<QString> description;

    QJsonObject toJson() const;
    static tl::expected<PersonalEffectsValuation, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                            const QStringList &path = {});

    bool operator==(const PersonalEffectsValuation &) const = default;
};

size_t qHash(const PersonalEffectsValuation &value, size_t seed = 0);
