#pragma once

#include "estatelib/NormalizedSurvivors.h"
#include "estatelib/Survivors.h"

#include <QSet>

// Who counts as a taker: a person takes when they have not disclaimed and either the survival rule
// is suspended, or they survived the intestate by 30 days and are not among those whose survival is
// uncertain.
class SurvivorshipSweep final
{
public:
    SurvivorshipSweep() = delete;

    static NormalizedSurvivors normalize(const Survivors &survivors, bool suspendSurvivalRule);

    // The lines that take: qualifying alive and posthumous lines, predeceased lines with at least
    // one remaining descendant (qualified the same way, to any depth); stillborn lines dropped.
    static QList<IssueLine> qualifyLines(const QList<IssueLine> &lines, const QSet<PersonID> &uncertain,
                                         bool suspendSurvivalRule);

    static bool qualifies(const PersonID &id, const TakerStatus &status, const QSet<PersonID> &uncertain,
                          bool suspendSurvivalRule);
};
