/*
 * Checks how a bank statement's values become an intake proposal, starting from two places. Most
 * tests hand a JSON record straight to BankStatementIntake::proposal and look at rows, warnings,
 * ticks, filename and institution. The last one starts from a statement's whole text, runs the
 * registered type's patterns over it and passes what they read to the type's own propose function.
 * Nothing mutable is shared between the tests, so they can run in any order.
 */
#include "intake/BankStatementIntake.h"
#include "ExtractorTesting.h"
#include "intake/IntakeDocumentType.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Compared character for character, dash included, so a change to the wording in the intake code
// has to be made here too.
const QString kBsbWarning = QStringLiteral("Doesn't look like a BSB — check the document");

// The middle argument stays empty, which is why the expected rows carry an empty existing value.
// Without institutions there is nothing to match, so the institution proposed is a new one.
IntakeProposal bankProposal(const QJsonObject &values, const QList<MatterInstitution> &institutions = {})
{
    return BankStatementIntake::proposal(extractorRecord(DocumentKind::bankStatement, values), {}, institutions);
}

// The account is held as "062000-12345678", while the statement that should match it reads "062
// 000" and "1234 5678", so a match has to look past spaces and hyphens. Each call makes new ids: a
// test that compares ids must keep one bank and use it throughout.
MatterInstitution heldBank()
{
    MatterInstitution bank;
    bank.id = QUuid::createUuid();
    bank.name = QStringLiteral("Harbour Mutual Bank");
    bank.identifiers.append({QUuid::createUuid(), InstitutionIdentifier::Kind::accountNumber, QString(),
                             QStringLiteral("062000-12345678")});
    return bank;
}

// The fields a statement's whole text is proposed with, as the rules read it.
QHash<QString, QString> proposedFromText(const QString &text)
{
    // The lookup gives null for a kind with no registered type. The map then stays empty, and the
    // cases that expect an account fail on their comparison instead of crashing here.
    const IntakeDocumentType *type = intakeDocumentType(DocumentKind::bankStatement);
    QHash<QString, QString> fields;
    if (type == nullptr)
        return fields;
    // The patterns give the same kind of JSON object the other tests write by hand, so from here
    // on both paths work on a record of the same shape.
    const ModelRecord record = extractorRecord(DocumentKind::bankStatement, type->patterns.read(text));
    for (const IntakeField &field : type->propose(record, {}, {}).fields)
        fields.insert(field.key, field.proposedValue);
    return fields;
}

} // namespace

// The values come with stray spaces, a tab and a line break, as recognition may leave them. The
// ends are trimmed before the parts are joined with one space: "062-000 " and "\t1234 5678" give
// "062-000 1234 5678", with the space inside the number kept.
TEST(BankStatementIntakeTest, ProposesTheBankAndTheAccountUnderThatBanksKey)
{
    const IntakeProposal proposal = bankProposal(QJsonObject{
        {QStringLiteral("institutionName"), QStringLiteral(" Commonwealth Bank of Australia\n")},
        {QStringLiteral("bsb"), QStringLiteral("062-000 ")},
        {QStringLiteral("accountNumber"), QStringLiteral("\t1234 5678")},
    });
    // The row order is part of the check: the bank first, then its account. The account's key ends
    // in the bank's short form, while its label carries the name as it was read.
    const QList<FieldRow> expected{
        {QStringLiteral("bank.name"), QStringLiteral("Bank"), QStringLiteral("Commonwealth Bank of Australia"),
         QString(), true, std::nullopt},
        {QStringLiteral("bank.account_cba"), QStringLiteral("Account (Commonwealth Bank of Australia)"),
         QStringLiteral("062-000 1234 5678"), QString(), true, std::nullopt},
    };
    EXPECT_EQ(fieldRows(proposal), expected);
    EXPECT_EQ(proposal.kind, DocumentKind::bankStatement);
    EXPECT_EQ(proposal.filename, QStringLiteral("Bank Statement - Commonwealth Bank of Australia"));
    EXPECT_EQ(proposal.folderName, QStringLiteral("Correspondence"));
    // Stops the test here when there is no institution, because the lines below dereference it.
    ASSERT_TRUE(proposal.institution.has_value());
    EXPECT_EQ(proposal.institution->name, QStringLiteral("Commonwealth Bank of Australia"));
    EXPECT_EQ(proposal.institution->type, InstitutionType::bank);
    EXPECT_EQ(proposal.institution->identifierKind, InstitutionIdentifier::Kind::accountNumber);
    EXPECT_EQ(proposal.institution->identifierValue, QStringLiteral("062-000 1234 5678"));
    EXPECT_TRUE(proposal.institution->apply);
}

// Without a BSB the account row is left out altogether. That differs from a BSB that was read but
// fails its check, where the row stays, emptied and with a warning.
TEST(BankStatementIntakeTest, AnAccountNumberWhoseBsbWasNotReadIsNotOffered)
{
    const IntakeProposal proposal = bankProposal(QJsonObject{
        {QStringLiteral("institutionName"), QStringLiteral("Commonwealth Bank of Australia")},
        {QStringLiteral("accountNumber"), QStringLiteral("9734 4710")},
    });
    const QList<FieldRow> expected{
        {QStringLiteral("bank.name"), QStringLiteral("Bank"), QStringLiteral("Commonwealth Bank of Australia"),
         QString(), true, std::nullopt},
    };
    EXPECT_EQ(fieldRows(proposal), expected);
}

// Tells three outcomes apart: no account row, an account row with a value, and an account row with
// a warning and no value. "06200" has five digits and fails, while "O62-0O0" becomes "062-000" and
// passes.
TEST(BankStatementIntakeTest, AnAccountWhoseBsbFailsItsCheckIsHeldBackWithTheReason)
{
    const struct
    {
        QJsonObject values;
        QStringList labels;
        // This and the account below are compared only when the proposal has a second row; in the
        // cases with one label or none they play no part.
        std::optional<QString> accountWarning;
        QString account;
    } cases[] = {
        {{{QStringLiteral("institutionName"), QStringLiteral("Westpac")},
          {QStringLiteral("bsb"), QStringLiteral("06200")},
          {QStringLiteral("accountNumber"), QStringLiteral("1234 5678")}},
         {QStringLiteral("Bank"), QStringLiteral("Account (Westpac)")},
         kBsbWarning,
         QString()},
        // A BSB whose account number was not read is half the account: the bank only.
        {{{QStringLiteral("institutionName"), QStringLiteral("Westpac")},
          {QStringLiteral("bsb"), QStringLiteral("062-000")}},
         {QStringLiteral("Bank")},
         std::nullopt,
         QString()},
        // Digits read as letters are put right before the check.
        {{{QStringLiteral("institutionName"), QStringLiteral("Westpac")},
          {QStringLiteral("bsb"), QStringLiteral("O62-0O0")},
          {QStringLiteral("accountNumber"), QStringLiteral("1234 S678")}},
         {QStringLiteral("Bank"), QStringLiteral("Account (Westpac)")},
         std::nullopt,
         QStringLiteral("062-000 1234 5678")},
        // The BSB printed again before the number under the number's label is not part of the number;
        // digits before it that are not the BSB's are.
        {{{QStringLiteral("institutionName"), QStringLiteral("Westpac")},
          {QStringLiteral("bsb"), QStringLiteral("032-000")},
          {QStringLiteral("accountNumber"), QStringLiteral("032-000 123456")}},
         {QStringLiteral("Bank"), QStringLiteral("Account (Westpac)")},
         std::nullopt,
         QStringLiteral("032-000 123456")},
        {{{QStringLiteral("institutionName"), QStringLiteral("Westpac")},
          {QStringLiteral("bsb"), QStringLiteral("032-000")},
          {QStringLiteral("accountNumber"), QStringLiteral("062 000 123456")}},
         {QStringLiteral("Bank"), QStringLiteral("Account (Westpac)")},
         std::nullopt,
         QStringLiteral("032-000 062 000 123456")},
        // A bank with no account key of its own: the bank only.
        {{{QStringLiteral("institutionName"), QStringLiteral("Harbour Mutual Bank")},
          {QStringLiteral("accountNumber"), QStringLiteral("1234")}},
         {QStringLiteral("Bank")},
         std::nullopt,
         QString()},
        // Without a bank's name nothing is proposed, so the warning is shown nowhere.
        {{{QStringLiteral("bsb"), QStringLiteral("06200")}}, {}, std::nullopt, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.labels.join(QLatin1Char(',')).toStdString());
        const IntakeProposal proposal = bankProposal(c.values);
        EXPECT_EQ(fieldLabels(proposal), c.labels);
        // The last case proposes no fields, and at(0) on an empty list is out of bounds.
        if (!proposal.fields.isEmpty()) {
            EXPECT_EQ(proposal.fields.at(0).warning, std::nullopt);
        }
        if (proposal.fields.size() > 1) {
            EXPECT_EQ(proposal.fields.at(1).proposedValue, c.account);
            EXPECT_EQ(proposal.fields.at(1).warning, c.accountWarning);
            // The tick is the opposite of the warning: a row held back must not be applied unless
            // the user chooses it.
            EXPECT_EQ(proposal.fields.at(1).apply, !c.accountWarning);
        }
        // Holds for every case, even the last, where a malformed BSB is all that was read and no
        // field is proposed.
        EXPECT_TRUE(proposal.institution.has_value());
    }
}

// The bank's name decides whether fields are proposed, but the institution is worked out
// separately. An account number alone is enough to find a held bank or to offer an unknown one,
// and only an empty record gives no institution.
TEST(BankStatementIntakeTest, AStatementWithoutABankNameIsStillMatchedByItsAccount)
{
    // Made once, outside the loop, so that the id compared at the end is the id that was offered
    // for matching.
    const MatterInstitution held = heldBank();
    const struct
    {
        QJsonObject values;
        std::optional<QString> institutionName;
        bool ticked;
    } cases[] = {
        {{{QStringLiteral("bsb"), QStringLiteral("062 000")},
          {QStringLiteral("accountNumber"), QStringLiteral("1234 5678")}},
         held.name,
         false},
        {{{QStringLiteral("accountNumber"), QStringLiteral("9999 0000")}}, QStringLiteral("Unknown Institution"), true},
        {{}, std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.institutionName.value_or(QStringLiteral("(none)")).toStdString());
        const IntakeProposal proposal = bankProposal(c.values, {held});
        EXPECT_TRUE(proposal.fields.isEmpty());
        EXPECT_EQ(proposal.filename, QStringLiteral("Bank Statement"));
        // Checks presence both ways, so an institution that should not be there fails as well. The
        // continue that follows then skips only the case where none is expected.
        ASSERT_EQ(proposal.institution.has_value(), c.institutionName.has_value());
        if (!proposal.institution)
            continue;
        EXPECT_EQ(proposal.institution->name, *c.institutionName);
        EXPECT_EQ(proposal.institution->apply, c.ticked);
        // The tick also says which outcome is expected: unticked means the account was matched to
        // the held bank and carries its id, ticked means a new institution with no match.
        EXPECT_EQ(proposal.institution->matchedInstitutionID, c.ticked ? std::nullopt : std::optional(held.id));
    }
}

// Calls accountKey by itself. "Australia" stands in the names of three different banks here, so
// that word alone can't decide the key; a name that fits no entry gives nullopt, not a general
// key.
TEST(BankStatementIntakeTest, TheFirstBankWhoseWordsTheNameContainsGivesTheAccountKey)
{
    const struct
    {
        QString bankName;
        std::optional<QString> key;
    } cases[] = {
        {QStringLiteral("Commonwealth Bank of Australia"), QStringLiteral("bank.account_cba")},
        {QStringLiteral("CommBank"), QStringLiteral("bank.account_cba")},
        {QStringLiteral("ANZ"), QStringLiteral("bank.account_anz")},
        {QStringLiteral("Australia and New Zealand Banking Group Limited"), QStringLiteral("bank.account_anz")},
        {QStringLiteral("National Australia Bank"), QStringLiteral("bank.account_nab")},
        {QStringLiteral("Westpac Banking Corporation"), QStringLiteral("bank.account_westpac")},
        {QStringLiteral("St George Bank"), QStringLiteral("bank.account_stgeorge")},
        // Plain substrings in this order: the division's parent is named later but matched first.
        {QStringLiteral("St.George Bank – a division of Westpac"), QStringLiteral("bank.account_westpac")},
        {QStringLiteral("BCU Bank"), QStringLiteral("bank.account_bcub")},
        {QStringLiteral("Harbour Mutual Bank"), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bankName.toStdString());
        EXPECT_EQ(BankStatementIntake::accountKey(c.bankName), c.key);
    }
}

// Here the patterns have to find the account in running text. A slash between BSB and number is
// dropped, so "032-000 / 12 3456" gives "032-000 12 3456", but the grouping inside the number
// stays as printed, as in "06 2140 10234567".
TEST(BankStatementIntakeTest, AnAccountGivenWithItsBsbIsProposedWhole)
{
    const struct
    {
        const char *text;
        const char *account; // "": no account proposed
    } cases[] = {
        {"Westpac Banking Corporation\nAccount: 032-000 12 3456\n", "032-000 12 3456"},
        {"Westpac Banking Corporation\nBSB/Account number 032-000 123456\n", "032-000 123456"},
        {"Westpac Banking Corporation\nBSB 032-000\nAccount number 032-000 123456\n", "032-000 123456"},
        {"Commonwealth Bank of Australia\nAccount Number 06 2140 10234567\n", "06 2140 10234567"},
        {"Westpac Banking Corporation\nBSB / Account number: 032-000 / 12 3456\n", "032-000 12 3456"},
        {"Westpac Banking Corporation\nAccount: 032-000 / 123456\nBSB: 032-000\n", "032-000 123456"},
        // The BSB read again alone under the number's label is half the account.
        {"Westpac Banking Corporation\nBSB: 032-000\nAccount number: 032 000\n", ""},
        // A number with no BSB beside it or before it is half an account.
        {"Westpac Banking Corporation\nAccount number 123456\n", ""},
        // A telephone number or a date is no account.
        {"Westpac Banking Corporation\nBSB 032-000\nAccount enquiries 1300 655 505\n", ""},
        {"Westpac Banking Corporation\nBSB 032-000\nAccount: 1300 655 505\n", ""},
        {"Westpac Banking Corporation\nBSB 032-000\nAccount number: 02 9876 5432\n", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QHash<QString, QString> fields = proposedFromText(QString::fromUtf8(c.text));
        QString account;
        // The end of the key depends on the bank, so the account is looked for by the start of its
        // key. The hash has no fixed order, which is harmless while a statement gives a single
        // account.
        for (auto field = fields.cbegin(); field != fields.cend(); ++field) {
            if (field.key().startsWith(QLatin1String("bank.account_")))
                account = field.value();
        }
        // When no account field was found the string is still empty and equals the "" of those
        // cases. Comparing as std::string compares the contents and prints them readably on
        // failure.
        EXPECT_EQ(account.toStdString(), c.account);
    }
}
