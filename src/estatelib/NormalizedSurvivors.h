#pragma once

#include "estatelib/AuntUncleLine.h"
#include "estatelib/CommorientesPair.h"
#include "estatelib/GrandparentSet.h"
#include "estatelib/InterjurisdictionalOffset.h"
#include "estatelib/IssueLine.h"
#include "estatelib/Money.h"
#include "estatelib/ParentSet.h"
#include "estatelib/PersonalEffectsValuation.h"
#include "estatelib/SpouseEntry.h"

#include <QDateTime>
#include <QList>

// The survivors after the survivorship sweep: every list of potential takers holds only those who
// take. No issue or sibling line, at any depth, is stillborn, and every predeceased line has at
// least one descendant line. Made only by SurvivorshipSweep.
struct NormalizedSurvivors final
{
    QDateTime originalDeathDate;
    Money netIntestateEstate;
    PersonalEffectsValuation personalEffects;
    QList<InterjurisdictionalOffset> interjurisdictionalOffsets; // renounced ones included
    QList<SpouseEntry> qualifiedSpouses;
    QList<IssueLine> qualifiedIssue;
    ParentSet qualifiedParents;
    QList<IssueLine> qualifiedSiblings;
    GrandparentSet qualifiedGrandparents;
    QList<AuntUncleLine> qualifiedAuntsUncles;
    QList<PersonID> uncertainWarnings;
    QList<CommorientesPair> titlePairWarnings;

    bool operator==(const NormalizedSurvivors &) const = default;
};
