/*
 * Turns the survivors of an intestate estate into entitlements, with one function for each class
 * of takers. Each divides the net estate through StirpesAllocator, either per head or by family
 * line, and labels the shares with the provision they rest on. spouseAndIssue is the involved one:
 * it works out personal effects, legacy and interest, splits what remains, and falls back to
 * spouseOnly when the issue take nothing. It is also the one that can fail, when the legacy or the
 * interest rate cannot be found.
 */
#include "estatelib/BranchEvaluators.h"

#include "estatelib/Jurisdiction.h"
#include "estatelib/StirpesAllocator.h"

#include <charconv>

using namespace Qt::StringLiterals;

namespace {

constexpr double kSecondsPerYear = 31'557'600.0; // 365.25 days

Entitlement entitlement(const Person &person, const QString &displayLabel, const QString &capacity, const Money &amount,
                        const QString &sectionCite)
{
    // The amount goes in twice, as the single capacity and as the total, so the two agree.
    return Entitlement{person, displayLabel, {EntitlementCapacity{capacity, amount, sectionCite}}, amount};
}

Person namedPerson(const PersonID &id, const QString &name)
{
    return Person{id, name, std::nullopt};
}

QList<Entitlement> stirpesEntitlements(const Money &amount, const QList<IssueLine> &lines, const QString &cite,
                                       const QString &label)
{
    QList<Entitlement> result;
    // An allocation carries only the person's identifier here, so the label also serves as the
    // name.
    for (const StirpesAllocation &allocation : StirpesAllocator::allocate(amount, lines, cite))
        result.append(entitlement(namedPerson(allocation.personID, label), label, u"Per stirpes share"_s,
                                  allocation.amount, allocation.sectionCite));
    return result;
}

QList<Entitlement> equalPersonShares(const Money &amount, const QList<ParentSurvival> &takers, const QString &label,
                                     const QString &capacity, const QString &cite)
{
    QList<Entitlement> result;
    const QList<Money> shares = StirpesAllocator::equalShares(amount, takers.size());
    for (qsizetype index = 0; index < takers.size(); ++index)
        result.append(entitlement(takers.at(index).person, label, capacity, shares.at(index), cite));
    return result;
}

// A double as an exact decimal: its shortest round-trip text in fixed notation.
Decimal decimalFromDouble(double value)
{
    // Room for the longest fixed notation: the largest double alone has 309 digits before the
    // point.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc())
        return Decimal();
    const QString text = QString::fromLatin1(buffer, end - buffer);
    if (const auto parsed = Decimal::parse(text))
        return *parsed;
    // More than 38 significant digits: keep 17, which is all a double holds.
    return Decimal::parse(QString::number(value, 'f', 17)).value_or(Decimal());
}

} // namespace

PersonID BranchEvaluators::statePersonID()
{
    // A fixed identifier, so the State is the same person in every result.
    static const PersonID id(QUuid(QStringLiteral("00000000-0000-0000-0000-000000000001")));
    return id;
}

QDateTime BranchEvaluators::firstAnniversary(const QDateTime &deathDate)
{
    // The year is added on the New South Wales calendar: a death at 20:00 UTC on 30 June falls on
    // 1 July there, so the anniversary is 1 July. A death on 29 February gives 28 February.
    return deathDate.toTimeZone(timeZone(Jurisdiction::nsw)).addYears(1);
}

QList<Entitlement> BranchEvaluators::spouseOnly(const NormalizedSurvivors &survivors, const QList<SpouseEntry> &spouses)
{
    // The citation depends on the number of spouses, also when spouseAndIssue falls back to this
    // function.
    const QString cite = spouses.size() == 1 ? u"s 111 / s 112"_s : u"s 123 + s 125(1)(c)"_s;
    QList<Entitlement> result;
    const QList<Money> shares = StirpesAllocator::equalShares(survivors.netIntestateEstate, spouses.size());
    for (qsizetype index = 0; index < spouses.size(); ++index)
        result.append(entitlement(namedPerson(spouses.at(index).id, u"Surviving spouse"_s), u"Surviving spouse"_s,
                                  u"Whole estate"_s, shares.at(index), cite));
    return result;
}

bool BranchEvaluators::statutoryLegacyApplies(const NormalizedSurvivors &survivors)
{
    QSet<PersonID> spouseIds;
    for (const SpouseEntry &spouse : survivors.qualifiedSpouses)
        spouseIds.insert(spouse.id);
    // One line whose other parent is not among the qualified spouses is enough. Without issue the
    // answer is false, which sends spouseAndIssue to spouseOnly.
    return std::any_of(survivors.qualifiedIssue.cbegin(), survivors.qualifiedIssue.cend(), [&](const IssueLine &line) {
        return line.otherParent.kind != OtherParentRef::Kind::survivingSpouse
            || !spouseIds.contains(line.otherParent.spouse);
    });
}

// Worked example: net 1,000,000, effects 20,000, legacy 500,000 and interest 20,000. The base is
// 980,000 and the legacy total 520,000, leaving 460,000 to halve. The spouses get 20,000 + 520,000
// + 230,000 = 770,000 and the issue 230,000, which together make up the net estate again.
tl::expected<QList<Entitlement>, BranchEvaluators::SpouseFailure> BranchEvaluators::spouseAndIssue(
    const NormalizedSurvivors &survivors, const IntestacyDataPack &dataPack, const QDateTime &asOf)
{
    const QList<SpouseEntry> &spouses = survivors.qualifiedSpouses;
    if (!statutoryLegacyApplies(survivors))
        return spouseOnly(survivors, spouses);

    const Money net = survivors.netIntestateEstate;
    // Personal effects, never more than the estate: the spouses take them within it.
    Money effects;
    if (survivors.personalEffects.includedInDistribution && survivors.personalEffects.estimatedValue)
        effects = *survivors.personalEffects.estimatedValue;
    // The inner max keeps the upper bound from falling below 0, as std::clamp requires. Effects of
    // 30,000 in an estate of 20,000 count as 20,000 and leave a base of 0.
    effects = Money(std::clamp(effects.amount, Decimal(0), std::max(net.amount, Decimal(0))));
    const Money base = net.minus(effects).value_or(Money());

    const auto legacy = dataPack.legacyCalculator.legacy(survivors.originalDeathDate);
    if (!legacy)
        return tl::unexpected(SpouseFailure(legacy.error()));
    Money offsets;
    for (const InterjurisdictionalOffset &offset : survivors.interjurisdictionalOffsets) {
        // A renounced offset does not reduce the legacy.
        if (!offset.renounced)
            offsets = offsets.plus(offset.amountPaid).value_or(Money());
    }
    // Offsets can use up the legacy but not turn it negative: 600,000 against 500,000 gives 0.
    const Money adjustedLegacy(std::max(Decimal(0), legacy->amount.minus(offsets).value_or(Money()).amount));

    Money interest;
    const QDateTime anniversary = firstAnniversary(survivors.originalDeathDate);
    // Up to and including the anniversary no interest runs and no rate is looked up, so a missing
    // rate cannot fail those cases.
    if (anniversary.isValid() && asOf > anniversary) {
        // The rate of the anniversary's year serves the whole period, even when it runs into later
        // years.
        const qint64 year = anniversary.date().year();
        const auto rate = dataPack.interestProvider.entry(year);
        if (!rate)
            return tl::unexpected(SpouseFailure(InterestRateMissing{year}));
        // Simple interest on a fractional year: 15,778,800 seconds is 0.5, so 500,000 at 8 percent
        // earns 40,000 a year and 20,000 here.
        const double years = double(anniversary.secsTo(asOf)) / kSecondsPerYear;
        const Decimal perYear = adjustedLegacy.amount.multiply(rate->interestRatePct)
                                    .and_then([](const Decimal &scaled) { return scaled.divide(Decimal(100)); })
                                    .value_or(Decimal());
        // Rounded to cents only now, so the yearly figure keeps its precision until the last
        // multiplication.
        interest = Money(perYear.multiply(decimalFromDouble(years))
                             .value_or(Decimal())
                             .rounded(2, Decimal::Rounding::HalfAwayFromZero));
    }
    const Money legacyTotal = adjustedLegacy.plus(interest).value_or(Money());

    // The effects are already out of the base, so the legacy must be covered without them. A base
    // equal to the legacy total goes on with a remainder of 0.
    if (base.amount < legacyTotal.amount)
        return spouseOnly(survivors, spouses);
    const Money remainder = base.minus(legacyTotal).value_or(Money());
    const Money spousesHalf(
        remainder.amount.divide(Decimal(2), 2, Decimal::Rounding::HalfAwayFromZero).value_or(Decimal()));
    // Taken by subtraction so that the halves add up to the remainder: 100.01 gives the spouses
    // 50.01 after rounding and the issue 50.00.
    const Money issueHalf = remainder.minus(spousesHalf).value_or(Money());

    QList<Entitlement> result;
    const QString cite = spouses.size() == 1 ? u"s 113"_s : u"s 124 + s 125(1)(c)"_s;
    // Effects, legacy with interest and the spouses' half are added before the division among
    // spouses, so each gets one combined share.
    const QList<Money> shares =
        StirpesAllocator::equalShares(effects.plus(legacyTotal)
                                          .and_then([&spousesHalf](const Money &sum) { return sum.plus(spousesHalf); })
                                          .value_or(Money()),
                                      spouses.size());
    for (qsizetype index = 0; index < spouses.size(); ++index)
        result.append(entitlement(namedPerson(spouses.at(index).id, u"Surviving spouse"_s), u"Surviving spouse"_s,
                                  u"Surviving spouse"_s, shares.at(index), cite));
    result.append(stirpesEntitlements(issueHalf, survivors.qualifiedIssue, u"s 127"_s, u"Issue"_s));
    return result;
}

QList<Entitlement> BranchEvaluators::issueOnly(const NormalizedSurvivors &survivors)
{
    return stirpesEntitlements(survivors.netIntestateEstate, survivors.qualifiedIssue, u"s 127"_s, u"Issue"_s);
}

QList<Entitlement> BranchEvaluators::parents(const NormalizedSurvivors &survivors)
{
    // Holds only the parents who are present, mother first, so a single parent takes the whole
    // estate.
    QList<ParentSurvival> takers;
    if (survivors.qualifiedParents.mother)
        takers.append(*survivors.qualifiedParents.mother);
    if (survivors.qualifiedParents.father)
        takers.append(*survivors.qualifiedParents.father);
    return equalPersonShares(survivors.netIntestateEstate, takers, u"Parent"_s, u"Parent share"_s, u"s 128"_s);
}

QList<Entitlement> BranchEvaluators::siblings(const NormalizedSurvivors &survivors)
{
    return stirpesEntitlements(survivors.netIntestateEstate, survivors.qualifiedSiblings, u"s 129"_s,
                               u"Sibling line"_s);
}

QList<Entitlement> BranchEvaluators::grandparents(const NormalizedSurvivors &survivors)
{
    return equalPersonShares(survivors.netIntestateEstate, survivors.qualifiedGrandparents.present(), u"Grandparent"_s,
                             u"Grandparent share"_s, u"s 130"_s);
}

QList<Entitlement> BranchEvaluators::auntsUncles(const NormalizedSurvivors &survivors)
{
    QList<Entitlement> result;
    const QList<AuntUncleLine> &lines = survivors.qualifiedAuntsUncles;
    // The estate is divided by line before anyone's children are looked at: 90,000 over three
    // lines is 30,000 each, and two cousins in one line then get 15,000 apiece. The number of
    // cousins in one line does not change what another line receives.
    const QList<Money> lineAmounts = StirpesAllocator::equalShares(survivors.netIntestateEstate, lines.size());
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const AuntUncleLine &line = lines.at(index);
        // A living aunt or uncle takes the line's whole share, and any cousins listed under them
        // get nothing.
        if (line.alive) {
            result.append(
                entitlement(line.person, u"Aunt/Uncle"_s, u"Aunt/Uncle share"_s, lineAmounts.at(index), u"s 131(2)"_s));
            continue;
        }
        const QList<Money> shares = StirpesAllocator::equalShares(lineAmounts.at(index), line.firstCousins.size());
        for (qsizetype cousin = 0; cousin < line.firstCousins.size(); ++cousin)
            result.append(entitlement(line.firstCousins.at(cousin).person, u"First cousin"_s, u"First cousin share"_s,
                                      shares.at(cousin), u"s 131(3)"_s));
    }
    return result;
}

// The whole net estate goes to the State as one entitlement, with nothing to divide.
QList<Entitlement> BranchEvaluators::bonaVacantia(const NormalizedSurvivors &survivors)
{
    const QString state = u"State of New South Wales"_s;
    return {entitlement(namedPerson(statePersonID(), state), state, u"Bona vacantia"_s, survivors.netIntestateEstate,
                        u"s 136"_s)};
}
