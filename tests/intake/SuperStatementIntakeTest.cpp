/*
 * Turns small JSON records of a super statement's values into intake proposals and checks the
 * fields, filename and institution that come out. Each test goes through one helper, which wraps
 * the values as a superStatement record and passes them on with the institutions already held and
 * the values already stored. The cases cover a fund that is new, one matched by member number or
 * by name, and a stored value that agrees or conflicts with the one read. No state is shared
 * between tests.
 */
#include "intake/SuperStatementIntake.h"
#include "ExtractorTesting.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The helper takes institutions before existing values, the reverse of the order proposal() takes
// them in, so a test that needs stored values alone must pass an empty list first.
IntakeProposal superProposal(const QJsonObject &values, const QList<MatterInstitution> &institutions = {},
                             const QHash<QString, QString> &existing = {})
{
    return SuperStatementIntake::proposal(extractorRecord(DocumentKind::superStatement, values), existing,
                                          institutions);
}

// The id is fresh on every call, so a test must hold on to one returned fund and compare against
// that; a second call would give an id that matches nothing.
MatterInstitution heldFund()
{
    MatterInstitution fund;
    fund.id = QUuid::createUuid();
    fund.name = QStringLiteral("Harbour Example Super");
    fund.identifiers.append(
        {QUuid::createUuid(), InstitutionIdentifier::Kind::memberNumber, QString(), QStringLiteral("M-00123456")});
    return fund;
}

} // namespace

TEST(SuperStatementIntakeTest, ProposesTheFundAndMemberNumberAndTheFundAsANewInstitution)
{
    // The newline after the name and the spaces around the number stand for untidy readings; the
    // rows, filename and institution expected below all carry the trimmed text.
    const IntakeProposal proposal =
        superProposal(QJsonObject{{QStringLiteral("fundName"), QStringLiteral("Example Retirement Fund\n")},
                                  {QStringLiteral("memberNumber"), QStringLiteral(" 99887766 ")}});
    const QList<FieldRow> expected{
        {QStringLiteral("super.fund_name"), QStringLiteral("Fund"), QStringLiteral("Example Retirement Fund"),
         QString(), true, std::nullopt},
        {QStringLiteral("super.member_number"), QStringLiteral("Member Number"), QStringLiteral("99887766"), QString(),
         true, std::nullopt},
    };
    EXPECT_EQ(fieldRows(proposal), expected);
    EXPECT_EQ(proposal.kind, DocumentKind::superStatement);
    EXPECT_EQ(proposal.filename, QStringLiteral("Superannuation Statement - Example Retirement Fund"));
    EXPECT_EQ(proposal.folderName, QStringLiteral("Correspondence"));
    ASSERT_TRUE(proposal.institution.has_value());
    EXPECT_EQ(proposal.institution->name, QStringLiteral("Example Retirement Fund"));
    EXPECT_EQ(proposal.institution->type, InstitutionType::superFund);
    EXPECT_EQ(proposal.institution->identifierKind, InstitutionIdentifier::Kind::memberNumber);
    EXPECT_EQ(proposal.institution->identifierValue, QStringLiteral("99887766"));
    EXPECT_TRUE(proposal.institution->apply);
}

TEST(SuperStatementIntakeTest, AMemberNumberAloneIsMatchedOrProposedAsAnUnknownFund)
{
    const MatterInstitution fund = heldFund();
    // The held number is "M-00123456", so "m 00123456" finds it only if case and separators are
    // ignored. "55443322" matches nothing and falls back to the name "Unknown Institution".
    const struct
    {
        QString memberNumber;
        QString name;
        std::optional<QUuid> matched;
    } cases[] = {
        {QStringLiteral("55443322"), QStringLiteral("Unknown Institution"), std::nullopt},
        {QStringLiteral("m 00123456"), fund.name, fund.id},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.memberNumber.toStdString());
        const IntakeProposal proposal =
            superProposal(QJsonObject{{QStringLiteral("memberNumber"), c.memberNumber}}, {fund});
        // A name that comes from the matched fund, not from the statement, adds no fund field and
        // stays out of the filename.
        EXPECT_EQ(fieldLabels(proposal), QStringList{QStringLiteral("Member Number")});
        EXPECT_EQ(proposal.filename, QStringLiteral("Superannuation Statement"));
        ASSERT_TRUE(proposal.institution.has_value());
        EXPECT_EQ(proposal.institution->name, c.name);
        EXPECT_EQ(proposal.institution->type, InstitutionType::superFund);
        // The identifier stays as it was read: "m 00123456" is not rewritten to the held fund's
        // spelling.
        EXPECT_EQ(proposal.institution->identifierValue, c.memberNumber);
        EXPECT_EQ(proposal.institution->matchedInstitutionID, c.matched);
        EXPECT_EQ(proposal.institution->matchedInstitutionName,
                  c.matched ? std::optional<QString>(fund.name) : std::nullopt);
        // A matched institution is already held, so only an unmatched one comes ticked to be
        // added.
        EXPECT_EQ(proposal.institution->apply, !c.matched);
    }
}

TEST(SuperStatementIntakeTest, AFundMatchedByNameKeepsTheNameRead)
{
    const MatterInstitution fund = heldFund();
    // The name read lacks the held name's last word, "Super", and still matches. The proposal then
    // carries both names: the one read and the held one.
    const IntakeProposal proposal =
        superProposal(QJsonObject{{QStringLiteral("fundName"), QStringLiteral("Harbour Example")}}, {fund});
    ASSERT_TRUE(proposal.institution.has_value());
    EXPECT_EQ(proposal.institution->name, QStringLiteral("Harbour Example"));
    EXPECT_EQ(proposal.institution->matchedInstitutionID, fund.id);
    EXPECT_EQ(proposal.institution->matchedInstitutionName, fund.name);
    EXPECT_FALSE(proposal.institution->apply);

    // A name of nothing but a newline counts as no name, so it yields no field, no institution and
    // the plain filename.
    const IntakeProposal nothing = superProposal(QJsonObject{{QStringLiteral("fundName"), QStringLiteral("\n")}});
    EXPECT_TRUE(nothing.fields.isEmpty());
    EXPECT_EQ(nothing.filename, QStringLiteral("Superannuation Statement"));
    EXPECT_EQ(nothing.institution, std::nullopt);
}

TEST(SuperStatementIntakeTest, AnExistingMemberNumberEqualButForSpacesStaysTicked)
{
    // The number read is "99887766" each time. A stored value that differs only in outer spaces,
    // or is empty, leaves the row ticked; "11112222" is a real conflict and unticks it.
    const struct
    {
        QString existing;
        bool ticked;
    } cases[] = {
        {QStringLiteral(" 99887766  "), true},
        {QStringLiteral("11112222"), false},
        {QString(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.existing.toStdString());
        const IntakeProposal proposal =
            superProposal(QJsonObject{{QStringLiteral("memberNumber"), QStringLiteral("99887766")}}, {},
                          {{QStringLiteral("super.member_number"), c.existing}});
        // Stops the test here if the row is missing, since at(0) on an empty list is out of
        // bounds.
        ASSERT_EQ(proposal.fields.size(), 1);
        // The stored value is handed back untrimmed, its spaces included.
        EXPECT_EQ(proposal.fields.at(0).existingValue, c.existing);
        EXPECT_EQ(proposal.fields.at(0).apply, c.ticked);
    }
}
