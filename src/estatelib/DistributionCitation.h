#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <tl/expected.hpp>

#include <optional>

// One statutory provision cited by a distribution.
struct DistributionCitation final
{
    QString sectionLabel;
    std::optional<QUrl> url;
    std::optional<QString> note;

    QJsonObject toJson() const;
    static tl::expected<DistributionCitation, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                        const QStringList &path = {});

    bool operator==(const DistributionCitation &) const = default;
};

size_t qHash(const DistributionCitation &value, size_t seed = 0);
