/*
 * Checks what InsurancePolicyIntake::proposal makes of the values read from an insurance policy. A
 * case builds a JSON object, often from lifePolicy() with a key changed, and policyProposal()
 * wraps it in an extractor record and runs the intake. The assertions then look at the field rows,
 * the file name and the proposed institution with its type, identifier, match and apply flag.
 * Cases share no state, since lifePolicy() returns a fresh object on each call.
 */
#include "intake/InsurancePolicyIntake.h"
#include "ExtractorTesting.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Institutions default to none, so the insurer is new to the matter unless a case passes some. The
// second argument of the intake stays empty throughout.
IntakeProposal policyProposal(const QJsonObject &values, const QList<MatterInstitution> &institutions = {})
{
    return InsurancePolicyIntake::proposal(extractorRecord(DocumentKind::insurancePolicy, values), {}, institutions);
}

// The name is padded on both sides and the number ends in a space. The expected values have
// neither, so both are trimmed on the way to the proposal, while the hyphen and the inner space of
// "LP-0012 3456" have to survive.
QJsonObject lifePolicy()
{
    return QJsonObject{
        {QStringLiteral("insurerName"), QStringLiteral(" Example Life Limited ")},
        {QStringLiteral("policyNumber"), QStringLiteral("LP-0012 3456 ")},
        {QStringLiteral("policyType"), QStringLiteral("Life Insurance")},
        {QStringLiteral("isLifePolicy"), true},
    };
}

} // namespace

TEST(InsurancePolicyIntakeTest, ProposesThePolicyAndItsInsurerAsANewLifeInsurer)
{
    const IntakeProposal proposal = policyProposal(lifePolicy());
    // QList equality compares by position, so the order insurer, number, type is checked along
    // with the content.
    const QList<FieldRow> expected{
        {QStringLiteral("insurer.name"), QStringLiteral("Insurer"), QStringLiteral("Example Life Limited"), QString(),
         true, std::nullopt},
        {QStringLiteral("insurance.policy_number"), QStringLiteral("Policy Number"), QStringLiteral("LP-0012 3456"),
         QString(), true, std::nullopt},
        {QStringLiteral("insurance.type"), QStringLiteral("Policy Type"), QStringLiteral("Life Insurance"), QString(),
         true, std::nullopt},
    };
    EXPECT_EQ(fieldRows(proposal), expected);
    EXPECT_EQ(proposal.kind, DocumentKind::insurancePolicy);
    EXPECT_EQ(proposal.filename, QStringLiteral("Insurance Policy - Example Life Limited"));
    EXPECT_EQ(proposal.folderName, QStringLiteral("Correspondence"));
    ASSERT_TRUE(proposal.institution.has_value());
    EXPECT_EQ(proposal.institution->name, QStringLiteral("Example Life Limited"));
    EXPECT_EQ(proposal.institution->type, InstitutionType::lifeInsurance);
    EXPECT_EQ(proposal.institution->identifierKind, InstitutionIdentifier::Kind::policyNumber);
    EXPECT_EQ(proposal.institution->identifierValue, QStringLiteral("LP-0012 3456"));
    EXPECT_TRUE(proposal.institution->apply);
}

TEST(InsurancePolicyIntakeTest, AnInsurersLtdMisreadIsMended)
{
    QJsonObject values = lifePolicy();
    values.insert(QStringLiteral("insurerName"), QStringLiteral("Quokka Mutual Insurance Lid"));
    const IntakeProposal proposal = policyProposal(values);
    ASSERT_FALSE(proposal.fields.isEmpty());
    EXPECT_EQ(proposal.fields.front().key, QStringLiteral("insurer.name"));
    EXPECT_EQ(proposal.fields.front().proposedValue, QStringLiteral("Quokka Mutual Insurance Ltd"));
    ASSERT_TRUE(proposal.institution.has_value());
    // The mended name has to reach the institution as well as the field row, or the two would
    // disagree about one insurer.
    EXPECT_EQ(proposal.institution->name, QStringLiteral("Quokka Mutual Insurance Ltd"));
}

TEST(InsurancePolicyIntakeTest, OnlyTheLifeFlagMakesALifeInsurer)
{
    const struct
    {
        std::optional<bool> isLifePolicy;
        InstitutionType type;
    } cases[] = {
        {true, InstitutionType::lifeInsurance},
        {false, InstitutionType::generalInsurer},
        {std::nullopt, InstitutionType::generalInsurer}, // whatever the policy type says
    };
    for (const auto &c : cases) {
        QJsonObject values = lifePolicy();
        // lifePolicy() already sets the flag to true, so it is removed first; otherwise the
        // nullopt case would test true again instead of an absent key.
        values.remove(QStringLiteral("isLifePolicy"));
        if (c.isLifePolicy)
            values.insert(QStringLiteral("isLifePolicy"), *c.isLifePolicy);
        const IntakeProposal proposal = policyProposal(values);
        ASSERT_TRUE(proposal.institution.has_value());
        EXPECT_EQ(proposal.institution->type, c.type);
    }
}

TEST(InsurancePolicyIntakeTest, APolicyHeldByTheMatterKeepsTheInsurerAsRead)
{
    MatterInstitution held;
    held.id = QUuid::createUuid();
    held.name = QStringLiteral("Old Name Assurance");
    // Held as "lp00123456" but read as "LP-0012 3456": the match below holds only if case, hyphens
    // and spaces are ignored in policy numbers.
    held.identifiers.append(
        {QUuid::createUuid(), InstitutionIdentifier::Kind::policyNumber, QString(), QStringLiteral("lp00123456")});

    const IntakeProposal matched = policyProposal(lifePolicy(), {held});
    ASSERT_TRUE(matched.institution.has_value());
    EXPECT_EQ(matched.institution->name, QStringLiteral("Example Life Limited"));
    EXPECT_EQ(matched.institution->matchedInstitutionID, held.id);
    EXPECT_EQ(matched.institution->matchedInstitutionName, held.name);
    // A matched insurer is proposed with apply off although the name read differs from the one
    // held; an unmatched one has it on.
    EXPECT_FALSE(matched.institution->apply);

    // Without an insurer: the policy's fields, and an institution only when there is a policy number.
    const IntakeProposal unknown =
        policyProposal(QJsonObject{{QStringLiteral("policyNumber"), QStringLiteral("ZZ998877")}});
    EXPECT_EQ(fieldLabels(unknown), QStringList{QStringLiteral("Policy Number")});
    // Without an insurer the file name loses its " - name" part. The placeholder name goes to the
    // institution only, not to a field row or the file name.
    EXPECT_EQ(unknown.filename, QStringLiteral("Insurance Policy"));
    ASSERT_TRUE(unknown.institution.has_value());
    EXPECT_EQ(unknown.institution->name, QStringLiteral("Unknown Institution"));
    EXPECT_TRUE(unknown.institution->apply);

    const IntakeProposal typeOnly = policyProposal(QJsonObject{{QStringLiteral("policyType"), QStringLiteral("Home")}});
    EXPECT_EQ(fieldLabels(typeOnly), QStringList{QStringLiteral("Policy Type")});
    EXPECT_EQ(typeOnly.institution, std::nullopt);
}
