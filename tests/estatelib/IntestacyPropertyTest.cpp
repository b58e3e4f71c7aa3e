/*
 * Feeds 3000 random families to the engine and checks rules that must hold for any of them,
 * without knowing the right shares. The generator draws everything from one running state, so the
 * order of the draws fixes the trees, and an added or moved draw changes all that follow. For each
 * tree the test adds up capacities, entitlements and the estate, and looks for repeated or
 * negative takers.
 */
#include "EstateFixtures.h"
#include "FakeClock.h"

#include "estatelib/IntestacyEngine.h"
#include "estatelib/SurvivorsValidator.h"
#include "foundation/numbers/SplitMix64Random.h"

#include <gtest/gtest.h>

using namespace estate;

namespace {

// Random family trees drawn from a fixed seed, so that a failure repeats.
class TreeGenerator
{
public:
    explicit TreeGenerator(quint64 seed) : m_state(seed) { }

    // Spouses have to be drawn before issue, because a child's other parent is picked from the
    // spouses recorded here.
    Survivors survivors()
    {
        // Numbers start again at 1 for each tree; they need to be unique only within it.
        m_next = 1;
        m_spouses.clear();
        Survivors s = estateOf("0");
        // Up to 10 million dollars in cents, sometimes a whole-dollar figure, now and then zero.
        s.netIntestateEstate = Money(*Decimal::fromParts(qint64(below(1'000'000'001)), -2));
        if (chance(4))
            s.personalEffects = {chance(2), chance(3) ? std::nullopt : std::optional(cents(5'000'000)), std::nullopt};
        for (quint64 count = below(3); count > 0; --count)
            s.spouses.append(spouse(take(), status()));
        // Records spouses who will not take as well, so some children belong to a spouse who is
        // out, which leads to the legacy path.
        for (const SpouseEntry &entry : s.spouses)
            m_spouses.append(entry.id);
        // Up to 599999.99 each, so one offset can already exceed the example legacy of 500000.
        for (quint64 count = below(3); count > 0; --count)
            s.interjurisdictionalOffsets.append({QStringLiteral("Elsewhere"), cents(60'000'000), chance(3)});
        s.issue = lines(int(below(4)), 3, true);
        if (chance(2))
            s.parents.mother = relative(take(), status());
        if (chance(2))
            s.parents.father = relative(take(), status());
        s.siblings = lines(int(below(4)), 2, false);
        for (auto *member : {&s.grandparents.paternalGrandfather, &s.grandparents.paternalGrandmother,
                             &s.grandparents.maternalGrandfather, &s.grandparents.maternalGrandmother}) {
            if (chance(3))
                *member = relative(take(), status());
        }
        for (quint64 count = below(4); count > 0; --count) {
            QList<CousinTaker> cousins;
            for (quint64 n = below(4); n > 0; --n)
                cousins.append(cousin(take(), status()));
            s.auntsUncles.append(chance(2) ? livingAuntUncle(take(), status()) : deadAuntUncle(take(), cousins));
        }
        // Draws from 0 to m_next - 1. Number 0 was never given out, so the list may also name
        // somebody outside the family.
        if (chance(6))
            s.commorientes.uncertainSurvivors.append(person(int(below(quint64(m_next)))));
        // Drawn without regard to the number of spouses: a computed result is expected either way.
        s.multipleSpousePreconditionsMet = chance(2);
        return s;
    }

    // Gives 0 to bound - 1 and moves the state on. Public because the test takes its dates from
    // the same sequence.
    quint64 below(quint64 bound) { return splitMix64Random(bound, m_state); }
    bool chance(quint64 oneIn) { return below(oneIn) == 0; }

private:
    int take() { return m_next++; }
    // The bound is in cents and excluded: 5'000'000 gives at most 49999.99.
    Money cents(quint64 bound) { return Money(*Decimal::fromParts(qint64(below(bound)), -2)); }

    TakerStatus status()
    {
        // Mostly takers; some died within 30 days, some disclaimed.
        const quint64 roll = below(10);
        // Of ten rolls, 0 to 6 survive, 7 and 8 died within 30 days, and 9 disclaimed.
        return roll < 7 ? survived() : roll < 9 ? diedWithin30Days() : disclaimed();
    }

    OtherParentRef otherParent()
    {
        // The emptiness test comes first, since a bound of zero would leave nothing to pick from.
        // With spouses present, two in three children are given one as other parent.
        if (!m_spouses.isEmpty() && !chance(3))
            return OtherParentRef::survivingSpouse(m_spouses.at(qsizetype(below(quint64(m_spouses.size())))));
        return OtherParentRef::other();
    }

    // Each predeceased line calls this again with depth one lower, so the recursion ends.
    // Descendants below the first level get no spouse as other parent.
    QList<IssueLine> lines(int count, int depth, bool withParents)
    {
        QList<IssueLine> result;
        for (int index = 0; index < count; ++index) {
            const OtherParentRef parent = withParents ? otherParent() : OtherParentRef::other();
            // Roll 0 is stillborn, 1 to 3 predeceased, 4 posthumous and the rest an ordinary
            // child. At depth 0 the rolls 1 to 3 become ordinary children too.
            const quint64 roll = below(10);
            if (roll == 0)
                result.append(IssueLine::stillborn());
            else if (roll < 4 && depth > 0)
                result.append(predeceased(take(), lines(1 + int(below(3)), depth - 1, false), parent));
            else if (roll == 4)
                result.append(IssueLine::posthumous(person(take()), parent, status()));
            else
                result.append(child(take(), parent, status()));
        }
        return result;
    }

    quint64 m_state;
    int m_next = 1;
    QList<PersonID> m_spouses;
};

TEST(IntestacyPropertyTest, RandomTreesAlwaysDistributeTheWholeEstate)
{
    FakeClock clock;
    const IntestacyEngine engine(clock);
    // The full pack, together with trees that carry no court order or application, leaves no
    // ground for a refusal or a pause.
    const IntestacyDataPack pack = dataPack();
    TreeGenerator generator(0x5EED'2006'0000'0127ULL);
    int computed = 0;
    for (int round = 0; round < 3000; ++round) {
        const Survivors survivors = generator.survivors();
        // Before, on and after the first anniversary of the death.
        const QDateTime asOf = deathDate().addDays(qint64(generator.below(3 * 365)));
        // Puts the whole tree into a failure message, so that the case can be rebuilt by itself.
        SCOPED_TRACE(survivors.toJsonText().constData());
        const DistributionResult result = engine.distribute(survivors, pack, asOf);
        ASSERT_EQ(result.kind, DistributionResult::Kind::computed) << "round " << round;
        ++computed;
        const Distribution &distribution = *result.distribution;
        Money total;
        QSet<PersonID> takers;
        for (const Entitlement &entitlement : distribution.entitlements) {
            // A person merged from several lines must hold exactly the sum of those shares.
            Money capacities;
            for (const EntitlementCapacity &capacity : entitlement.capacities)
                capacities = capacities.plus(capacity.amount).value();
            ASSERT_EQ(capacities, entitlement.amount) << "round " << round;
            ASSERT_FALSE(entitlement.amount.amount.isNegative()) << "round " << round;
            // Two entitlements for one person would mean that the merging of lines was skipped.
            ASSERT_FALSE(takers.contains(entitlement.person.id)) << "round " << round;
            takers.insert(entitlement.person.id);
            total = total.plus(entitlement.amount).value();
        }
        // Holds for a zero estate as well, and with the State as the only taker.
        ASSERT_EQ(total, survivors.netIntestateEstate) << "round " << round;
        // The validator never fails either, whatever the tree.
        SurvivorsValidator::validate(survivors, asOf);
    }
    EXPECT_EQ(computed, 3000);
}

} // namespace
