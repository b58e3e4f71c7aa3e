#pragma once

#include "estatelib/PersonID.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// Two people whose order of death is uncertain. Ordered: A-B is not B-A.
struct CommorientesPair final
{
    PersonID personA{QUuid()};
    PersonID personB{QUuid()};
    std::optional<QString> noteForPDF;

    QJsonObject toJson() const;
    static tl::expected<CommorientesPair, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                    const QStringList &path = {});

    bool operator==(const CommorientesPair &) const = default;
};

size_t qHash(const CommorientesPair &value, size_t seed = 0);
