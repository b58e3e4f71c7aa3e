#pragma once

#include "estatelib/DistributionCitation.h"
#include "estatelib/DistributionNote.h"
#include "estatelib/Entitlement.h"
#include "estatelib/ScheduleRefs.h"

#include <QDateTime>
#include <QList>

// One computed intestate distribution: who takes what, the notes it raised and the reference data
// it rests on.
struct Distribution final
{
    Money netIntestateEstate;
    QDateTime deathDate;
    QList<Entitlement> entitlements;
    QList<DistributionCitation> citations;
    QList<DistributionNote> infoNotes;
    QDateTime calculatedAt;
    ScheduleRefs scheduleRefs;

    QJsonObject toJson() const;
    static tl::expected<Distribution, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const Distribution &) const = default;
};

size_t qHash(const Distribution &value, size_t seed = 0);
