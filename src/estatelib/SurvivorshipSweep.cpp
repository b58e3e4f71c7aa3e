#include "estatelib/SurvivorshipSweep.h"

namespace {

std::optional<ParentSurvival> qualified(const std::optional<ParentSurvival> &member, const QSet<PersonID> &uncertain,
                                        bool suspend)
{
    if (member && SurvivorshipSweep::qualifies(member->person.id, member->status, uncertain, suspend))
        return member;
    return std::nullopt;
}

} // namespace

bool SurvivorshipSweep::qualifies(const PersonID &id, const TakerStatus &status, const QSet<PersonID> &uncertain,
                                  bool suspendSurvivalRule)
{
    if (status.disclaimed)
        return false;
    return suspendSurvivalRule || (status.survivedThirtyDays && !uncertain.contains(id));
}

QList<IssueLine> SurvivorshipSweep::qualifyLines(const QList<IssueLine> &lines, const QSet<PersonID> &uncertain,
                                                 bool suspendSurvivalRule)
{
    QList<IssueLine> result;
    for (const IssueLine &line : lines) {
        switch (line.kind) {
        case IssueLine::Kind::alive:
        case IssueLine::Kind::posthumous:
            if (qualifies(line.id, line.status, uncertain, suspendSurvivalRule))
                result.append(line);
            break;
        case IssueLine::Kind::predeceased: {
            const QList<IssueLine> remaining = qualifyLines(line.descendants, uncertain, suspendSurvivalRule);
            if (!remaining.isEmpty())
                result.append(IssueLine::predeceased(line.id, line.otherParent, remaining));
            break;
        }
        case IssueLine::Kind::stillborn:
            break;
        }
    }
    return result;
}

NormalizedSurvivors SurvivorshipSweep::normalize(const Survivors &survivors, bool suspendSurvivalRule)
{
    const QList<PersonID> &uncertainList = survivors.commorientes.uncertainSurvivors;
    const QSet<PersonID> uncertain(uncertainList.cbegin(), uncertainList.cend());
    const bool suspend = suspendSurvivalRule;

    NormalizedSurvivors result;
    result.originalDeathDate = survivors.deathDate;
    result.netIntestateEstate = survivors.netIntestateEstate;
    result.personalEffects = survivors.personalEffects;
    result.interjurisdictionalOffsets = survivors.interjurisdictionalOffsets;
    for (const SpouseEntry &spouse : survivors.spouses) {
        if (qualifies(spouse.id, spouse.status, uncertain, suspend))
            result.qualifiedSpouses.append(spouse);
    }
    result.qualifiedIssue = qualifyLines(survivors.issue, uncertain, suspend);
    result.qualifiedParents.mother = qualified(survivors.parents.mother, uncertain, suspend);
    result.qualifiedParents.father = qualified(survivors.parents.father, uncertain, suspend);
    result.qualifiedSiblings = qualifyLines(survivors.siblings, uncertain, suspend);
    const GrandparentSet &grandparents = survivors.grandparents;
    result.qualifiedGrandparents.paternalGrandfather = qualified(grandparents.paternalGrandfather, uncertain, suspend);
    result.qualifiedGrandparents.paternalGrandmother = qualified(grandparents.paternalGrandmother, uncertain, suspend);
    result.qualifiedGrandparents.maternalGrandfather = qualified(grandparents.maternalGrandfather, uncertain, suspend);
    result.qualifiedGrandparents.maternalGrandmother = qualified(grandparents.maternalGrandmother, uncertain, suspend);
    for (AuntUncleLine line : survivors.auntsUncles) {
        line.firstCousins.removeIf(
            [&](const CousinTaker &cousin) { return !qualifies(cousin.person.id, cousin.status, uncertain, suspend); });
        // A living aunt or uncle who does not qualify drops the line: the cousins take only in
        // place of one who died first.
        const bool takes =
            line.alive ? qualifies(line.person.id, line.status, uncertain, suspend) : !line.firstCousins.isEmpty();
        if (takes)
            result.qualifiedAuntsUncles.append(line);
    }
    result.uncertainWarnings = survivors.commorientes.uncertainSurvivors;
    result.titlePairWarnings = survivors.commorientes.uncertainOrderPairs;
    return result;
}
