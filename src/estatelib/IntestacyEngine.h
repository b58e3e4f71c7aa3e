#pragma once

#include "estatelib/DistributionResult.h"
#include "estatelib/IntestacyDataPack.h"
#include "estatelib/NormalizedSurvivors.h"
#include "estatelib/Survivors.h"

#include <optional>

class Clock;

// Turns the survivors of an intestate into one outcome under the New South Wales intestacy rules.
// Pure apart from the clock, which stamps each distribution's calculatedAt; safe on any thread.
class IntestacyEngine final
{
public:
    explicit IntestacyEngine(const Clock &clock) : m_clock(clock) { }

    // Never fails: problems of the reference data become a refusal. `asOf` is the moment up to
    // which interest on the statutory legacy runs.
    DistributionResult distribute(const Survivors &survivors, const IntestacyDataPack &dataPack,
                                  const QDateTime &asOf) const;

    // One pass over the statutory order: nothing when no class has a taker.
    std::optional<DistributionResult> compute(const Survivors &survivors, const IntestacyDataPack &dataPack,
                                              bool survivalRuleSuspended, const QDateTime &asOf) const;

    static ScheduleRefs scheduleRefs(const NormalizedSurvivors &survivors, bool legacyApplies,
                                     const IntestacyDataPack &dataPack);
    // One entitlement per person, in the order of first appearance; a repeated person's labels are
    // joined with " + ", capacities appended and amounts summed.
    static QList<Entitlement> mergeEntitlements(const QList<Entitlement> &entitlements);
    static std::optional<Distribution> provisionalDistribution(const std::optional<DistributionResult> &result);
    static DistributionResult appendingNote(const DistributionNote &note, const DistributionResult &result);

private:
    const Clock &m_clock;
};
