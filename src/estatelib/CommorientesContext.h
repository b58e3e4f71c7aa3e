#pragma once

#include "estatelib/CommorientesPair.h"

#include <QList>

// The people of whom it is uncertain whether they survived the deceased, and the pairs whose order
// of death is uncertain.
struct CommorientesContext final
{
    QList<PersonID> uncertainSurvivors;
    QList<CommorientesPair> uncertainOrderPairs;

    QJsonObject toJson() const;
    static tl::expected<CommorientesContext, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                       const QStringList &path = {});

    bool operator==(const CommorientesContext &) const = default;
};

size_t qHash(const CommorientesContext &value, size_t seed = 0);
