#include "estatelib/IntestacyEngine.h"

#include "estatelib/BranchEvaluators.h"
#include "estatelib/IndigenousInterlock.h"
#include "estatelib/Jurisdiction.h"
#include "estatelib/SurvivorshipSweep.h"
#include "foundation/time/Clock.h"

#include <functional>

using Note = DistributionNote::Kind;

DistributionResult IntestacyEngine::distribute(const Survivors &survivors, const IntestacyDataPack &dataPack,
                                               const QDateTime &asOf) const
{
    switch (IndigenousInterlock::outcome(survivors.indigenousDistribution)) {
    case IndigenousInterlock::Outcome::refuse:
        return DistributionResult::refused(RefusalReason::s135CourtOrderControls);
    case IndigenousInterlock::Outcome::pause: {
        Survivors unblocked = survivors;
        unblocked.indigenousDistribution = IndigenousDistributionStatus::none;
        return DistributionResult::paused(PauseReason::s133_4IndigenousApplicationPending,
                                          provisionalDistribution(compute(unblocked, dataPack, false, asOf)));
    }
    case IndigenousInterlock::Outcome::proceed:
        break;
    }
    if (std::optional<DistributionResult> first = compute(survivors, dataPack, false, asOf))
        return *first;
    // Nobody takes under the 30-day rule: it does not apply where it would leave the estate to the State.
    if (std::optional<DistributionResult> second = compute(survivors, dataPack, true, asOf)) {
        if (second->kind == DistributionResult::Kind::computed)
            return appendingNote(DistributionNote(Note::s107_2EstateWouldHavePassedToState), *second);
        return *second;
    }
    const NormalizedSurvivors normalized = SurvivorshipSweep::normalize(survivors, false);
    Distribution distribution;
    distribution.netIntestateEstate = normalized.netIntestateEstate;
    distribution.deathDate = normalized.originalDeathDate;
    distribution.entitlements = BranchEvaluators::bonaVacantia(normalized);
    distribution.infoNotes = {DistributionNote(Note::s137StateWaiverAvailable)};
    distribution.calculatedAt = m_clock.now();
    distribution.scheduleRefs = ScheduleRefs::notApplicable(normalized.originalDeathDate);
    return DistributionResult::computed(distribution);
}

std::optional<DistributionResult> IntestacyEngine::compute(const Survivors &survivors,
                                                           const IntestacyDataPack &dataPack,
                                                           bool survivalRuleSuspended, const QDateTime &asOf) const
{
    const NormalizedSurvivors normalized = SurvivorshipSweep::normalize(survivors, survivalRuleSuspended);
    QList<Entitlement> entitlements;
    QList<DistributionNote> notes;
    bool legacyApplies = false;

    if (!normalized.qualifiedSpouses.isEmpty()) {
        const auto spouseShares = BranchEvaluators::spouseAndIssue(normalized, dataPack, asOf);
        if (!spouseShares)
            return DistributionResult::refused(RefusalReason::statutoryLegacyDataUnavailable);
        entitlements = *spouseShares;
        legacyApplies = BranchEvaluators::statutoryLegacyApplies(normalized);
        if (normalized.qualifiedSpouses.size() == 1)
            notes.append(DistributionNote(Note::s115to121SpousePreferentialAcquisition));
        if (!normalized.qualifiedIssue.isEmpty() || !normalized.qualifiedSiblings.isEmpty())
            notes.append(DistributionNote(Note::s138MinorsVestImmediately));
        notes.append(DistributionNote(Note::s140NoHotchpot));
        if (legacyApplies) {
            for (const InterjurisdictionalOffset &offset : normalized.interjurisdictionalOffsets) {
                if (!offset.renounced)
                    notes.append(DistributionNote::offsetApplied(offset.jurisdiction, offset.amountPaid));
            }
        }
    } else if (!normalized.qualifiedIssue.isEmpty()) {
        entitlements = BranchEvaluators::issueOnly(normalized);
        notes = {DistributionNote(Note::s138MinorsVestImmediately), DistributionNote(Note::s140NoHotchpot)};
    } else {
        // The later classes are decided by whether their evaluator finds a taker.
        using Evaluator = QList<Entitlement> (*)(const NormalizedSurvivors &);
        const std::pair<Evaluator, bool> rows[] = {
            {&BranchEvaluators::parents, false},
            {&BranchEvaluators::siblings, true},
            {&BranchEvaluators::grandparents, false},
            {&BranchEvaluators::auntsUncles, false},
        };
        for (const auto &[evaluator, minorsNote] : rows) {
            entitlements = evaluator(normalized);
            if (entitlements.isEmpty())
                continue;
            if (minorsNote)
                notes.append(DistributionNote(Note::s138MinorsVestImmediately));
            notes.append(DistributionNote(Note::s140NoHotchpot));
            break;
        }
        if (entitlements.isEmpty())
            return std::nullopt;
    }

    Distribution distribution;
    distribution.netIntestateEstate = normalized.netIntestateEstate;
    distribution.deathDate = normalized.originalDeathDate;
    distribution.entitlements = mergeEntitlements(entitlements);
    distribution.infoNotes = notes;
    distribution.calculatedAt = m_clock.now();
    distribution.scheduleRefs = scheduleRefs(normalized, legacyApplies, dataPack);
    return DistributionResult::computed(distribution);
}

ScheduleRefs IntestacyEngine::scheduleRefs(const NormalizedSurvivors &survivors, bool legacyApplies,
                                           const IntestacyDataPack &dataPack)
{
    const QDateTime &deathDate = survivors.originalDeathDate;
    ScheduleRefs refs = ScheduleRefs::notApplicable(deathDate);
    if (!legacyApplies)
        return refs;
    if (const auto legacy = dataPack.legacyCalculator.legacy(deathDate)) {
        const CPIScheduleSnapshot &snapshot = legacy->scheduleSnapshot;
        refs.cpiQuarter = snapshot.cpiQuarter;
        refs.cpiIndexValue = snapshot.cpiIndexValue;
        refs.cpiBaseQuarter = snapshot.cpiBaseQuarter;
        refs.cpiPublicationDate = snapshot.cpiPublicationDate;
        refs.cpiBaseConversionApplied = snapshot.cpiBaseConversionApplied;
        refs.ministerSubstitution = snapshot.ministerSubstitution;
    }
    refs.interestBeginYear = deathDate.toTimeZone(timeZone(Jurisdiction::nsw)).date().year() + 1;
    if (const auto entry = dataPack.interestProvider.entry(refs.interestBeginYear)) {
        refs.rbaCashRatePct = entry->cashRatePctBeforeJan1;
        refs.rbaPublicationDate = entry->rbaPublicationDate;
        refs.interestRatePct = entry->interestRatePct;
    }
    return refs;
}

QList<Entitlement> IntestacyEngine::mergeEntitlements(const QList<Entitlement> &entitlements)
{
    QList<Entitlement> merged;
    QHash<PersonID, qsizetype> positions;
    for (const Entitlement &entitlement : entitlements) {
        const auto found = positions.constFind(entitlement.person.id);
        if (found == positions.constEnd()) {
            positions.insert(entitlement.person.id, merged.size());
            merged.append(entitlement);
            continue;
        }
        Entitlement &kept = merged[*found];
        kept.displayLabel += QStringLiteral(" + ") + entitlement.displayLabel;
        kept.capacities.append(entitlement.capacities);
        kept.amount = Money::zero();
        for (const EntitlementCapacity &capacity : kept.capacities)
            kept.amount = kept.amount.plus(capacity.amount).value_or(kept.amount);
    }
    return merged;
}

std::optional<Distribution> IntestacyEngine::provisionalDistribution(const std::optional<DistributionResult> &result)
{
    if (result && result->kind == DistributionResult::Kind::computed)
        return result->distribution;
    return std::nullopt;
}

DistributionResult IntestacyEngine::appendingNote(const DistributionNote &note, const DistributionResult &result)
{
    if (result.kind != DistributionResult::Kind::computed || !result.distribution)
        return result;
    DistributionResult changed = result;
    changed.distribution->infoNotes.append(note);
    return changed;
}
