#include "estatelib/SurvivorsValidator.h"

#include <QSet>

using Kind = ValidationError::Kind;

namespace {

void checkOtherParents(const QList<IssueLine> &lines, const QSet<PersonID> &spouseIds, QList<ValidationError> &errors)
{
    for (const IssueLine &line : lines) {
        if (line.kind == IssueLine::Kind::stillborn)
            continue;
        if (line.otherParent.kind == OtherParentRef::Kind::survivingSpouse
            && !spouseIds.contains(line.otherParent.spouse))
            errors.append(ValidationError(Kind::issueLineReferencesUnknownOtherParent));
        if (line.kind == IssueLine::Kind::predeceased)
            checkOtherParents(line.descendants, spouseIds, errors);
    }
}

} // namespace

QList<ValidationError> SurvivorsValidator::validate(const Survivors &survivors, const QDateTime &asOf)
{
    QList<ValidationError> errors;
    if (survivors.deathDate > asOf)
        errors.append(ValidationError(Kind::deathDateInFuture));
    if (survivors.netIntestateEstate.amount <= Decimal(0))
        errors.append(ValidationError(Kind::netIntestateEstateNotProvided));

    const auto eligibleSpouses = std::count_if(survivors.spouses.cbegin(), survivors.spouses.cend(),
                                               [](const SpouseEntry &spouse) { return spouse.status.isEligible(); });
    if (eligibleSpouses >= 2 && !survivors.multipleSpousePreconditionsMet)
        errors.append(ValidationError(Kind::multipleSpouseNoticeOrTimeConditionsNotMet));

    for (const SpouseEntry &spouse : survivors.spouses) {
        if (spouse.kind != SpouseKind::deFacto)
            continue;
        if (!spouse.deFactoCircumstances) {
            errors.append(ValidationError(Kind::deFactoSpouseMissingLiveTogetherEvidence));
            continue;
        }
        if (!spouse.deFactoCircumstances->liveTogetherAsCouple)
            errors.append(ValidationError(Kind::deFactoSpouseMissingLiveTogetherEvidence));
        if (!spouse.deFactoCircumstances->twoYearsOrChildShortcutMet)
            errors.append(ValidationError(Kind::spouseDoesNotSatisfyS105));
    }

    for (const AuntUncleLine &line : survivors.auntsUncles) {
        if (line.alive && !line.firstCousins.isEmpty())
            errors.append(ValidationError(Kind::auntUncleAliveButCousinsPopulated));
    }

    if (!survivors.interjurisdictionalOffsets.isEmpty() && survivors.spouses.isEmpty())
        errors.append(ValidationError(Kind::interjurisdictionalOffsetWithoutSpouse));

    QSet<PersonID> spouseIds;
    spouseIds.reserve(survivors.spouses.size());
    for (const SpouseEntry &spouse : survivors.spouses)
        spouseIds.insert(spouse.id);
    checkOtherParents(survivors.issue, spouseIds, errors);
    return errors;
}
