/*
 * Tests how a record read from a share statement becomes an intake proposal: field rows, a file
 * name and an institution to add or match. Most tests pass a small JSON object of read values
 * through shareProposal and check what comes back, so a key left out stands for something the
 * document did not yield. The last test works one step earlier, running the document type's
 * patterns over raw text to see which number is taken as the holding. The tests share no mutable
 * state and can run in any order.
 */
#include "intake/ShareStatementIntake.h"
#include "ExtractorTesting.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Compared in full with the field's warning, so a change to the wording has to be made here as
// well.
const QString kAsxWarning = QStringLiteral("Doesn't look like an ASX code — check the document");

// Leaving out institutions gives an empty list, so the proposal has nothing to match and a named
// institution comes out as new.
IntakeProposal shareProposal(const QJsonObject &values, const QList<MatterInstitution> &institutions = {})
{
    return ShareStatementIntake::proposal(extractorRecord(DocumentKind::shareStatement, values), {}, institutions);
}

MatterInstitution institutionNamed(const QString &name)
{
    MatterInstitution institution;
    // A fresh id for each call means a later match on id can only come from this very record, not
    // from a default value.
    institution.id = QUuid::createUuid();
    institution.name = name;
    return institution;
}

} // namespace

TEST(ShareStatementIntakeTest, ProposesTheHoldingAndTheRegistryAsANewInstitution)
{
    const IntakeProposal proposal = shareProposal(QJsonObject{
        {QStringLiteral("registryName"), QStringLiteral("Computershare")},
        {QStringLiteral("companyName"), QStringLiteral("Example Ltd")},
        {QStringLiteral("asxCode"), QStringLiteral("EXL")},
        {QStringLiteral("srn"), QStringLiteral("X0000000001")},
        {QStringLiteral("unitsHeld"), QStringLiteral("1,250 shares")},
    });
    // The whole list is compared, so order counts and an extra or missing row fails. One read
    // value, "1,250 shares", yields two rows: the figures without comma or unit, and the same
    // number in words.
    const QList<FieldRow> expected{
        tickedRow("shares.company_name", "Company", "Example Ltd"),
        tickedRow("shares.asx_code", "ASX Code", "EXL"),
        tickedRow("shares.srn", "SRN/HIN", "X0000000001"),
        tickedRow("shares.number_figures", "Number of Shares", "1250"),
        tickedRow("shares.number_words", "Number in Words", "one thousand two hundred fifty"),
    };
    EXPECT_EQ(fieldRows(proposal), expected);
    EXPECT_EQ(proposal.kind, DocumentKind::shareStatement);
    EXPECT_EQ(proposal.filename, QStringLiteral("Share Statement - Example Ltd"));
    EXPECT_EQ(proposal.folderName, QStringLiteral("Correspondence"));
    // Stops the test when no institution is proposed, because the lines below dereference the
    // optional.
    ASSERT_TRUE(proposal.institution.has_value());
    EXPECT_EQ(proposal.institution->name, QStringLiteral("Computershare"));
    EXPECT_EQ(proposal.institution->type, InstitutionType::shareRegistry);
    EXPECT_EQ(proposal.institution->identifierKind, InstitutionIdentifier::Kind::referenceNumber);
    // The holder number serves twice, as the SRN/HIN row and as the institution's reference
    // number.
    EXPECT_EQ(proposal.institution->identifierValue, QStringLiteral("X0000000001"));
    EXPECT_TRUE(proposal.institution->apply);
}

TEST(ShareStatementIntakeTest, WritesTheNumberInWordsOnlyForACountAboveZeroThatFits)
{
    const struct
    {
        QString unitsHeld;
        QString figures;
        // Without a value the words row must be absent altogether, not present and empty.
        std::optional<QString> words;
    } cases[] = {
        {QStringLiteral("1,250 shares"), QStringLiteral("1250"), QStringLiteral("one thousand two hundred fifty")},
        {QStringLiteral("0"), QStringLiteral("0"), std::nullopt},
        {QStringLiteral("-7"), QStringLiteral("7"), QStringLiteral("seven")},
        // Twenty digits: more than a 64-bit count holds.
        {QStringLiteral("12345678901234567890"), QStringLiteral("12345678901234567890"), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.unitsHeld.toStdString());
        // With unitsHeld as the only value, the proposal's fields are just the figures and perhaps
        // the words. "0" gives the single entry "0", while "-7" loses its sign and gives "7" and
        // "seven".
        const IntakeProposal proposal = shareProposal(QJsonObject{{QStringLiteral("unitsHeld"), c.unitsHeld}});
        QStringList expected{c.figures};
        if (c.words)
            expected.append(*c.words);
        QStringList proposed;
        for (const IntakeField &field : proposal.fields)
            proposed.append(field.proposedValue);
        EXPECT_EQ(proposed, expected);
    }
    // Called directly for input with no number in it: no value at all, and text without a digit.
    EXPECT_EQ(ShareStatementIntake::numberInWords(std::nullopt), std::nullopt);
    EXPECT_EQ(ShareStatementIntake::numberInWords(QStringLiteral("shares")), std::nullopt);
}

// The check runs on the text before trimming: " CBA" is warned about although trimming would leave
// a good code. Lower case, two letters, six letters and a hyphen fail too. A failing code keeps
// its row, with an empty value and the warning, so the doubtful text is not proposed.
TEST(ShareStatementIntakeTest, ChecksTheAsxCodeAsReadAndHoldsBackOneThatFails)
{
    const struct
    {
        QString code;
        bool warned;
    } cases[] = {
        {QStringLiteral("CBA"), false},   {QStringLiteral("cba"), true},  {QStringLiteral("CB"), true},
        {QStringLiteral("CBAXYZ"), true}, {QStringLiteral("CB-A"), true}, {QStringLiteral(" CBA"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        const IntakeProposal proposal = shareProposal(QJsonObject{{QStringLiteral("asxCode"), c.code}});
        // Guards the at(0) calls below, which need a non-empty list. A failure here ends the whole
        // test, so later cases do not run.
        ASSERT_EQ(proposal.fields.size(), 1);
        EXPECT_EQ(proposal.fields.at(0).proposedValue, c.warned ? QString() : c.code.trimmed());
        EXPECT_EQ(proposal.fields.at(0).warning, c.warned ? std::optional<QString>(kAsxWarning) : std::nullopt);
    }
}

TEST(ShareStatementIntakeTest, AnIssuerSponsoredNumberReadWithAOneForItsLetterIsPutRight)
{
    // A leading 1, lower-case l or vertical bar before ten digits becomes a capital I, so
    // "14169937559" turns into "I4169937559". The number starting with X shows that other prefixes
    // pass through unchanged.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("14169937559"), QStringLiteral("I4169937559")},
        {QStringLiteral("l4169937559"), QStringLiteral("I4169937559")},
        {QStringLiteral("|4169937559"), QStringLiteral("I4169937559")},
        {QStringLiteral("X0000000001"), QStringLiteral("X0000000001")},
    };
    for (const auto &[read, proposed] : cases) {
        SCOPED_TRACE(read.toStdString());
        const IntakeProposal proposal = shareProposal(QJsonObject{{QStringLiteral("srn"), read}});
        ASSERT_EQ(proposal.fields.size(), 1);
        EXPECT_EQ(proposal.fields.at(0).proposedValue, proposed);
        ASSERT_TRUE(proposal.institution.has_value());
        // The institution must carry the corrected number too, or it would disagree with the row
        // shown for the same document.
        EXPECT_EQ(proposal.institution->identifierValue, proposed);
    }
}

TEST(ShareStatementIntakeTest, WithoutARegistryTheCompanyIsTheInstitution)
{
    const MatterInstitution held = institutionNamed(QStringLiteral("Example Ltd"));
    // A registry name of only a space and a tab counts as none, so the company name takes its
    // place. That name matches the held institution, so its id is reported and apply is off, as
    // there is nothing new to add.
    const IntakeProposal company =
        shareProposal(QJsonObject{{QStringLiteral("registryName"), QStringLiteral(" \t")},
                                  {QStringLiteral("companyName"), QStringLiteral("Example Ltd")}},
                      {held});
    ASSERT_TRUE(company.institution.has_value());
    EXPECT_EQ(company.institution->name, QStringLiteral("Example Ltd"));
    EXPECT_EQ(company.institution->matchedInstitutionID, held.id);
    EXPECT_FALSE(company.institution->apply);

    // A holder number alone: an institution not yet known, and a file name without a company.
    const IntakeProposal holderOnly =
        shareProposal(QJsonObject{{QStringLiteral("srn"), QStringLiteral("I0000000002")}}, {held});
    EXPECT_EQ(fieldLabels(holderOnly), QStringList{QStringLiteral("SRN/HIN")});
    EXPECT_EQ(holderOnly.filename, QStringLiteral("Share Statement"));
    ASSERT_TRUE(holderOnly.institution.has_value());
    EXPECT_EQ(holderOnly.institution->name, QStringLiteral("Unknown Institution"));
    EXPECT_EQ(holderOnly.institution->identifierValue, QStringLiteral("I0000000002"));
    EXPECT_TRUE(holderOnly.institution->apply);

    // An ASX code alone, with no registry, company or holder number, proposes no institution, not
    // even an unknown one.
    EXPECT_EQ(shareProposal(QJsonObject{{QStringLiteral("asxCode"), QStringLiteral("EXL")}}).institution, std::nullopt);
}

TEST(ShareStatementIntakeTest, NeitherAColumnsOpeningBalanceNorARowsDateIsTheHolding)
{
    // Reads through the registered document type instead of shareProposal, so the result is the
    // text as matched: "13,750" keeps its comma here, and the figures are tidied only when a
    // proposal is built.
    const IntakeDocumentType *type = intakeDocumentType(DocumentKind::shareStatement);
    ASSERT_NE(type, nullptr);
    // What follows the label decides. A bare figure on the next line, even one written "14.750",
    // marks a column and nothing is read. A next line that opens with words, such as "PO Box 417",
    // leaves the holding readable despite its number.
    const struct
    {
        QString text;
        QString unitsHeld; // empty: nothing read
    } cases[] = {
        // A transaction table's balance column paired with its first row: the opening balance.
        {QStringLiteral("Holding statement\nHolding balance: 12,500\n14,750\n13,750\n"), QString()},
        {QStringLiteral("Holding statement\nHolding balance: 12,500\n14.750\n13,750\n"), QString()},
        {QStringLiteral("Holding statement\nHolding balance:\n12,500\n13,750\n"), QString()},
        // A row's date read after the label is no count.
        {QStringLiteral("Holding statement\nClosing balance 30/06/2025 13,750\n"), QString()},
        {QStringLiteral("Holding statement\nClosing balance:\n30-06-2025\n"), QString()},
        // A holding followed by other lines, or by an amount, is read.
        {QStringLiteral("Holding statement\nClosing balance: 13,750\nPrice per share: $2.84\n"),
         QStringLiteral("13,750")},
        {QStringLiteral("Holding statement\nTotal holding: 5,250\n"), QStringLiteral("5,250")},
        {QStringLiteral("Holding statement\nShares held: 2,518 shares\nPO Box 417\n"), QStringLiteral("2,518")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QJsonObject record = type->patterns.read(c.text);
        // A missing key and an empty string both come back from toString as empty, so this accepts
        // either as nothing read.
        EXPECT_EQ(record.value(QStringLiteral("unitsHeld")).toString(), c.unitsHeld);
    }
}
