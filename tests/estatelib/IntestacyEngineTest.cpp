/*
 * Drives the intestacy engine with small invented families and compares every cent, label,
 * citation and note against figures worked out by hand. A table of examples supplies the
 * survivors, data pack and valuation date; one loop distributes each estate and checks the
 * outcome, the takers in order and that the amounts add up to the estate. Further tests look at
 * the schedule references, at the interest rule in the branch evaluators directly, and at the JSON
 * form of a result. The fixture's fake clock is shared with the engine, so the calculation time
 * can be checked exactly.
 */
#include "EstateFixtures.h"
#include "FakeClock.h"

#include "estatelib/BranchEvaluators.h"
#include "estatelib/IntestacyEngine.h"
#include "estatelib/SurvivorshipSweep.h"
#include "foundation/json/JsonObjectReader.h"

#include <gtest/gtest.h>

#include <functional>

using namespace estate;
using Note = DistributionNote::Kind;
using namespace Qt::StringLiterals;

namespace {

// Outside the range of the person numbers used in the table, which are positive, so it can mark
// the State's row. WorkedExamples turns it into statePersonID() instead of calling person().
constexpr int kState = -1;

// One expected entitlement: the person (kState for the State), the label, the capacity labels and
// citations joined with "|", and the amount.
struct Share
{
    int who;
    const char *display;
    // One entry for each capacity in which the person takes, in the engine's order. A cousin who
    // takes under two lines has "First cousin share|First cousin share" here.
    const char *capacities;
    const char *amount;
    // Runs parallel to capacities: the first citation belongs to the first capacity, and so on.
    const char *cites;
};

// The table fills this by position, so the order of the members matters. A row that needs its own
// pack or asOf must also write out the refusal before it, as std::nullopt where none is expected.
struct Example
{
    const char *name;
    // Called inside the test loop, so each example gets freshly built survivors and shares no
    // state with another.
    std::function<Survivors()> survivors;
    DistributionResult::Kind outcome;
    // Listed in the order the engine must return them. An empty list on a paused row means that no
    // provisional distribution may be present; on a refused row the list is not looked at.
    QList<Share> shares; // of the distribution (the provisional one when paused)
    // Compared as a whole list, so a note in the wrong place fails just as an absent one does.
    QList<DistributionNote> notes;
    std::optional<RefusalReason> refusal = std::nullopt;
    IntestacyDataPack pack = dataPack();
    // Thirty days after the death is well before the first anniversary, so a row that keeps this
    // default has no interest on the legacy.
    QDateTime asOf = deathDate().addDays(30);
};

// The first anniversary of the example death is 15 March 2025, 1 pm in Sydney.
const QDateTime kAnniversary = utc(2025, 3, 15, 2);

// The pointer to member picks label or sectionCite, so one helper serves both comparisons. Joining
// keeps order and duplicates, and the single string therefore checks the number of capacities as
// well as their text.
QString joined(const QList<EntitlementCapacity> &capacities, QString EntitlementCapacity::*field)
{
    QStringList parts;
    for (const EntitlementCapacity &capacity : capacities)
        parts.append(capacity.*field);
    return parts.join(u'|');
}

// Starts from the estateOf fixture and lets fill override only what the example is about.
Survivors with(const char *amount, const std::function<void(Survivors &)> &fill)
{
    Survivors survivors = estateOf(amount);
    fill(survivors);
    return survivors;
}

// Gives the note expected for one offset that was set off. The amount is the offset as entered,
// even where it is larger than the legacy it reduces.
DistributionNote offset(const char *jurisdiction, const char *amount)
{
    return DistributionNote::offsetApplied(QString::fromLatin1(jurisdiction), money(amount));
}

// Expected where exactly one spouse takes. The row with two spouses sharing does not carry it.
const DistributionNote kS115(Note::s115to121SpousePreferentialAcquisition);
// Expected where issue or siblings' lines take, and also beside a spouse when there are issue or
// siblings who receive nothing.
const DistributionNote kS138(Note::s138MinorsVestImmediately);
const DistributionNote kS140(Note::s140NoHotchpot);
// Marks a distribution reached only by suspending the 30-day rule. It comes last, after the notes
// the same distribution would carry anyway.
const DistributionNote kS107(Note::s107_2EstateWouldHavePassedToState);
// Stands alone in the row where the State takes; not even kS140 goes with it.
const DistributionNote kS137(Note::s137StateWaiverAvailable);

// A new row belongs beside its kind of taker. The example pack gives a statutory legacy of 500000,
// and the comments on the legacy rows below work from that figure.
QList<Example> examples()
{
    using K = DistributionResult::Kind;
    // Serves as the display label of a spouse and, on the legacy path, as the capacity label too.
    // A spouse who takes everything has the capacity "Whole estate" instead, which tells the two
    // paths apart.
    const char *ss = "Surviving spouse";
    return {
        // Spouses alone, or with issue who are all theirs.
        {"one spouse, no issue",
         [] { return with("1000", [](Survivors &s) { s.spouses = {spouse(1)}; }); },
         K::computed,
         {{1, ss, "Whole estate", "1000", "s 111 / s 112"}},
         {kS115, kS140}},
        {"two spouses share equally, the half cent rounding up for the second",
         [] {
             // Half of 1000.01 is 500.005. Rounding both halves up would hand out 1000.02, so one
             // share must stay at 500.00, and list order decides that it is the first spouse's.
             return with("1000.01", [](Survivors &s) {
                 s.spouses = {spouse(1), spouse(2)};
                 s.multipleSpousePreconditionsMet = true;
             });
         },
         K::computed,
         {{1, ss, "Whole estate", "500.00", "s 123 + s 125(1)(c)"},
          {2, ss, "Whole estate", "500.01", "s 123 + s 125(1)(c)"}},
         {kS140}},
        {"spouse and children all the spouse's, offsets given, reference data missing",
         [] {
             // The empty pack would cause a refusal if the legacy were looked up. Both children
             // are the spouse's own, so the spouse takes the whole estate without a legacy, and
             // the offset is neither used nor noted.
             return with("800000", [](Survivors &s) {
                 s.spouses = {spouse(1)};
                 s.issue = {childOfSpouse(10, 1), childOfSpouse(11, 1)};
                 s.interjurisdictionalOffsets = {{u"Victoria"_s, money("1000"), false}};
             });
         },
         K::computed,
         {{1, ss, "Whole estate", "800000", "s 111 / s 112"}},
         {kS115, kS138, kS140},
         std::nullopt,
         IntestacyDataPack{}},
        // Spouse and issue of another relationship: effects, legacy, interest, half the remainder.
        {"the statutory legacy with effects, an offset and half a year of interest",
         [] {
             // Effects of 20000 leave 980000. The legacy is 500000 - 10000 = 490000, and half a
             // year at 7 per cent adds 17150, making 507150. The remaining 472850 is halved to
             // 236425. The spouse gets 20000 + 507150 + 236425 = 763575. The 15'778'800 seconds
             // are half of a 365.25-day year.
             return with("1000000", [](Survivors &s) {
                 s.personalEffects = {true, money("20000"), u"Furniture"_s};
                 s.interjurisdictionalOffsets = {{u"Queensland"_s, money("10000"), false}};
                 s.spouses = {spouse(1)};
                 s.issue = {child(10)};
             });
         },
         K::computed,
         {{1, ss, ss, "763575.00", "s 113"}, {10, "Issue", "Per stirpes share", "236425.00", "s 127"}},
         {kS115, kS138, kS140, offset("Queensland", "10000")},
         std::nullopt,
         dataPack(),
         kAnniversary.addSecs(15'778'800)},
        {"a child of a spouse who disclaimed puts the other spouse on the legacy path",
         [] {
             // What counts is whether the issue belong to a spouse who takes. Child 10 is spouse
             // 2's, and spouse 2 is out, so spouse 1 gets 500000 plus half of the remaining
             // 100000.
             return with("600000", [](Survivors &s) {
                 s.spouses = {spouse(1), spouse(2, disclaimed())};
                 s.issue = {childOfSpouse(10, 2)};
             });
         },
         K::computed,
         {{1, ss, ss, "550000.00", "s 113"}, {10, "Issue", "Per stirpes share", "50000.00", "s 127"}},
         {kS115, kS138, kS140}},
        {"an estate below the legacy goes to the spouse whole",
         [] {
             // At 400000 the estate cannot fill the legacy of 500000, so the engine reports a
             // whole-estate share under s 111 / s 112 and leaves the child out of the list.
             return with("400000", [](Survivors &s) {
                 s.spouses = {spouse(1)};
                 s.issue = {child(10)};
             });
         },
         K::computed,
         {{1, ss, "Whole estate", "400000", "s 111 / s 112"}},
         {kS115, kS138, kS140}},
        {"an estate equal to the legacy leaves the issue 0.00 each",
         [] {
             // The boundary of the case above: at exactly 500000 the legacy path applies, and the
             // children stay in the list with 0.00 rather than being left out.
             return with("500000", [](Survivors &s) {
                 s.spouses = {spouse(1)};
                 s.issue = {child(10), child(11)};
             });
         },
         K::computed,
         {{1, ss, ss, "500000.00", "s 113"},
          {10, "Issue", "Per stirpes share", "0.00", "s 127"},
          {11, "Issue", "Per stirpes share", "0.00", "s 127"}},
         {kS115, kS138, kS140}},
        {"a remainder of 0.01 goes to the spouse",
         [] {
             // Half of 0.01 is 0.005, which rounds up to 0.01 for the spouse. The issue get what
             // is left after that, 0.00, so no cent is created.
             return with("500000.01", [](Survivors &s) {
                 s.spouses = {spouse(1)};
                 s.issue = {child(10)};
             });
         },
         K::computed,
         {{1, ss, ss, "500000.01", "s 113"}, {10, "Issue", "Per stirpes share", "0.00", "s 127"}},
         {kS115, kS138, kS140}},
        {"a remainder of 0.03 splits 0.02 and 0.01",
         [] {
             // Half of 0.03 is 0.015, rounded up to 0.02 for the spouse, and the subtraction
             // leaves 0.01 for the issue.
             return with("500000.03", [](Survivors &s) {
                 s.spouses = {spouse(1)};
                 s.issue = {child(10)};
             });
         },
         K::computed,
         {{1, ss, ss, "500000.02", "s 113"}, {10, "Issue", "Per stirpes share", "0.01", "s 127"}},
         {kS115, kS138, kS140}},
        {"offsets beyond the legacy leave an adjusted legacy of 0",
         [] {
             // 500000 - 600000 would be negative, so the legacy stops at 0 and the whole 1000 is
             // remainder, split 500 and 500. The note still shows the full 600000.
             return with("1000", [](Survivors &s) {
                 s.interjurisdictionalOffsets = {{u"WA"_s, money("600000"), false}};
                 s.spouses = {spouse(1)};
                 s.issue = {child(10)};
             });
         },
         K::computed,
         {{1, ss, ss, "500", "s 113"}, {10, "Issue", "Per stirpes share", "500", "s 127"}},
         {kS115, kS138, kS140, offset("WA", "600000")}},
        {"two offsets noted in order, the renounced one neither set off nor noted",
         [] {
             // Only 1000 and 2000 count, so the legacy is 497000, the remainder 103000 and each
             // half 51500. Setting off the renounced 5000 as well would give the spouse 546000
             // instead of 548500.
             return with("600000", [](Survivors &s) {
                 s.interjurisdictionalOffsets = {{u"Victoria"_s, money("1000"), false},
                                                 {u"Tasmania"_s, money("5000"), true},
                                                 {u"Queensland"_s, money("2000"), false}};
                 // The true flag on the Tasmania entry above is what marks it as renounced.
                 s.spouses = {spouse(1)};
                 s.issue = {child(10)};
             });
         },
         K::computed,
         {{1, ss, ss, "548500.00", "s 113"}, {10, "Issue", "Per stirpes share", "51500.00", "s 127"}},
         {kS115, kS138, kS140, offset("Victoria", "1000"), offset("Queensland", "2000")}},
        {"effects included without a value count 0",
         [] {
             // An absent value is taken as zero instead of stopping the calculation: 600000 -
             // 500000 leaves 100000 to halve.
             return with("600000", [](Survivors &s) {
                 s.personalEffects = {true, std::nullopt, std::nullopt};
                 s.spouses = {spouse(1)};
                 s.issue = {child(10)};
             });
         },
         K::computed,
         {{1, ss, ss, "550000.00", "s 113"}, {10, "Issue", "Per stirpes share", "50000.00", "s 127"}},
         {kS115, kS138, kS140}},
        {"effects valued but not included count 0",
         [] {
             // The first flag decides, not the value. Were the 20000 counted, the spouse would get
             // 20000 + 500000 + 40000 = 560000.
             return with("600000", [](Survivors &s) {
                 s.personalEffects = {false, money("20000"), std::nullopt};
                 s.spouses = {spouse(1)};
                 s.issue = {child(10)};
             });
         },
         K::computed,
         {{1, ss, ss, "550000.00", "s 113"}, {10, "Issue", "Per stirpes share", "50000.00", "s 127"}},
         {kS115, kS138, kS140}},
        {"no interest is due on the first anniversary, so an empty rate table does no harm",
         [] {
             // At exactly the anniversary no time has run, so the rate for the year is not needed.
             // This row and the next fix the boundary to the second.
             return with("600000", [](Survivors &s) {
                 s.spouses = {spouse(1)};
                 s.issue = {child(10)};
             });
         },
         K::computed,
         {{1, ss, ss, "550000.00", "s 113"}, {10, "Issue", "Per stirpes share", "50000.00", "s 127"}},
         {kS115, kS138, kS140},
         std::nullopt,
         dataPackWithoutRates(),
         kAnniversary},
        {"interest due without a rate for its year is refused",
         [] {
             // One second past the anniversary is enough to need the rate for 2025. The engine
             // must refuse here rather than treat the rate as zero.
             return with("600000", [](Survivors &s) {
                 s.spouses = {spouse(1)};
                 s.issue = {child(10)};
             });
         },
         K::refused,
         {},
         {},
         RefusalReason::statutoryLegacyDataUnavailable,
         dataPackWithoutRates(),
         kAnniversary.addSecs(1)},
        {"no base price-index figure is refused, with no fallback to later passes",
         [] {
             // The legacy cannot be worked out without the base figure. Child 10 could take if the
             // spouse were passed over, so the row also proves that the refusal ends the search
             // for takers.
             return with("600000", [](Survivors &s) {
                 s.spouses = {spouse(1)};
                 s.issue = {child(10)};
             });
         },
         K::refused,
         {},
         {},
         RefusalReason::statutoryLegacyDataUnavailable,
         dataPackWithoutBaseFigure()},
        {"a sole spouse with living siblings still carries the minors note",
         [] {
             // The sibling receives nothing, yet kS138 is expected because a sibling is there.
             // Compare the row where a parent takes before a sibling, which does not carry the
             // note.
             return with("1000", [](Survivors &s) {
                 s.spouses = {spouse(1)};
                 s.siblings = {child(20)};
             });
         },
         K::computed,
         {{1, ss, "Whole estate", "1000", "s 111 / s 112"}},
         {kS115, kS138, kS140}},
        // Issue only, per stirpes through the generations.
        {"a living child and a predeceased child's three children",
         [] {
             // Each line gets 500. A third of that rounds to 166.67, and three of those would make
             // 500.01, so the first grandchild takes what the other two leave: 500 - 333.34 =
             // 166.66.
             return with("1000", [](Survivors &s) {
                 s.issue = {child(10), predeceased(11, {child(12), child(13), child(14)})};
             });
         },
         K::computed,
         {{10, "Issue", "Per stirpes share", "500.00", "s 127"},
          {12, "Issue", "Per stirpes share", "166.66", "s 127"},
          {13, "Issue", "Per stirpes share", "166.67", "s 127"},
          {14, "Issue", "Per stirpes share", "166.67", "s 127"}},
         {kS138, kS140}},
        {"three child lines share 100 with the residue on the first",
         [] { return with("100", [](Survivors &s) {
                  // A third of 100 rounds to 33.33. The second and third lines get that, and the
                  // first gets 100 - 66.66 = 33.34.
                  s.issue = {child(10), child(11), child(12)};
              }); },
         K::computed,
         {{10, "Issue", "Per stirpes share", "33.34", "s 127"},
          {11, "Issue", "Per stirpes share", "33.33", "s 127"},
          {12, "Issue", "Per stirpes share", "33.33", "s 127"}},
         {kS138, kS140}},
        {"the first of three lines predeceased with two children",
         [] {
             // Rounding is settled level by level. The first line gets 33.34 as above, and only
             // then is it halved into 16.67 and 16.67. The grandchildren stand where their
             // parent's line stood, ahead of 11 and 12.
             return with("100", [](Survivors &s) {
                 s.issue = {predeceased(10, {child(13), child(14)}), child(11), child(12)};
             });
         },
         K::computed,
         {{13, "Issue", "Per stirpes share", "16.67", "s 127"},
          {14, "Issue", "Per stirpes share", "16.67", "s 127"},
          {11, "Issue", "Per stirpes share", "33.33", "s 127"},
          {12, "Issue", "Per stirpes share", "33.33", "s 127"}},
         {kS138, kS140}},
        {"a great-grandchild takes a whole line three levels down",
         [] {
             // Persons 10 and 12 both died first with one child each, so the 500 passes down
             // undivided. It is not spread over generations.
             return with("1000", [](Survivors &s) {
                 s.issue = {predeceased(10, {predeceased(12, {child(13)})}), child(11)};
             });
         },
         K::computed,
         {{13, "Issue", "Per stirpes share", "500.00", "s 127"}, {11, "Issue", "Per stirpes share", "500.00", "s 127"}},
         {kS138, kS140}},
        {"a predeceased line whose only child disclaimed is dropped",
         [] {
             return with("1000", [](Survivors &s) {
                 s.issue = {predeceased(10, {child(12, OtherParentRef::other(), disclaimed())}), child(11)};
             });
         },
         K::computed,
         {{11, "Issue", "Per stirpes share", "1000.00", "s 127"}},
         {kS138, kS140}},
        {"a predeceased line with only a stillborn child is dropped",
         [] {
             // A stillborn entry has no person number and never takes, so this line is empty in
             // the same way as one whose child disclaimed.
             return with("1000", [](Survivors &s) {
                 s.issue = {predeceased(10, {IssueLine::stillborn()}), child(11)};
             });
         },
         K::computed,
         {{11, "Issue", "Per stirpes share", "1000.00", "s 127"}},
         {kS138, kS140}},
        {"an estate of 0.00 gives every taker 0.00",
         [] { return with("0.00", [](Survivors &s) {
                  // A zero estate is an ordinary computed result. The takers are still named, each
                  // with 0.00.
                  s.issue = {child(10), child(11)};
              }); },
         K::computed,
         {{10, "Issue", "Per stirpes share", "0.00", "s 127"}, {11, "Issue", "Per stirpes share", "0.00", "s 127"}},
         {kS138, kS140}},
        {"a spouse of uncertain survival does not take; the issue do",
         [] {
             // The spouse is matched by person number in the list of uncertain survivors. Since
             // the child then takes, the 30-day rule is not suspended and kS107 is not expected.
             return with("1000", [](Survivors &s) {
                 s.spouses = {spouse(1)};
                 s.issue = {childOfSpouse(10, 1)};
                 s.commorientes.uncertainSurvivors = {person(1)};
             });
         },
         K::computed,
         {{10, "Issue", "Per stirpes share", "1000.00", "s 127"}},
         {kS138, kS140}},
        // Parents.
        {"only the mother qualifies",
         [] {
             // The two positions are mother, then father. The father died within 30 days, so his
             // half goes to the mother, and no suspension of the rule is needed.
             return with("1000", [](Survivors &s) { s.parents = {relative(30), relative(31, diedWithin30Days())}; });
         },
         K::computed,
         {{30, "Parent", "Parent share", "1000.00", "s 128"}},
         {kS140}},
        {"a parent takes before siblings",
         [] {
             // An empty first position must not be read as a taker: the father alone gets
             // everything, and the sibling is never reached.
             return with("1000", [](Survivors &s) {
                 s.parents = {std::nullopt, relative(31)};
                 s.siblings = {child(20)};
             });
         },
         K::computed,
         {{31, "Parent", "Parent share", "1000.00", "s 128"}},
         {kS140}},
        // Siblings and their issue.
        {"a sibling and a predeceased sibling's two children",
         [] {
             // Siblings are built with the same line builders as issue and divide in the same way:
             // 500 for each line, then 250 for each child of the predeceased one.
             return with("1000", [](Survivors &s) {
                 s.siblings = {child(20), predeceased(21, {child(22), child(23)})};
             });
         },
         K::computed,
         {{20, "Sibling line", "Per stirpes share", "500.00", "s 129"},
          {22, "Sibling line", "Per stirpes share", "250.00", "s 129"},
          {23, "Sibling line", "Per stirpes share", "250.00", "s 129"}},
         {kS138, kS140}},
        // Grandparents.
        {"three grandparents, the first present taking the residue",
         [] {
             // The residue goes to the first grandparent who takes, not to the first position,
             // which is empty here: 100 - 66.66 = 33.34 for person 41.
             return with("100", [](Survivors &s) {
                 s.grandparents = {std::nullopt, relative(41), relative(42), relative(43)};
             });
         },
         K::computed,
         {{41, "Grandparent", "Grandparent share", "33.34", "s 130"},
          {42, "Grandparent", "Grandparent share", "33.33", "s 130"},
          {43, "Grandparent", "Grandparent share", "33.33", "s 130"}},
         {kS140}},
        // Aunts and uncles, with first cousins in place of one who died first.
        {"a living uncle and a dead aunt's three children",
         [] {
             // Each side gets 500, and the cousins divide theirs as grandchildren do, with 166.66
             // for the first. The citation changes with the taker, from s 131(2) to s 131(3).
             return with("1000", [](Survivors &s) {
                 s.auntsUncles = {livingAuntUncle(50), deadAuntUncle(51, {cousin(52), cousin(53), cousin(54)})};
             });
         },
         K::computed,
         {{50, "Aunt/Uncle", "Aunt/Uncle share", "500.00", "s 131(2)"},
          {52, "First cousin", "First cousin share", "166.66", "s 131(3)"},
          {53, "First cousin", "First cousin share", "166.67", "s 131(3)"},
          {54, "First cousin", "First cousin share", "166.67", "s 131(3)"}},
         {kS140}},
        {"a dead uncle whose children all disclaimed drops out",
         [] {
             return with("1000", [](Survivors &s) {
                 s.auntsUncles = {deadAuntUncle(51, {cousin(52, disclaimed())}), livingAuntUncle(50)};
             });
         },
         K::computed,
         {{50, "Aunt/Uncle", "Aunt/Uncle share", "1000.00", "s 131(2)"}},
         {kS140}},
        {"a cousin under two lines takes once, both capacities merged",
         [] {
             // Each line brings person 52 a share of 500. They must come back as one entitlement
             // of 1000 with two capacities, since a person may appear only once in the list.
             return with("1000", [](Survivors &s) {
                 s.auntsUncles = {deadAuntUncle(51, {cousin(52)}), deadAuntUncle(55, {cousin(52)})};
             });
         },
         K::computed,
         {{52, "First cousin + First cousin", "First cousin share|First cousin share", "1000.00", "s 131(3)|s 131(3)"}},
         {kS140}},
        // The 30-day rule suspended where it would leave the estate to the State.
        {"a sole spouse who died within 30 days takes under the suspended rule",
         [] { return with("1000", [](Survivors &s) { s.spouses = {spouse(1, diedWithin30Days())}; }); },
         K::computed,
         {{1, ss, "Whole estate", "1000", "s 111 / s 112"}},
         {kS115, kS140, kS107}},
        {"a living aunt who died within 30 days takes the line; her children do not",
         [] {
             // Cousins replace only an aunt or uncle who died before the deceased. Person 50 was
             // living then, so at first nobody takes; with the 30-day rule suspended the aunt
             // herself does, which is why kS107 follows.
             return with("1000",
                         [](Survivors &s) { s.auntsUncles = {livingAuntUncle(50, diedWithin30Days(), {cousin(52)})}; });
         },
         K::computed,
         {{50, "Aunt/Uncle", "Aunt/Uncle share", "1000.00", "s 131(2)"}},
         {kS140, kS107}},
        // Bona vacantia.
        {"nobody takes even with the rule suspended",
         [] { return with("1234.56", [](Survivors &s) { s.spouses = {spouse(1, disclaimed())}; }); },
         K::computed,
         {{kState, "State of New South Wales", "Bona vacantia", "1234.56", "s 136"}},
         {kS137}},
        // The indigenous-distribution interlock.
        {"an order in force refuses whatever else is given",
         [] {
             // The spouse and another relationship's child would need legacy data that the empty
             // pack lacks. Getting the court-order reason proves that this check comes first.
             return with("1000", [](Survivors &s) {
                 s.spouses = {spouse(1)};
                 s.issue = {child(10)};
                 s.indigenousDistribution = IndigenousDistributionStatus::orderInForce;
             });
         },
         K::refused,
         {},
         {},
         RefusalReason::s135CourtOrderControls,
         IntestacyDataPack{}},
        {"a pending application pauses with the spouse's provisional whole estate",
         [] {
             // The provisional distribution is held to the same checks as a computed one, down to
             // its notes and calculation time.
             return with("1000", [](Survivors &s) {
                 s.spouses = {spouse(1)};
                 s.indigenousDistribution = IndigenousDistributionStatus::applicationOrNoticePending;
             });
         },
         K::paused,
         {{1, ss, "Whole estate", "1000", "s 111 / s 112"}},
         {kS115, kS140}},
        {"a pending application where nobody qualifies pauses without a provisional distribution",
         [] {
             // Without the pending application this spouse would take under the suspended 30-day
             // rule. A pause does not go that far, nor to the State, so the provisional
             // distribution stays empty.
             return with("1000", [](Survivors &s) {
                 s.spouses = {spouse(1, diedWithin30Days())};
                 s.indigenousDistribution = IndigenousDistributionStatus::applicationOrNoticePending;
             });
         },
         K::paused,
         {},
         {}},
    };
}

class IntestacyEngineTest : public ::testing::Test
{
protected:
    // Must be declared before engine, which is constructed from it. The time is unlike any asOf in
    // the table, so a distribution stamped with the valuation date would be noticed.
    FakeClock clock{utc(2026, 1, 2, 3, 4, 5)};
    IntestacyEngine engine{clock};
};

// Walks the table and stops at the first assertion that later lines depend on; the remaining
// comparisons let the run continue. The two traces name the example and the row in a failure.
TEST_F(IntestacyEngineTest, WorkedExamples)
{
    for (const Example &example : examples()) {
        SCOPED_TRACE(example.name);
        const Survivors survivors = example.survivors();
        const DistributionResult result = engine.distribute(survivors, example.pack, example.asOf);
        // The kind decides which fields of the result may be read, so a mismatch ends the test
        // here.
        ASSERT_EQ(result.kind, example.outcome);
        if (example.refusal) {
            EXPECT_EQ(result.refusalReason, *example.refusal);
        }
        // A refused result has nothing to distribute; its reason has been compared already.
        if (result.kind == DistributionResult::Kind::refused)
            continue;
        // Reached by a paused row without shares. The absence of a distribution is itself the
        // expected result.
        if (example.shares.isEmpty()) {
            EXPECT_FALSE(result.distribution.has_value());
            continue;
        }
        ASSERT_TRUE(result.distribution.has_value());
        const Distribution &distribution = *result.distribution;
        EXPECT_EQ(distribution.calculatedAt, clock.now());
        EXPECT_EQ(distribution.deathDate, survivors.deathDate);
        EXPECT_EQ(distribution.netIntestateEstate, survivors.netIntestateEstate);
        EXPECT_TRUE(distribution.citations.isEmpty());
        // Order counts: offset notes follow the fixed ones, in the order the offsets were entered.
        EXPECT_EQ(distribution.infoNotes, example.notes);
        // Must stop on a mismatch, because the loop below uses the table's index on the engine's
        // list.
        ASSERT_EQ(distribution.entitlements.size(), example.shares.size());
        Money total;
        for (qsizetype index = 0; index < example.shares.size(); ++index) {
            const Share &share = example.shares.at(index);
            const Entitlement &entitlement = distribution.entitlements.at(index);
            SCOPED_TRACE(index);
            EXPECT_EQ(entitlement.person.id,
                      share.who == kState ? BranchEvaluators::statePersonID() : person(share.who));
            EXPECT_EQ(entitlement.displayLabel, QString::fromLatin1(share.display));
            EXPECT_EQ(joined(entitlement.capacities, &EntitlementCapacity::label),
                      QString::fromLatin1(share.capacities));
            EXPECT_EQ(joined(entitlement.capacities, &EntitlementCapacity::sectionCite),
                      QString::fromLatin1(share.cites));
            EXPECT_EQ(entitlement.amount, money(share.amount)) << qPrintable(entitlement.amount.amount.toPlainText());
            // Adds up what the engine returned, not the table's figures.
            total = total.plus(entitlement.amount).value();
        }
        // The rule behind all the rounding: shares add up to exactly the estate. It also catches a
        // table row whose own amounts do not add up.
        EXPECT_EQ(total, survivors.netIntestateEstate);
    }
}

TEST_F(IntestacyEngineTest, ScheduleReferencesFollowTheLegacy)
{
    // An estate above the legacy and a child of another relationship, so that the legacy path is
    // taken and there are references to record.
    Survivors survivors = estateOf("600000");
    survivors.spouses = {spouse(1)};
    survivors.issue = {child(10)};

    // No rate for the interest year and none due yet: the legacy snapshot, the year, zero rates.
    DistributionResult result = engine.distribute(survivors, dataPackWithoutRates(), deathDate().addDays(30));
    ASSERT_EQ(result.kind, DistributionResult::Kind::computed);
    // A copy, so it stays valid when result is assigned again below.
    ScheduleRefs refs = result.distribution->scheduleRefs;
    EXPECT_EQ(refs.cpiQuarter, u"2023-Q4"_s);
    EXPECT_EQ(refs.cpiIndexValue, Decimal(100));
    EXPECT_EQ(refs.cpiBaseQuarter, u"Dec 2005 (=70, ABS series rebased to 2011-12=100)"_s);
    EXPECT_EQ(refs.cpiPublicationDate, utc(2024, 1, 31));
    // The year of the first anniversary, not of the death or of asOf, both of which fall in 2024.
    EXPECT_EQ(refs.interestBeginYear, 2025);
    EXPECT_EQ(refs.rbaCashRatePct, Decimal(0));
    // With no rate entry to take a publication date from, the death date is used, next to the zero
    // rates.
    EXPECT_EQ(refs.rbaPublicationDate, deathDate());
    EXPECT_EQ(refs.interestRatePct, Decimal(0));

    // With the rate table the year's entry is copied.
    result = engine.distribute(survivors, dataPack(), deathDate().addDays(30));
    refs = result.distribution->scheduleRefs;
    EXPECT_EQ(refs.rbaCashRatePct, decimal("4.35"));
    EXPECT_EQ(refs.rbaPublicationDate, utc(2024, 12, 10));
    // This is the rate applied to the legacy, 7 per cent in the worked example with interest; the
    // cash rate is only recorded beside it.
    EXPECT_EQ(refs.interestRatePct, Decimal(7));

    // Without a legacy the references are not applicable, whatever the data pack holds.
    survivors.issue = {childOfSpouse(10, 1)};
    result = engine.distribute(survivors, dataPack(), deathDate().addDays(30));
    // The death date is the only input to the expected value, so nothing from the pack may have
    // reached the references.
    EXPECT_EQ(result.distribution->scheduleRefs, ScheduleRefs::notApplicable(deathDate()));
}

// Calls the evaluators without the engine, which folds this error into a general refusal and so
// does not show the year concerned.
TEST(BranchEvaluatorsTest, InterestRunsFromTheFirstAnniversaryAtOneYearsRate)
{
    EXPECT_EQ(BranchEvaluators::firstAnniversary(deathDate()), utc(2025, 3, 15, 2));
    // 29 February 2024, noon in Sydney: interest runs from 28 February 2025, noon.
    EXPECT_EQ(BranchEvaluators::firstAnniversary(utc(2024, 2, 29, 1)), utc(2025, 2, 28, 1));

    Survivors survivors = estateOf("600000");
    survivors.spouses = {spouse(1)};
    survivors.issue = {child(10)};
    // spouseAndIssue works on swept survivors, so the sweep has to run first.
    const NormalizedSurvivors swept = SurvivorshipSweep::normalize(survivors, false);
    // By January 2027 interest has run into a third calendar year, yet the rate asked for is still
    // that of 2025: one year's rate covers the whole period.
    const auto missing = BranchEvaluators::spouseAndIssue(swept, dataPackWithoutRates(), utc(2027, 1, 1));
    ASSERT_FALSE(missing.has_value());
    // std::get below throws if the error holds another alternative, hence the assertion first.
    ASSERT_TRUE(std::holds_alternative<BranchEvaluators::InterestRateMissing>(missing.error()));
    EXPECT_EQ(std::get<BranchEvaluators::InterestRateMissing>(missing.error()).interestYear, 2025);
}

// Covers the shapes a result can have in JSON, then input with too few or too many of the
// recognised keys.
TEST(DistributionResultTest, JsonRoundTripAndTheOneKeyRule)
{
    FakeClock clock;
    Survivors survivors = estateOf("1000000");
    survivors.spouses = {spouse(1)};
    survivors.issue = {child(10), predeceased(11, {child(12)})};
    survivors.interjurisdictionalOffsets = {{u"Victoria"_s, money("10000"), false}};
    // A date past the anniversary brings interest into the amounts, and the offset and the
    // predeceased line give the distribution more to carry through JSON.
    const DistributionResult computed =
        IntestacyEngine(clock).distribute(survivors, dataPack(), kAnniversary.addDays(200));
    ASSERT_EQ(computed.kind, DistributionResult::Kind::computed);

    // Computed, paused with and without a provisional distribution, and refused: the optional part
    // is tried both ways.
    for (const DistributionResult &result :
         {computed, DistributionResult::paused(PauseReason::s133_4IndigenousApplicationPending, computed.distribution),
          DistributionResult::paused(PauseReason::s133_4IndigenousApplicationPending, std::nullopt),
          DistributionResult::refused(RefusalReason::s135CourtOrderControls)}) {
        const QByteArray text = result.toJsonText();
        const auto read = DistributionResult::fromJson(JsonObjectReader::parse(text).value());
        ASSERT_TRUE(read.has_value()) << qPrintable(read.error().description());
        EXPECT_EQ(*read, result);
        // Equal results must hash alike, or lookups in hashed containers would go wrong.
        EXPECT_EQ(qHash(*read), qHash(result));
        // Writing the decoded value again must give identical bytes, which also catches a field
        // that equality might overlook.
        EXPECT_EQ(read->toJsonText(), text);
    }

    // A pause without any provisional entry is valid input and reads as no distribution. The
    // reason is an object whose single key is the name of the case.
    const auto pause = DistributionResult::fromJson(
        JsonObjectReader::parse(R"({"paused": {"reason": {"s133_4IndigenousApplicationPending": {}}}})").value());
    ASSERT_TRUE(pause.has_value());
    EXPECT_EQ(*pause, DistributionResult::paused(PauseReason::s133_4IndigenousApplicationPending, std::nullopt));

    // No key and two keys give the same error. The body of "computed" is incomplete in the second
    // text, yet the number of keys is what gets reported, so it is checked before any body is
    // read.
    for (const char *bad :
         {"{}", R"({"computed": {"_0": {}}, "refused": {"reason": {"s135CourtOrderControls": {}}}})"}) {
        const auto failure = DistributionResult::fromJson(JsonObjectReader::parse(bad).value());
        ASSERT_FALSE(failure.has_value()) << bad;
        EXPECT_EQ(failure.error().kind, JsonDecodeError::Kind::TypeMismatch);
        EXPECT_EQ(failure.error().detail, u"Invalid number of keys found, expected one."_s);
    }
    // The unknown key "other" is not counted. Decoding gets past the one-key rule and fails on the
    // absent reason instead, hence KeyNotFound and not TypeMismatch.
    const auto noReason =
        DistributionResult::fromJson(JsonObjectReader::parse(R"({"refused": {}, "other": 1})").value());
    ASSERT_FALSE(noReason.has_value());
    EXPECT_EQ(noReason.error().kind, JsonDecodeError::Kind::KeyNotFound);
}

} // namespace
