#include "intake/LabelConcept.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

const LabelConcept kHeld(QStringLiteral("Units held"),
                         {QStringLiteral("shares units securities"), QStringLiteral("held balance number total")},
                         QStringLiteral("closing ordinary"), QStringLiteral("opening transferred"));

} // namespace

TEST(LabelConceptTest, KnowsALabelByItsHeadTermAndQualifierWhateverSurroundsIt)
{
    const struct
    {
        const char *text;
        bool matches;
    } cases[] = {
        {"Shares held", true},
        {"Number of securities", true},
        {"Closing balance of units:", true},
        {"SECURITIES HELD", true},
        {"Your total units", true},
        // Item numbers, translations, leaders, and recognition's "rn" for "m" and "1" for "l".
        {"4. Shares held", true},
        {"(c) Units held / Parts détenues", true},
        {"Shares held ........", true},
        {"Nurnber of shares he1d", true},
        // One word of its own beside three of the concept's.
        {"Number of shares registered", true},
        // A head term alone, or a qualifier alone, is no label of it.
        {"Shares", false},
        {"Total", false},
        // A neighbouring detail's word.
        {"Opening balance of shares", false},
        {"Units transferred", false},
        // Two strangers, or one capitalised: a name, as a letterhead's.
        {"Northern Securities Total", false},
        {"Number of shares bought and sold", false},
        // Not a label: a date in it, or a sentence.
        {"Shares held at 30 June", false},
        {"Shares held: 2,500", false},
        {"The number of shares you held at the record date", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kHeld.matches(QString::fromUtf8(c.text)), c.matches);
    }
}

TEST(LabelConceptTest, ALabelThatTwoConceptsOfDifferentLabelsFitStandsForNeither)
{
    const QList<LabelConcept> concepts{
        {QStringLiteral("Member number"), {QStringLiteral("member account"), QStringLiteral("number no")}},
        {QStringLiteral("Account number"), {QStringLiteral("account"), QStringLiteral("number")}},
        {QStringLiteral("member number"), {QStringLiteral("member membership"), QStringLiteral("id number")}},
    };
    EXPECT_EQ(LabelConcept::labelOf(QStringLiteral("Member no."), concepts), QStringLiteral("Member number"));
    // Two concepts of one label.
    EXPECT_EQ(LabelConcept::labelOf(QStringLiteral("Member number"), concepts), QStringLiteral("Member number"));
    EXPECT_EQ(LabelConcept::labelOf(QStringLiteral("Membership ID"), concepts), QStringLiteral("member number"));
    EXPECT_EQ(LabelConcept::labelOf(QStringLiteral("Account number"), concepts), std::nullopt);
    EXPECT_EQ(LabelConcept::labelOf(QStringLiteral("Statement period"), concepts), std::nullopt);
}
