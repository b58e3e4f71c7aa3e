/*
 * Checks how the spouse, issue-tree and fallback editors change one shared intestacy model, and
 * how result notes and refusals are worded. The editors are built over the same model, so a test
 * edits through one and reads the effect back from the model, its person registry or its
 * recomputed signal. Spouses are mostly addressed by list position, issue lines by a list address
 * plus a person id, and aunts, uncles and cousins by indexes. The last test needs no model and
 * compares fixed texts only.
 */
#include "IntestacyModelFixture.h"

#include "estatelib/DistributionNote.h"
#include "estatelib/RefusalReason.h"
#include "ui/estate/model/IntestacyFallbackEditor.h"
#include "ui/estate/model/IntestacyIssueTreeEditor.h"
#include "ui/estate/model/IntestacyResultsText.h"
#include "ui/estate/model/IntestacySpouseEditor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using AddKind = IntestacyIssueTreeEditor::AddKind;
using Relative = IntestacyFallbackEditor::Relative;

} // namespace

TEST_F(IntestacyModelTest, ANewSpouseIsMarriedSurvivedAndNotDisclaimed)
{
    auto model = makeModel();
    IntestacySpouseEditor editor(*model);
    // A name made of blanks trims to nothing and yields no id. The one-entry list compared below
    // also proves that the refused call left no spouse behind.
    EXPECT_FALSE(editor.addSpouse(u" \t "_s).has_value());
    const auto id = editor.addSpouse(u"  Ada Lane\t"_s);
    ASSERT_TRUE(id);
    EXPECT_EQ(model->spouses(),
              (QList<SpouseEntry>{SpouseEntry{*id, SpouseKind::married, std::nullopt, TakerStatus{true, false}}}));
    EXPECT_EQ(model->person(*id)->displayName, u"Ada Lane"_s);
    // Only spaces and tabs are trimmed.
    const auto second = editor.addSpouse(u"Bea\n"_s);
    EXPECT_EQ(model->person(*second)->displayName, u"Bea\n"_s);
}

TEST_F(IntestacyModelTest, DeFactoEvidenceIsKeptAcrossKindChangesAndClearedNotesAreAbsent)
{
    auto model = makeModel();
    IntestacySpouseEditor editor(*model);
    editor.addSpouse(u"Ada"_s);
    editor.setKind(0, SpouseKind::deFacto);
    // Choosing de facto gives the spouse a blank evidence record, where a newly added married
    // spouse has none at all.
    EXPECT_EQ(model->spouses().first().deFactoCircumstances, DeFactoEvidence{});
    editor.setLivedTogether(0, true);
    editor.setCircumstances(0, u"Shared lease"_s);
    // The round trip through married must not drop what was typed. The evidence read back after it
    // still holds true, false and the lease note, so a mistaken change of kind costs the user
    // nothing.
    editor.setKind(0, SpouseKind::married);
    editor.setKind(0, SpouseKind::deFacto);
    EXPECT_EQ(model->spouses().first().deFactoCircumstances,
              (DeFactoEvidence{true, false, std::optional(u"Shared lease"_s)}));
    // An empty note is stored as absent, not as an empty string. Two spaces, tried next, stay as
    // they are, because notes are not trimmed the way names are.
    editor.setCircumstances(0, QString());
    EXPECT_EQ(model->spouses().first().deFactoCircumstances->circumstancesNotes, std::nullopt);
    editor.setCircumstances(0, u"  "_s);
    EXPECT_EQ(model->spouses().first().deFactoCircumstances->circumstancesNotes, std::optional(u"  "_s));
}

TEST_F(IntestacyModelTest, EveryEditorActionRecomputesOnceAndAMissingTargetNever)
{
    auto model = makeModel();
    IntestacySpouseEditor spouses(*model);
    IntestacyIssueTreeEditor issue(*model);
    IntestacyFallbackEditor fallback(*model);
    const IssueListAddress children;
    QSignalSpy recomputed(model.get(), &IntestacyDistributionViewModel::recomputed);
    // The counter is cleared after each check, so the expected number covers just the calls made
    // since the previous check. The action label identifies the step when one fails.
    const auto expectRuns = [&recomputed](int runs, const char *action) {
        EXPECT_EQ(recomputed.count(), runs) << action;
        recomputed.clear();
    };
    const auto ada = spouses.addSpouse(u"Ada"_s);
    expectRuns(1, "add spouse");
    spouses.setKind(0, SpouseKind::deFacto);
    expectRuns(1, "kind");
    // Setting the value it already has still counts as one action here, unlike the repeated
    // Indigenous status near the end of this test, which causes no run.
    spouses.setMultipleSpousePreconditionsMet(false);
    expectRuns(1, "multiple-spouse toggle, unchanged");
    // Ada at index 0 is the only spouse, so index 5 finds no target and the call must neither
    // change nor recompute anything.
    spouses.setDisclaimed(5, true);
    expectRuns(0, "spouse out of range");
    const auto ben = issue.addLine(children, AddKind::predeceased, u"Ben"_s, model->spouses());
    expectRuns(1, "add line");
    issue.addLine(children.below(*ben), AddKind::alive, u"Cleo"_s, {});
    expectRuns(1, "add nested line");
    issue.setOtherParent(children, *ben, OtherParentRef::other());
    expectRuns(1, "other parent");
    // Ben was added as predeceased, so there is no survival answer to change and the call is
    // ignored, although the line itself exists.
    issue.setSurvivedThirtyDays(children, *ben, false);
    expectRuns(0, "survival of a predeceased line");
    issue.removeLine(children, PersonID());
    expectRuns(0, "remove an unknown line");
    fallback.setRecorded(Relative::mother, true);
    expectRuns(1, "parent on");
    // Two actions are checked together, hence two runs: one for the new aunt or uncle and one for
    // the cousin placed under index 0.
    fallback.addAuntUncle(false);
    fallback.addNewCousin(0);
    expectRuns(2, "aunt and cousin");
    // The aunt or uncle at 0 exists but has a single cousin, so it is the inner index 3 that is
    // out of range.
    fallback.removeCousin(0, 3);
    expectRuns(0, "cousin out of range");
    fallback.setIndigenousDistribution(IndigenousDistributionStatus::orderInForce);
    expectRuns(1, "indigenous order");
    fallback.setIndigenousDistribution(IndigenousDistributionStatus::orderInForce);
    expectRuns(0, "indigenous order again");
    // Removal goes by person id, while the setters above take a position in the list.
    spouses.removeSpouse(*ada);
    expectRuns(1, "remove spouse");
}

TEST_F(IntestacyModelTest, ANewChildsOtherParentFollowsTheSpouseChoices)
{
    auto model = makeModel();
    IntestacySpouseEditor spouses(*model);
    IntestacyIssueTreeEditor issue(*model);
    const IssueListAddress children;
    // The spouse list is passed in at the moment of adding. With none or with two the other parent
    // is recorded as other; with exactly one it is that spouse.
    const auto alone = issue.addLine(children, AddKind::alive, u"Ben"_s, model->spouses());
    const auto ada = spouses.addSpouse(u"Ada"_s);
    const auto withOne = issue.addLine(children, AddKind::alive, u"Cleo"_s, model->spouses());
    spouses.addSpouse(u"Bea"_s);
    const auto withTwo = issue.addLine(children, AddKind::alive, u"Dan"_s, model->spouses());
    const QList<IssueLine> lines = issue.lines(children);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0).otherParent, OtherParentRef::other());
    // This is read after Bea was added as well, so it also shows that a later spouse does not
    // alter the choice already stored on Cleo's line.
    EXPECT_EQ(lines.at(1).otherParent, OtherParentRef::survivingSpouse(*ada));
    EXPECT_EQ(lines.at(2).otherParent, OtherParentRef::other());
    EXPECT_EQ(lines.at(1).id, *withOne);
    EXPECT_EQ(lines.at(2).id, *withTwo);
    EXPECT_EQ(lines.at(0).id, *alone);
}

TEST_F(IntestacyModelTest, TheTreeIsEditedAtAnyDepthAndARemovedLineTakesItsSubtree)
{
    auto model = makeModel();
    IntestacyIssueTreeEditor issue(*model);
    // A default address means the top list of children. Each below() steps into the descendants of
    // the line with that id, so an address is a path of ids and not of positions.
    const IssueListAddress top;
    const auto ben = issue.addLine(top, AddKind::predeceased, u"Ben"_s, {});
    const auto cleo = issue.addLine(top.below(*ben), AddKind::predeceased, u"Cleo"_s, {});
    const IssueListAddress third = top.below(*ben).below(*cleo);
    const auto dan = issue.addLine(third, AddKind::alive, u"Dan"_s, {});
    issue.addLine(top, AddKind::alive, u"Eve"_s, {});

    ASSERT_EQ(model->issue().size(), 2);
    const IssueLine &grandchild = model->issue().first().descendants.first();
    ASSERT_EQ(grandchild.descendants.size(), 1);
    // Dan sits three levels down. With no spouses passed in, his other parent is other, and an
    // alive line starts as survived and not disclaimed.
    EXPECT_EQ(grandchild.descendants.first(),
              IssueLine::alive(*dan, OtherParentRef::other(), TakerStatus{true, false}));
    issue.setSurvivedThirtyDays(third, *dan, false);
    // The path is walked again from the model instead of through grandchild, because an edit can
    // replace the list data that the earlier reference points into.
    EXPECT_FALSE(model->issue().first().descendants.first().descendants.first().status.survivedThirtyDays);

    const qsizetype people = model->people().size();
    issue.removeLine(top, *ben);
    ASSERT_EQ(model->issue().size(), 1);
    EXPECT_EQ(issue.displayName(model->issue().first()), u"Eve"_s);
    // Removing Ben takes Cleo and Dan out of the tree with him, but their registry entries remain,
    // so the count must equal the one taken before the removal.
    EXPECT_EQ(model->people().size(), people);
    // The address still names Ben and Cleo, who are gone. A path that no longer resolves reads as
    // an empty list.
    EXPECT_TRUE(issue.lines(third).isEmpty());
}

TEST_F(IntestacyModelTest, ParentsAreFreshEntriesAndCousinsRenameTheirRegistryPerson)
{
    auto model = makeModel();
    IntestacyFallbackEditor fallback(*model);
    fallback.setRecorded(Relative::maternalGrandmother, true);
    const auto first = fallback.relative(Relative::maternalGrandmother);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->person.displayName, u"Maternal grandmother"_s);
    EXPECT_EQ(first->status, (TakerStatus{true, false}));
    fallback.setName(Relative::maternalGrandmother, u"Ivy"_s);
    fallback.setRecorded(Relative::maternalGrandmother, false);
    fallback.setRecorded(Relative::maternalGrandmother, true);
    EXPECT_EQ(fallback.relative(Relative::maternalGrandmother)->person.displayName, u"Maternal grandmother"_s);
    // Switching a relative off discards the entry. Switching it on again builds another with the
    // default name and a new id, so the name Ivy is not restored.
    EXPECT_NE(fallback.relative(Relative::maternalGrandmother)->person.id, first->person.id);
    // These relatives carry their own person inside the entry and are not put in the model's
    // registry, unlike the cousins below.
    EXPECT_TRUE(model->people().isEmpty());

    fallback.addAuntUncle(false);
    fallback.addAuntUncle(false);
    fallback.addNewCousin(0);
    // Copied by value, since the rename below changes the registry and the original id is still
    // needed for the lookup.
    const Person cousin = model->people().first();
    fallback.addCousin(cousin, 1);
    fallback.setCousinName(0, 0, u"Kit"_s);
    EXPECT_EQ(model->person(cousin.id)->displayName, u"Kit"_s);
    // The same person was placed under both entries. Renaming at 0, 0 updates the registry and
    // leaves the copy under index 1 with its old empty name.
    EXPECT_EQ(model->auntsUncles().at(1).firstCousins.first().person.displayName, QString());
    fallback.removeAuntUncle(0);
    EXPECT_EQ(model->auntsUncles().size(), 1);
    // One person remains after all this: addCousin reused the registered cousin instead of adding
    // a second, and removing the aunt or uncle did not unregister them.
    EXPECT_EQ(model->people().size(), 1);
}

TEST(IntestacyResultsText, EachNoteAndRefusalHasItsText)
{
    // Texts are compared whole, so any change of wording must be made here too. The last row
    // carries data of its own, and its 12500 must appear as $12,500.00.
    const struct
    {
        DistributionNote note;
        QString text;
    } notes[] = {
        {DistributionNote(DistributionNote::Kind::s140NoHotchpot),
         u"s 140 — Lifetime gifts do not affect distribution."_s},
        {DistributionNote(DistributionNote::Kind::s138MinorsVestImmediately),
         u"s 138 — Minor beneficiaries vest immediately."_s},
        {DistributionNote(DistributionNote::Kind::s115to121SpousePreferentialAcquisition),
         u"ss 115–121 — Spouse may elect to acquire estate property."_s},
        {DistributionNote(DistributionNote::Kind::s107_2EstateWouldHavePassedToState),
         u"s 107(2) — 30-day rule suspended to avoid bona vacantia."_s},
        {DistributionNote(DistributionNote::Kind::s137StateWaiverAvailable),
         u"s 137 — Crown may waive its bona vacantia interest."_s},
        {DistributionNote::offsetApplied(u"Victoria"_s, Money(*Decimal::parse(u"12500"))),
         u"s 106(3) — Legacy reduced by Victoria payment of $12,500.00."_s},
    };
    for (const auto &example : notes)
        EXPECT_EQ(IntestacyResultsText::noteText(example.note), example.text);

    const struct
    {
        RefusalReason reason;
        QString text;
    } refusals[] = {
        {RefusalReason::s135CourtOrderControls, u"s 135 — court order controls distribution; consult the order."_s},
        {RefusalReason::multipleSpouseAgreementUnderS125_1_a,
         u"Multiple-spouse agreement under s 125(1)(a) — not supported in v1."_s},
        {RefusalReason::multipleSpouseCourtOrderUnderS126,
         u"Multiple-spouse court order under s 126 — not supported in v1."_s},
        {RefusalReason::partialIntestacyUnsupportedInV1,
         u"Partial intestacy — unsupported in v1. Combine the will's distribution with this estimate manually."_s},
        {RefusalReason::statutoryLegacyDataUnavailable,
         refusalReasonText(RefusalReason::statutoryLegacyDataUnavailable)},
    };
    // True says the price index has its base figure. In that case the missing-legacy-data refusal
    // uses the library's general text, as the last row expects.
    for (const auto &example : refusals)
        EXPECT_EQ(IntestacyResultsText::refusalText(example.reason, true), example.text);
    // An index without the base figure: the refusal names the missing figure and never suggests another date.
    const QString withoutBase = IntestacyResultsText::refusalText(RefusalReason::statutoryLegacyDataUnavailable, false);
    EXPECT_TRUE(withoutBase.startsWith(u"The price index in use has no December 2005 figure"_s))
        << withoutBase.toStdString();
    EXPECT_TRUE(withoutBase.contains(u"reference-data refresh"_s));
    EXPECT_FALSE(withoutBase.contains(u"this death date"_s));
    // The flag matters for the legacy-data refusal; the court-order text stays the same when it is
    // false.
    EXPECT_EQ(IntestacyResultsText::refusalText(RefusalReason::s135CourtOrderControls, false), refusals[0].text);
}
