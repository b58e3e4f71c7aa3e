#pragma once

#include "estatelib/AuntUncleLine.h"
#include "estatelib/CommorientesContext.h"
#include "estatelib/GrandparentSet.h"
#include "estatelib/IndigenousDistributionStatus.h"
#include "estatelib/InterjurisdictionalOffset.h"
#include "estatelib/IssueLine.h"
#include "estatelib/Money.h"
#include "estatelib/ParentSet.h"
#include "estatelib/PersonalEffectsValuation.h"
#include "estatelib/SpouseEntry.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

// The whole input of one intestacy calculation: the date of death, the estate, and every class of
// relative the statutory order of takers can reach. Lists keep the order given. Every member is
// required in JSON (empty lists as empty arrays); the date of death is ISO 8601 UTC.
struct Survivors final
{
    QDateTime deathDate;
    Money netIntestateEstate;
    PersonalEffectsValuation personalEffects;
    QList<InterjurisdictionalOffset> interjurisdictionalOffsets;
    QList<SpouseEntry> spouses;
    QList<IssueLine> issue;
    ParentSet parents;
    QList<IssueLine> siblings;
    GrandparentSet grandparents;
    QList<AuntUncleLine> auntsUncles;
    IndigenousDistributionStatus indigenousDistribution = IndigenousDistributionStatus::none;
    CommorientesContext commorientes;
    bool multipleSpousePreconditionsMet = false;

    QJsonObject toJson() const;
    static tl::expected<Survivors, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});
    // A whole document.
    QByteArray toJsonText() const;
    static tl::expected<Survivors, JsonDecodeError> fromJsonText(const QByteArray &text);

    bool operator==(const Survivors &) const = default;
};

size_t qHash(const Survivors &value, size_t seed = 0);
