#pragma once

#include "estatelib/Jurisdiction.h"
#include "estatelib/Money.h"

#include <QDateTime>
#include <QJsonObject>

#include <optional>

// What a probate cost quote is asked about.
struct EstateInput final
{
    Money grossValue;
    std::optional<QString> matterReference;
    bool includeGST = false;
    QDateTime applicationDate;
    Jurisdiction jurisdiction = Jurisdiction::nsw;

    QJsonObject toJson() const;
    static tl::expected<EstateInput, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const EstateInput &) const = default;
};

size_t qHash(const EstateInput &value, size_t seed = 0);
