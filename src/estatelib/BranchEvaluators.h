#pragma once

#include "estatelib/Entitlement.h"
#include "estatelib/IntestacyDataPack.h"
#include "estatelib/NormalizedSurvivors.h"

#include <QDateTime>
#include <QList>

#include <tl/expected.hpp>

#include <variant>

// The statutory order of takers, one evaluator per class. Each reads the swept survivors and gives
// its entitlements in order, each with one capacity; an empty list means the class has no taker.
class BranchEvaluators final
{
public:
    BranchEvaluators() = delete;

    // Interest on the statutory legacy is due, and the cash-rate table has no entry for its year.
    struct InterestRateMissing
    {
        qint64 interestYear = 0;
        bool operator==(const InterestRateMissing &) const = default;
    };
    using SpouseFailure = std::variant<StatutoryLegacyCalculator::Error, InterestRateMissing>;

    // The State of New South Wales as taker of ownerless property.
    static PersonID statePersonID();

    static QList<Entitlement> spouseOnly(const NormalizedSurvivors &survivors, const QList<SpouseEntry> &spouses);
    // The whole estate to the spouses when every child line is a qualified spouse's; otherwise the
    // spouses take the effects, the statutory legacy with its interest and half the remainder, and
    // the issue the other half per stirpes. Requires at least one qualified spouse.
    static tl::expected<QList<Entitlement>, SpouseFailure> spouseAndIssue(const NormalizedSurvivors &survivors,
                                                                          const IntestacyDataPack &dataPack,
                                                                          const QDateTime &asOf);
    static QList<Entitlement> issueOnly(const NormalizedSurvivors &survivors);
    static QList<Entitlement> parents(const NormalizedSurvivors &survivors);
    static QList<Entitlement> siblings(const NormalizedSurvivors &survivors);
    static QList<Entitlement> grandparents(const NormalizedSurvivors &survivors);
    static QList<Entitlement> auntsUncles(const NormalizedSurvivors &survivors);
    static QList<Entitlement> bonaVacantia(const NormalizedSurvivors &survivors);

    // True when some top-level line of the qualified issue has another parent than a qualified
    // spouse: the spouses then share with the issue under the statutory legacy.
    static bool statutoryLegacyApplies(const NormalizedSurvivors &survivors);

    // The date of death a calendar year on in Sydney (29 February goes to 28 February); interest
    // runs from then.
    static QDateTime firstAnniversary(const QDateTime &deathDate);
};
