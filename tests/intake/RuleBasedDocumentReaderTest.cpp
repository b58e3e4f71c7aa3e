/*
 * Checks that fixed rules can sort estate documents into kinds and fill each kind's record from
 * recognised text, leaving out what the print doesn't give or gives doubtfully. Text takes two
 * paths: through a classify call to a kind, or through readRecord, which looks up the kind's
 * instruction and schema and sends them with the text by ModelExchange to get a JSON record. Most
 * tests walk a table of cases and compare a whole record or one property. Each test that needs a
 * reader builds its own, so tests can run in any order; the sample list is the one thing built
 * once and kept.
 */
#include "intake/RuleBasedDocumentReader.h"
#include "intake/DocumentClassifier.h"
#include "intake/DocumentKindCues.h"
#include "intake/DocumentTextRecognizer.h"
#include "intake/IntakeDates.h"
#include "intake/IntakeDocumentType.h"
#include "intake/ModelExchange.h"
#include "intake/RecordPatterns.h"

#include <Await.h>

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

namespace {

// One text paired with the kind it must be sorted into. The kind also labels the sample in failure
// traces, so two samples of the same kind would give failures that look alike.
struct KindSample
{
    DocumentKind kind;
    QString text;
};

// Gives one short text for each kind except other. The sorting test walks this list and also
// expects exactly 9 entries, so a sample added or removed here needs that count changed with it.
// Each text carries wording that belongs to its kind, such as "FOLIO IDENTIFIER" with "FIRST
// SCHEDULE" for a title search.
const QList<KindSample> &kindSamples()
{
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid however long a caller holds it. Being const, the list can't be changed by one user in
    // a way that another would see.
    static const QList<KindSample> samples{
        {DocumentKind::deathCertificate,
         QStringLiteral("NSW Registry of Births, Deaths & Marriages\nDEATH CERTIFICATE\nSurname CITIZEN\n"
                        "Given names Jane Mary\nDate of death 3 April 2025\nPlace of death Royal North Shore "
                        "Hospital, St Leonards\nRegistration number 1028453/2025\n")},
        {DocumentKind::will,
         QStringLiteral("THIS IS THE LAST WILL AND TESTAMENT of John Smith of Chatswood NSW.\n1. I revoke all "
                        "former wills.\n2. I appoint my wife Mary Smith as executor and trustee.\n3. I give the "
                        "residue of my estate to my children.\nSigned by the testator in our presence.")},
        {DocumentKind::driverLicence,
         QStringLiteral("NSW Government\nDriver Licence\nLicence No. 12345678\nClass C\nCard Number 2012345678\n"
                        "Expiry 12 Aug 2029\nJANE CITIZEN\n")},
        {DocumentKind::passport,
         QStringLiteral("AUSTRALIA\nPASSPORT\nType P Code AUS Passport No. PA1234567\nSurname CITIZEN\n"
                        "Nationality AUSTRALIAN\nP<AUSCITIZEN<<JANE<<<<<<<<<<<<<<<<<<<<<<<<<\n"
                        "PA1234567<AUS8001014F3001019<<<<<<<<<<<<<<06\n")},
        {DocumentKind::bankStatement,
         QStringLiteral("Everyday Account\nStatement period 1 July 2024 to 31 December 2024\nBSB 062-000 "
                        "Account number 1234 5678\nOpening balance $1,000.00\nClosing balance $2,345.67\n")},
        {DocumentKind::superStatement,
         QStringLiteral("Member statement for the year ended 30 June 2025\nMember number 123456789\n"
                        "Your superannuation balance $123,456.78\nPreservation components\n")},
        {DocumentKind::shareStatement,
         QStringLiteral("Issuer Sponsored Holding Statement\nSecurityholder Reference Number (SRN) I1234567890\n"
                        "ASX code BHP\nOrdinary fully paid shares 1,200\n")},
        {DocumentKind::insurancePolicy,
         QStringLiteral("Certificate of Insurance\nPolicy number HOM123456789\nPeriod of insurance 1 Jan 2025 to "
                        "1 Jan 2026\nSum insured $750,000\nPremium $1,234.00\n")},
        {DocumentKind::titleSearch,
         QStringLiteral("LAND REGISTRY SERVICES - TITLE SEARCH\nFOLIO IDENTIFIER 12/345678\nSEARCH DATE 01/05/2025\n"
                        "FIRST SCHEDULE\nJANE CITIZEN\nSECOND SCHEDULE\n1 RESERVATIONS AND CONDITIONS\n")},
    };
    return samples;
}

// The record the rules reader fills from `text` for the extractor of `kind`.
ModelExchange::Result readRecord(RuleBasedDocumentReader &reader, DocumentKind kind, const QString &text)
{
    // The lookup gives a pointer that is null for a kind with no extractor, so it is tested before
    // the instruction and schema are read through it.
    const IntakeDocumentType *type = intakeDocumentType(kind);
    // An unknown kind comes back as an error in the same result type as a failed request. A
    // caller's has_value check then catches both, and its failure message prints the description,
    // where reading through the null pointer would bring down the whole test run.
    if (!type)
        return tl::unexpected(LanguageModelError::generationFailed(QStringLiteral("No extractor")));
    // Sends the extractor's own instruction, length limit and schema, so a case exercises the same
    // wording and property list that belong to that kind. Waiting for the answer here lets the
    // tests use the result as a plain value.
    return await(
        ModelExchange::request(reader, type->instruction, text, IntakeDocumentType::kMaxTextLength, type->schema));
}

// A letter that mentions a bank, a will and a passport in passing.
QString unrelatedLetter()
{
    // Two of the words appear in a natural sentence about an estate, and "will" also occurs as a
    // plain verb in "We will write". There is no title, label or number that such a document would
    // print, so a cue that fires on the bare word alone would show up here.
    return QStringLiteral("Dear Ms Citizen,\nThank you for meeting us last week about your late father's estate. We "
                          "will write to his bank once we have a copy of the will. Please bring your passport when "
                          "you next visit.\nYours sincerely,\nA Solicitor");
}

} // namespace

// Goes the whole way through DocumentClassifier, so the prompt that wraps each text is part of
// what is tested. The samples show that each kind can be found; the letter shows that a text close
// to three of them still ends as other.
TEST(RuleBasedDocumentReaderTest, ClassifiesOneSampleOfEachKindAndAnUnrelatedLetterAsOther)
{
    RuleBasedDocumentReader reader;
    // A reader made with no arguments must report itself ready, since the tests that follow use it
    // without any further setup.
    EXPECT_TRUE(reader.isAvailable());
    for (const KindSample &sample : kindSamples()) {
        // Adds the kind's name to failures raised inside the loop. Without it a failure would give
        // only a source line, which all the samples share.
        SCOPED_TRACE(rawValue(sample.kind).toStdString());
        const auto kind = await(DocumentClassifier::classify(reader, sample.text));
        // Stops the test if there is no kind, because the next line reads the value and doing so
        // on an error result is undefined. The comparison after it uses EXPECT, so one wrongly
        // sorted sample doesn't hide the rest.
        ASSERT_TRUE(kind.has_value());
        EXPECT_EQ(*kind, sample.kind);
    }
    // Keeps the loop from passing on too little: were a sample deleted, the loop would still
    // succeed, and only this count would show that a kind is no longer covered.
    EXPECT_EQ(kindSamples().size(), 9); // every kind but other
    // Checked after the loop and outside its traces, because the letter is not in the sample list
    // and must not add to the count of 9.
    const auto letter = await(DocumentClassifier::classify(reader, unrelatedLetter()));
    ASSERT_TRUE(letter.has_value());
    EXPECT_EQ(*letter, DocumentKind::other);
}

// Calls the cues directly, so a failure points at them and not at the prompt or the reader. The
// licence case holds a trap of its own: it prints "Family name of deceased", which could suggest a
// death certificate, and must still be a driver licence on the strength of its heading, its "DL
// No." and its "Valid to" date.
TEST(RuleBasedDocumentReaderTest, ClassifiesAFormByTheLabelsOnlyItsKindPrints)
{
    // As recognition read a super statement and a share holding letter whose headings name no kind.
    const struct
    {
        // Appears in the failure trace only. The classifier sees the text alone, so rewording a
        // name can't change a result.
        const char *name;
        QString text;
        // The expected kind may be other, which is how a text with too little evidence is written
        // down as a case.
        DocumentKind kind;
    } cases[] = {
        {"a super statement",
         QStringLiteral("Your super statement\nSuperannuation\nDate of statement:\n24 DEC 2024\nMember No.: "
                        "97473783\nClosing balance: $101,494.61\nFund: Harbourside Super\nMember: Tomasz Van "
                        "O'Brien\n"),
         DocumentKind::superStatement},
        {"a holding letter",
         QStringLiteral("Holding statement\nOur reference: 7002\nDear customer,\nShareholder: MARGARET ANNE "
                        "FAIRWEATHER\nCompany: Southern Cross Minerals Limited\nRegistrar: Computershare Investor "
                        "Services\nSecurity code: SCM\nShareholder Reference Number: 12255949401\nYours "
                        "faithfully,\n"),
         DocumentKind::shareStatement},
        {"a will in plain words, its \"I\" read as \"|\"",
         QStringLiteral("Our reference: 7006\nWILL OF MARGARET ROBERT O'BRIEN\n1. | revoke any previous will.\n2. | "
                        "appoint Priya Thomas Summerhayes as executor.\nDate: 20 JAN 2008\n"),
         DocumentKind::will},
        {"a licence whose heading does not say \"driver licence\"",
         QStringLiteral("Licence to drive\nNew South Wales\nFamily name of deceased: PAPADOPOULOS\nForenames: Harold "
                        "Elena\nDL No.: 86063619\nValid to:\nMay 21, 2030\nAddress: 23 Ironbark Parade\n"),
         DocumentKind::driverLicence},
        // Labels every kind prints, or one kind's label without its value, are no evidence.
        {"shared labels", QStringLiteral("Date of birth: 16 AUG 1986\nAddress: 1 Example Street\nFund:\nCompany:\n"),
         DocumentKind::other},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DocumentKindCues::classify(c.text), c.kind);
    }
}

// Each text holds little more than the wording under test, so a failure leads quickly to the
// phrase concerned. Some kinds lie close together: "Statement of account" with a BSB belongs to a
// bank, while "Annual statement" with a USI belongs to a super fund even though it prints an
// opening and a closing balance as a bank would. The newsletter has the word "member" and must
// stay other.
TEST(RuleBasedDocumentReaderTest, ClassifiesByTheWordingIssuersUseForEachKind)
{
    const struct
    {
        const char *name;
        QString text;
        DocumentKind kind;
    } cases[] = {
        {"a bank's statement of account",
         QStringLiteral("Example Banking Group Limited\nStatement of account\nBSB 012-345\n"),
         DocumentKind::bankStatement},
        {"a fund's annual statement by its identifier, with its balances",
         QStringLiteral("Coastline Retirement Fund\nABN 60 905 115 063 USI 60905115063001\nAnnual statement\n"
                        "Opening balance $148,220.16\nClosing balance $171,316.90\n"),
         DocumentKind::superStatement},
        {"a fund's benefit statement",
         QStringLiteral("Example Workers Super\nMember benefit statement\nMember ID 77074006\n"),
         DocumentKind::superStatement},
        {"a registry's letter to a securityholder",
         QStringLiteral("Example Investor Services\nSecurityholder statement\nSecurity code EXA\n"),
         DocumentKind::shareStatement},
        {"an insurer's schedule",
         QStringLiteral("Example Mutual\nYour policy\nSchedule of cover\nInsurer: Example Mutual\n"),
         DocumentKind::insurancePolicy},
        {"a life office's certificate",
         QStringLiteral("EXAMPLE LIFE\nExample Life Assurance Limited ABN 48 101 662 981\nPolicy Certificate\n"
                        "Certificate No.: IP-00418823\nPlan: Income Protection Plus\n"),
         DocumentKind::insurancePolicy},
        {"a friendly society's letter about a funeral plan",
         QStringLiteral("Example Friendly Society\nDear Mr Citizen,\nWe confirm that your funeral plan, policy number "
                        "FP2210918, remains in force.\n"),
         DocumentKind::insurancePolicy},
        {"a search of the register",
         QStringLiteral("SEARCH OF REGISTER\nFOLIO: 12/345678\nLOT 12 IN DEPOSITED PLAN 345678\n"),
         DocumentKind::titleSearch},
        {"a club's letter about its members",
         QStringLiteral("Club newsletter\nOur thanks to every member for the barbecue.\n"), DocumentKind::other},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DocumentKindCues::classify(c.text), c.kind);
    }
}

// Each case asks for one document's record and looks at one property, so a title line and a label
// line are enough. Cases that must find nothing stand beside ones that must find a value, such as
// "Branch code: 062-000" and "Branch phone: 062-000". The digits are the same in both, so only the
// label can decide.
TEST(RuleBasedDocumentReaderTest, ReadsEachKindsLabelsInTheWordsOtherIssuersPrint)
{
    // Values come back as printed, without tidying: "12 345 units" gives "12 345", with the unit
    // word gone and the gap kept, and "2,500" keeps its comma. Where two labels could fill one
    // property the closer one wins: "Account number: 111" followed by "Member ID: 222" gives a
    // member number of 222.
    const struct
    {
        // Picks the extractor that readRecord asks for. This test doesn't classify the text first,
        // so a case can't fail merely because its two lines were sorted as something else.
        DocumentKind kind;
        // A value may stand on the line after its label: "Total securities:" followed by "750"
        // gives 750.
        QString text;
        // The name of the property as the record's JSON holds it. A name spelt wrongly here would
        // look like a property that was not found, so a case that expects nothing would pass
        // without testing anything.
        QString property;
        // Left as an empty QString where the property must not be filled. Qt gives an undefined
        // value for a key that isn't there, and its toString is empty, so the two compare equal.
        // "Policy number: TBA" passes this way.
        QString value;
    } cases[] = {
        {DocumentKind::superStatement, QStringLiteral("Superannuation\nMember account number: 89984982\n"),
         QStringLiteral("memberNumber"), QStringLiteral("89984982")},
        {DocumentKind::superStatement, QStringLiteral("Superannuation\nScheme name: Harbourside Super\n"),
         QStringLiteral("fundName"), QStringLiteral("Harbourside Super")},
        {DocumentKind::shareStatement, QStringLiteral("Holding statement\nTicker: BGE\n"), QStringLiteral("asxCode"),
         QStringLiteral("BGE")},
        {DocumentKind::shareStatement, QStringLiteral("Holding statement\nHolder number: I4819855714\n"),
         QStringLiteral("srn"), QStringLiteral("I4819855714")},
        {DocumentKind::insurancePolicy, QStringLiteral("Policy schedule\nType of insurance: Home and contents\n"),
         QStringLiteral("policyType"), QStringLiteral("Home and contents")},
        {DocumentKind::insurancePolicy, QStringLiteral("Policy schedule\nCertificate No.: HM0810243\n"),
         QStringLiteral("policyNumber"), QStringLiteral("HM0810243")},
        {DocumentKind::titleSearch, QStringLiteral("TITLE SEARCH\nTitle: 182/821518\n"),
         QStringLiteral("folioIdentifier"), QStringLiteral("182/821518")},
        {DocumentKind::titleSearch, QStringLiteral("TITLE SEARCH\nLocation: 13 Jacaranda Crescent, HORNSBY NSW 2077\n"),
         QStringLiteral("suburb"), QStringLiteral("HORNSBY")},
        {DocumentKind::driverLicence, QStringLiteral("DRIVER LICENCE\nExpires on: 25/09/2027\n"),
         QStringLiteral("expiryDate"), QStringLiteral("25/09/2027")},
        {DocumentKind::passport, QStringLiteral("PASSPORT\nNo. E5510097\n"), QStringLiteral("passportNumber"),
         QStringLiteral("E5510097")},
        {DocumentKind::deathCertificate, QStringLiteral("DEATH CERTIFICATE\nDeceased's name: Wendy Mary Fairweather\n"),
         QStringLiteral("fullName"), QStringLiteral("Wendy Mary Fairweather")},
        // A label's value must have its field's shape: a sentence is no code on the exchange.
        {DocumentKind::shareStatement, QStringLiteral("Holding statement\nCode of conduct applies\n"),
         QStringLiteral("asxCode"), QString()},
        // Nor is a word a number.
        {DocumentKind::superStatement, QStringLiteral("Superannuation\nMember account balance: $1,000.00\n"),
         QStringLiteral("memberNumber"), QString()},
        {DocumentKind::superStatement, QStringLiteral("Superannuation\nFund: Box 4000 Sydney NSW 2001\n"),
         QStringLiteral("fundName"), QString()},
        {DocumentKind::insurancePolicy, QStringLiteral("Policy schedule\nPolicy number: TBA\n"),
         QStringLiteral("policyNumber"), QString()},
        // Nor is a place's name without a number its street.
        {DocumentKind::titleSearch, QStringLiteral("TITLE SEARCH\nLocation: Hornsby\nHORNSBY NSW 2077\n"),
         QStringLiteral("streetAddress"), QString()},
        // Statements' labels as issuers word them, known by their head term and qualifier, each with a
        // neighbouring detail's label that must not be read for it.
        {DocumentKind::shareStatement, QStringLiteral("Holding statement\nNumber of securities held: 2,500\n"),
         QStringLiteral("unitsHeld"), QStringLiteral("2,500")},
        {DocumentKind::shareStatement, QStringLiteral("Holding statement\nQuantity: 1,000\n"),
         QStringLiteral("unitsHeld"), QStringLiteral("1,000")},
        {DocumentKind::shareStatement, QStringLiteral("Holding statement\nClosing holding balance: 12,345\n"),
         QStringLiteral("unitsHeld"), QStringLiteral("12,345")},
        {DocumentKind::shareStatement, QStringLiteral("Holding statement\nTotal securities:\n750\n"),
         QStringLiteral("unitsHeld"), QStringLiteral("750")},
        {DocumentKind::shareStatement, QStringLiteral("Holding statement\nShares held: 12 345 units\n"),
         QStringLiteral("unitsHeld"), QStringLiteral("12 345")},
        // One label printed again with another value after it: which is meant is not guessed, even when
        // the later value was read with doubt; the same value printed again is that value.
        {DocumentKind::shareStatement,
         QStringLiteral("Holding statement\nHolding balance: 2,400\nSold 100\nHolding balance: 2,518\n"),
         QStringLiteral("unitsHeld"), QString()},
        {DocumentKind::shareStatement,
         QStringLiteral("Holding statement\nHolding balance: 2,400\nHolding balance: 2,518\uFFFD\n"),
         QStringLiteral("unitsHeld"), QString()},
        {DocumentKind::shareStatement,
         QStringLiteral("Holding statement\nClosing balance: 2,518\nSummary\nCLOSING BALANCE 2 518\n"),
         QStringLiteral("unitsHeld"), QStringLiteral("2,518")},
        {DocumentKind::superStatement,
         QStringLiteral("Superannuation\nMember number: 40012345\nMember number: 40099999\n"),
         QStringLiteral("memberNumber"), QString()},
        // A label or its item's number recognition doubts is a label all the same; a doubtful value is none.
        {DocumentKind::shareStatement,
         QStringLiteral("Holding statement\n2.\uFFFD Company name\uFFFD Example Mining Limited\n"),
         QStringLiteral("companyName"), QStringLiteral("Example Mining Limited")},
        {DocumentKind::shareStatement, QStringLiteral("Holding statement\nASX code\uFFFD: EXM\uFFFD\n"),
         QStringLiteral("asxCode"), QString()},
        {DocumentKind::shareStatement, QStringLiteral("Holding statement\nOpening balance of securities: 500\n"),
         QStringLiteral("unitsHeld"), QString()},
        {DocumentKind::shareStatement, QStringLiteral("Holding statement\nSecurities transferred: 200\n"),
         QStringLiteral("unitsHeld"), QString()},
        {DocumentKind::shareStatement, QStringLiteral("Holding statement\nShares on issue: 1,250,000\n"),
         QStringLiteral("unitsHeld"), QString()},
        {DocumentKind::shareStatement, QStringLiteral("Holding statement\nName of issuer: Example Mining Limited\n"),
         QStringLiteral("companyName"), QStringLiteral("Example Mining Limited")},
        {DocumentKind::shareStatement, QStringLiteral("Holding statement\nCompany ABN: Example Registry\n"),
         QStringLiteral("companyName"), QString()},
        {DocumentKind::shareStatement, QStringLiteral("Holding statement\nASX listing code: EXM\n"),
         QStringLiteral("asxCode"), QStringLiteral("EXM")},
        {DocumentKind::shareStatement, QStringLiteral("Holding statement\nStock symbol: EXM\n"),
         QStringLiteral("asxCode"), QStringLiteral("EXM")},
        {DocumentKind::shareStatement, QStringLiteral("Holding statement\nPostcode: NSW\n"), QStringLiteral("asxCode"),
         QString()},
        {DocumentKind::shareStatement, QStringLiteral("Holding statement\nHolder ID number: X0012345678\n"),
         QStringLiteral("srn"), QStringLiteral("X0012345678")},
        {DocumentKind::shareStatement, QStringLiteral("Holding statement\nYour HIN: X0012345678\n"),
         QStringLiteral("srn"), QStringLiteral("X0012345678")},
        {DocumentKind::shareStatement, QStringLiteral("Holding statement\nRegistry name: Example Registry Services\n"),
         QStringLiteral("registryName"), QStringLiteral("Example Registry Services")},
        {DocumentKind::shareStatement, QStringLiteral("Holding statement\nRegistry phone: Example Registry Services\n"),
         QStringLiteral("registryName"), QString()},
        {DocumentKind::superStatement, QStringLiteral("Superannuation\nClient number: 40012345\n"),
         QStringLiteral("memberNumber"), QStringLiteral("40012345")},
        {DocumentKind::superStatement, QStringLiteral("Superannuation\nYour member no: 40012345\n"),
         QStringLiteral("memberNumber"), QStringLiteral("40012345")},
        {DocumentKind::superStatement, QStringLiteral("Superannuation\nAccount number: 111\nMember ID: 222\n"),
         QStringLiteral("memberNumber"), QStringLiteral("222")},
        {DocumentKind::superStatement, QStringLiteral("Superannuation\nSuper account ID: 333\n"),
         QStringLiteral("memberNumber"), QStringLiteral("333")},
        // A letterhead's name with its registered numbers after it on its line.
        {DocumentKind::superStatement, QStringLiteral("Superannuation\nExample Staff Super | ABN 12 345 678 901\n"),
         QStringLiteral("fundName"), QStringLiteral("Example Staff Super")},
        {DocumentKind::insurancePolicy,
         QStringLiteral("Policy schedule\nExample Mutual Insurance Ltd ABN 12 345 678 901 AFSL 234567\n"),
         QStringLiteral("insurerName"), QStringLiteral("Example Mutual Insurance Ltd")},
        {DocumentKind::bankStatement,
         QStringLiteral("Statement of account\nExample Bank Limited, ABN 12 345 678 901\n"),
         QStringLiteral("institutionName"), QStringLiteral("Example Bank Limited")},
        // A number printed in groups is read whole; a date after it is no group of it.
        {DocumentKind::superStatement, QStringLiteral("Superannuation\nMember number: 6291 0886\n"),
         QStringLiteral("memberNumber"), QStringLiteral("6291 0886")},
        {DocumentKind::superStatement, QStringLiteral("Superannuation\nMember number: 62910886 18/7/2025\n"),
         QStringLiteral("memberNumber"), QStringLiteral("62910886")},
        {DocumentKind::insurancePolicy, QStringLiteral("Policy schedule\nPolicy number: HOM 1234 5678\n"),
         QStringLiteral("policyNumber"), QStringLiteral("HOM 1234 5678")},
        {DocumentKind::insurancePolicy, QStringLiteral("Policy schedule\nPolicy number: see 1234 5678\n"),
         QStringLiteral("policyNumber"), QString()},
        {DocumentKind::insurancePolicy, QStringLiteral("Policy schedule\nPolicy number: HOM1234 5678\n"),
         QStringLiteral("policyNumber"), QStringLiteral("HOM1234 5678")},
        {DocumentKind::superStatement, QStringLiteral("Superannuation\nEmployer number: 5551234\n"),
         QStringLiteral("memberNumber"), QString()},
        {DocumentKind::superStatement,
         QStringLiteral("Superannuation\nName of superannuation scheme: Example Staff Super\n"),
         QStringLiteral("fundName"), QStringLiteral("Example Staff Super")},
        {DocumentKind::superStatement, QStringLiteral("Superannuation\nYour super fund: Example Staff Super\n"),
         QStringLiteral("fundName"), QStringLiteral("Example Staff Super")},
        {DocumentKind::superStatement, QStringLiteral("Superannuation\nFund contact: Example Staff Plan\n"),
         QStringLiteral("fundName"), QString()},
        {DocumentKind::insurancePolicy, QStringLiteral("Policy schedule\nContract number: LIF-0042137\n"),
         QStringLiteral("policyNumber"), QStringLiteral("LIF-0042137")},
        {DocumentKind::insurancePolicy, QStringLiteral("Policy schedule\nYour policy reference: HCP2231908\n"),
         QStringLiteral("policyNumber"), QStringLiteral("HCP2231908")},
        {DocumentKind::insurancePolicy, QStringLiteral("Policy schedule\nClaim number: CLM1234567\n"),
         QStringLiteral("policyNumber"), QString()},
        {DocumentKind::insurancePolicy, QStringLiteral("Policy schedule\nPolicy underwriter: Example Insurance Ltd\n"),
         QStringLiteral("insurerName"), QStringLiteral("Example Insurance Ltd")},
        {DocumentKind::insurancePolicy, QStringLiteral("Policy schedule\nName of insured: Jane Citizen\n"),
         QStringLiteral("insurerName"), QString()},
        {DocumentKind::insurancePolicy, QStringLiteral("Policy schedule\nInsurer ABN: Example Insurance Ltd\n"),
         QStringLiteral("insurerName"), QString()},
        {DocumentKind::insurancePolicy, QStringLiteral("Policy schedule\nClass of insurance: Home and contents\n"),
         QStringLiteral("policyType"), QStringLiteral("Home and contents")},
        {DocumentKind::insurancePolicy, QStringLiteral("Policy schedule\nPlan name: Income Protection\n"),
         QStringLiteral("policyType"), QStringLiteral("Income Protection")},
        {DocumentKind::insurancePolicy, QStringLiteral("Policy schedule\nInsurance period: Home and contents\n"),
         QStringLiteral("policyType"), QString()},
        {DocumentKind::bankStatement, QStringLiteral("Statement of account\nBranch code: 062-000\n"),
         QStringLiteral("bsb"), QStringLiteral("062-000")},
        {DocumentKind::bankStatement, QStringLiteral("Statement of account\nBranch phone: 062-000\n"),
         QStringLiteral("bsb"), QString()},
        {DocumentKind::bankStatement, QStringLiteral("Statement of account\nYour account no: 1234 5678\n"),
         QStringLiteral("accountNumber"), QStringLiteral("1234 5678")},
        {DocumentKind::bankStatement, QStringLiteral("Statement of account\nSavings account number: 1234 5678\n"),
         QStringLiteral("accountNumber"), QStringLiteral("1234 5678")},
        {DocumentKind::bankStatement, QStringLiteral("Statement of account\nCard number: 4564 1234\n"),
         QStringLiteral("accountNumber"), QString()},
        {DocumentKind::bankStatement, QStringLiteral("Statement of account\nCustomer number: 4564 1234\n"),
         QStringLiteral("accountNumber"), QString()},
        {DocumentKind::bankStatement, QStringLiteral("Statement of account\nName of bank: Example Mutual\n"),
         QStringLiteral("institutionName"), QStringLiteral("Example Mutual")},
        {DocumentKind::bankStatement, QStringLiteral("Statement of account\nBank fees: Example Mutual\n"),
         QStringLiteral("institutionName"), QString()},
    };
    // One reader serves the whole table, so the cases also depend on a read leaving nothing behind
    // that alters the next one.
    RuleBasedDocumentReader reader;
    for (const auto &c : cases) {
        // These cases have no name of their own, so the text itself is the trace; it is short
        // enough to show whole.
        SCOPED_TRACE(c.text.toStdString());
        const auto record = readRecord(reader, c.kind, c.text);
        // The text after the assertion is built only when the assertion fails, so error() is
        // called only on a result that does hold an error.
        ASSERT_TRUE(record.has_value()) << record.error().debugDescription().toStdString();
        // Repeated labels show how values are compared. "Closing balance: 2,518" and "CLOSING
        // BALANCE 2 518" count as one number because their digits agree, and the first printing,
        // "2,518", is returned. With 2,400 and later 2,518 the digits differ and the property is
        // left out. Finding nothing is still a successful read, so such a case passes the
        // assertion above and is judged here.
        EXPECT_EQ(record->json().value(c.property).toString(), c.value);
    }
}

// Shows the danger first and the protection second. The instruction on its own is sorted as a real
// kind, and the same instruction wrapped round an almost blank page must not be. Without the first
// half, the second could pass just because the instruction happened to contain no cue.
TEST(RuleBasedDocumentReaderTest, NeverTakesTheInstructionsOwnWordsAsEvidence)
{
    // The instruction names every kind ("CHESS holding statement", "passport"...): read with it, a
    // blank page would be a share statement.
    EXPECT_NE(DocumentKindCues::classify(DocumentClassifier::instruction()), DocumentKind::other);
    RuleBasedDocumentReader reader;
    // The page has text but no cue, so a kind other than other could only have come from the
    // instruction sent along with it.
    const auto kind = await(DocumentClassifier::classify(reader, QStringLiteral("Page 1 of 1")));
    ASSERT_TRUE(kind.has_value());
    EXPECT_EQ(*kind, DocumentKind::other);
}

// Uses a made-up schema and its own patterns, so the pattern reading is tested apart from the
// labels of real documents. Names tie the parts together: each pattern fills the schema property
// of the same name, and the reader finds its reading by the schema's name. Renaming one of them in
// a single place would leave a property unfilled or the request without a reading.
TEST(RuleBasedDocumentReaderTest, FillsARecordFromItsLabelValuePatternsAndLeavesOutWhatItDoesNotFind)
{
    // Filled by chained calls, one for each property. The oneOf entry maps printed words to a
    // stored value, so "Sex   F" in the document gives "female", not "F". The labels for surname
    // are alternatives, and here only the second, "Family name", is printed.
    RecordPatterns patterns;
    patterns
        .text(QStringLiteral("surname"),
              {RecordPatterns::labelled({QStringLiteral("Surname"), QStringLiteral("Family name")})})
        .text(QStringLiteral("occupation"), {RecordPatterns::labelled({QStringLiteral("Occupation")})})
        .oneOf(QStringLiteral("sex"), {RecordPatterns::labelled({QStringLiteral("Sex")})},
               {{QStringLiteral("male"), {QStringLiteral("Male"), QStringLiteral("M")}},
                {QStringLiteral("female"), {QStringLiteral("Female"), QStringLiteral("F")}}})
        .textList(QStringLiteral("children"), {RecordPatterns::labelled({QStringLiteral("Child")})})
        .flag(QStringLiteral("married"), {RecordPatterns::phrase(QStringLiteral("marriage particulars"))});
    // Declares the same five properties as the patterns, with matching types. The closed set for
    // sex allows "male" and "female", which are exactly the two values the pattern can produce; a
    // third value on one side only would leave the two out of step.
    const RecordSchema schema{
        QStringLiteral("SampleExtraction"),
        {SchemaProperty::text(QStringLiteral("surname"), QStringLiteral("surname as printed")),
         SchemaProperty::text(QStringLiteral("occupation"), QStringLiteral("occupation, if stated")),
         SchemaProperty::oneOf(QStringLiteral("sex"), QStringLiteral("sex as printed"),
                               ClosedSet{QStringLiteral("ExtractedSex"),
                                         {QStringLiteral("male"), QStringLiteral("female")},
                                         ClosedSet::Wording::value}),
         SchemaProperty::textList(QStringLiteral("children"), QStringLiteral("children's names")),
         SchemaProperty::truthValue(QStringLiteral("married"), QStringLiteral("whether married"))},
    };
    // Carries a decoy shaped like a real label and value. Were the instruction searched along with
    // the document, "NOT THIS" would compete with the printed surname.
    const QString instruction = QStringLiteral("Read the sample. Surname: NOT THIS\n\n");
    // Pairs the schema's name with the instruction and the function that reads the text. The same
    // instruction string is sent in the request below, so the reader can tell its words from the
    // document's. The lambda holds a copy of the patterns and so doesn't depend on the local
    // variable.
    RuleBasedDocumentReader reader(
        {{schema.name, {instruction, [patterns](const QString &text) { return patterns.read(text); }}}});

    // Mixes the layouts a label may have: the value on the next line with spaces round it, after
    // spaces alone, after a colon, and after a dash. The first child is printed twice, and neither
    // an occupation nor any marriage wording appears.
    const QString document = QStringLiteral("CERTIFICATE\nFamily name:\n  CITIZEN \nSex   F\nChild: Anna Citizen\n"
                                            "Child - Ben Citizen\nChild: Anna Citizen\n");
    // The limit of 8000 is far above the length of this short sample, so no text is cut and the
    // result depends on the patterns alone.
    const auto record = await(ModelExchange::request(reader, instruction, document, 8000, schema));
    ASSERT_TRUE(record.has_value()) << record.error().debugDescription().toStdString();
    // The line under the label is "  CITIZEN " with spaces at both ends, so this also checks that
    // a value is trimmed.
    EXPECT_EQ(record->text(QStringLiteral("surname")), QStringLiteral("CITIZEN"));
    EXPECT_EQ(record->text(QStringLiteral("sex")), QStringLiteral("female"));
    // Three Child lines give two names: the repeat of Anna Citizen is dropped and the order of
    // first printing is kept. The expected list is in parentheses because the macro would
    // otherwise split its arguments at the comma inside the braces.
    EXPECT_EQ(record->texts(QStringLiteral("children")),
              (QStringList{QStringLiteral("Anna Citizen"), QStringLiteral("Ben Citizen")}));
    // Expects no value at all, which differs from an empty one: the document doesn't mention an
    // occupation, and the record must not suggest that it printed a blank.
    EXPECT_EQ(record->text(QStringLiteral("occupation")), std::nullopt);
    // A phrase that isn't found leaves the flag unset and not false. That the page lacks "marriage
    // particulars" doesn't tell whether the person was married.
    EXPECT_EQ(record->truthValue(QStringLiteral("married")), std::nullopt);
}

// Calls respond directly with a schema name the reader has no entry for. The answer must be an
// error and not an empty record, since an empty record means that a document was read and nothing
// was found in it.
TEST(RuleBasedDocumentReaderTest, FailsForARecordItHasNoReadingOf)
{
    RuleBasedDocumentReader reader;
    const auto answer = await(reader.respond(QStringLiteral("prompt"), RecordSchema{QStringLiteral("Unknown"), {}}));
    // Must come before the error is looked at, because calling error() on a result that holds a
    // value is undefined.
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind(), LanguageModelError::Kind::generationFailed);
}

// Compares whole records, so an extra property fails a case just as a missing one does. That is
// how the table shows that a reader given only bare values, such as "Female" and "81" without
// their labels, makes nothing of them.
TEST(RuleBasedDocumentReaderTest, FillsEachExtractorsRecordFromItsLabelsAndNothingElse)
{
    // Several values are derived from what is printed. "12 Example Street, Chatswood NSW 2067" is
    // split into street, suburb, state and postcode; the first name is "Jane" out of "Jane Mary";
    // and "Ben Citizen 50 years" loses its age to give a child's name. The licence prints its
    // address over two lines and must be split in the same way. Dates keep the form they were
    // printed in, so "3/4/2025" and "3 March 1944" stand side by side.
    const struct
    {
        DocumentKind kind;
        QString text;
        // Lists just the properties that must be there. The order of entries doesn't matter, as
        // QJsonObject compares keys with their values.
        QJsonObject record;
    } cases[] = {
        {DocumentKind::deathCertificate,
         QStringLiteral("NSW Registry of Births, Deaths & Marriages\nDEATH CERTIFICATE\nRegistration number "
                        "1028453/2025\nFull name Jane Mary CITIZEN\nGiven names Jane Mary\nSex Female\nDate of death "
                        "3/4/2025\nPlace of death Royal North Shore Hospital, St Leonards\nDate of birth 3 March 1944\n"
                        "Age at death 81 years\nUsual residence 12 Example Street, Chatswood NSW 2067\nUsual "
                        "occupation Retired teacher\nCause of death\n1(a) Pneumonia\nMarital status Married\nName of "
                        "spouse John Citizen\nChildren of the deceased\nAnna Citizen 52\nBen Citizen 50 years\n\n"
                        "Registration date 10/04/2025\n"),
         QJsonObject{
             {QStringLiteral("fullName"), QStringLiteral("Jane Mary CITIZEN")},
             {QStringLiteral("firstName"), QStringLiteral("Jane")},
             {QStringLiteral("givenNames"), QStringLiteral("Jane Mary")},
             {QStringLiteral("occupation"), QStringLiteral("Retired teacher")},
             {QStringLiteral("age"), QStringLiteral("81 years")},
             {QStringLiteral("sex"), QStringLiteral("female")},
             {QStringLiteral("dateOfDeath"), QStringLiteral("3/4/2025")},
             {QStringLiteral("dateOfBirth"), QStringLiteral("3 March 1944")},
             {QStringLiteral("placeOfDeath"), QStringLiteral("Royal North Shore Hospital, St Leonards")},
             {QStringLiteral("streetAddress"), QStringLiteral("12 Example Street")},
             {QStringLiteral("suburb"), QStringLiteral("Chatswood")},
             {QStringLiteral("state"), QStringLiteral("NSW")},
             {QStringLiteral("postcode"), QStringLiteral("2067")},
             {QStringLiteral("maritalStatus"), QStringLiteral("married")},
             {QStringLiteral("spouseName"), QStringLiteral("John Citizen")},
             {QStringLiteral("childrenNames"),
              QJsonArray{QStringLiteral("Anna Citizen"), QStringLiteral("Ben Citizen")}},
             {QStringLiteral("registrationNumber"), QStringLiteral("1028453/2025")},
             {QStringLiteral("registrationDate"), QStringLiteral("10/04/2025")},
         }},
        // Values without their labels, and words that are no marital status: nothing is guessed.
        {DocumentKind::deathCertificate,
         QStringLiteral("DEATH CERTIFICATE\nJane Mary CITIZEN\nFemale\n81\nMarital status Separated\nSex X\n"),
         QJsonObject{}},
        {DocumentKind::driverLicence,
         QStringLiteral("NSW Government\nDriver Licence\nSurname CITIZEN\nGiven names JANE MARY\nLicence No. 12345678\n"
                        "Date of birth 01/02/1980\nAddress\n12 EXAMPLE ST\nCHATSWOOD NSW 2067\nExpiry 12 Aug 2029\n"
                        "Class C\n"),
         QJsonObject{
             {QStringLiteral("surname"), QStringLiteral("CITIZEN")},
             {QStringLiteral("givenNames"), QStringLiteral("JANE MARY")},
             {QStringLiteral("licenceNumber"), QStringLiteral("12345678")},
             {QStringLiteral("expiryDate"), QStringLiteral("12 Aug 2029")},
             {QStringLiteral("dateOfBirth"), QStringLiteral("01/02/1980")},
             {QStringLiteral("streetAddress"), QStringLiteral("12 EXAMPLE ST")},
             {QStringLiteral("suburb"), QStringLiteral("CHATSWOOD")},
             {QStringLiteral("state"), QStringLiteral("NSW")},
             {QStringLiteral("postcode"), QStringLiteral("2067")},
         }},
        {DocumentKind::bankStatement,
         QStringLiteral("Commonwealth Bank of Australia\nEveryday Account statement\nStatement period 1 July 2024 to "
                        "31 December 2024\nBSB 062-000 Account number 1234 5678\nOpening balance $1,000.00\n"),
         QJsonObject{
             {QStringLiteral("institutionName"), QStringLiteral("Commonwealth Bank of Australia")},
             {QStringLiteral("bsb"), QStringLiteral("062-000")},
             {QStringLiteral("accountNumber"), QStringLiteral("1234 5678")},
         }},
        {DocumentKind::bankStatement,
         QStringLiteral("Everyday Account statement\nBSB 062-000\nClosing balance $2,345.67\n"),
         QJsonObject{{QStringLiteral("bsb"), QStringLiteral("062-000")}}},
        {DocumentKind::insurancePolicy,
         QStringLiteral("Certificate of Insurance\nInsurer Example Life Limited\nPolicy number LP-0012-3456\nPolicy "
                        "type Life Insurance\nSum insured $500,000\n"),
         QJsonObject{
             {QStringLiteral("insurerName"), QStringLiteral("Example Life Limited")},
             {QStringLiteral("policyNumber"), QStringLiteral("LP-0012-3456")},
             {QStringLiteral("policyType"), QStringLiteral("Life Insurance")},
             {QStringLiteral("isLifePolicy"), true},
         }},
        {DocumentKind::insurancePolicy,
         QStringLiteral("Certificate of Insurance\nPolicy number HOM123456789\nPeriod of insurance 1 Jan 2025 to 1 "
                        "Jan 2026\n"),
         QJsonObject{{QStringLiteral("policyNumber"), QStringLiteral("HOM123456789")}}},
    };
    RuleBasedDocumentReader reader;
    for (const auto &c : cases) {
        // The first 60 characters show the title and often the first label, which tells most cases
        // apart without filling the trace with a whole certificate. A shorter text is shown in
        // full.
        SCOPED_TRACE(c.text.left(60).toStdString());
        const auto record = readRecord(reader, c.kind, c.text);
        ASSERT_TRUE(record.has_value()) << record.error().debugDescription().toStdString();
        // The exact comparison carries the negative half of the cases. The policy without life
        // wording must lack isLifePolicy altogether and not hold false, and "Everyday Account
        // statement" at the head of a page must not be taken for an institution's name.
        EXPECT_EQ(record->json(), c.record);
    }
}

// A file of several pages, as the recogniser parts a scanned PDF's: the record is read from the
// document's own pages, and a value its pages give differently is left out.
TEST(RuleBasedDocumentReaderTest, ReadsAFilesPagesOfTheDocumentAloneAndNoValueItsPagesGiveDifferently)
{
    // The break is followed by a newline so that it stands on a line of its own. The page texts
    // that come before it already end in a newline, so nothing has to be added in front.
    const QString pageBreak = QString(DocumentTextRecognizer::kPageBreak) + QLatin1Char('\n');
    // Quotes a birth date of 3 April 1948 and licence number 99887766, neither of which the
    // licence prints. If this page were read, the birth date would be in dispute and drop out, and
    // a licence number would appear, so either change would betray it.
    const QString coveringLetter = QStringLiteral(
        "HARGREAVE LAWYERS\n12 March 2025\nThe Manager\nClient Services\n86 Elizabeth Street\nNEWCASTLE NSW 2300\n"
        "Dear Sir or Madam\nRe: Jane CITIZEN\nDate of birth 3 April 1948\nLicence No. 99887766\nWe enclose a copy "
        "of our client's driver licence for your records.\nYours faithfully\nImogen Talbot\nSolicitor\n");
    // Prints neither a licence number nor an address. When a record below holds one, it can only
    // have come from what that case added to the file.
    const QString licence = QStringLiteral("NSW Government\nDriver Licence\nSurname CITIZEN\nGiven names JANE MARY\n"
                                           "Date of birth 01/02/1980\nExpiry 12 Aug 2029\n");
    // Overlaps the first licence in three ways. Its surname differs, so the surname is left out.
    // Its "1 February 1980" is the same day as "01/02/1980" read day first, so the date stands in
    // the first page's printing. Its number and the other page's expiry date are each printed once
    // and have nothing to disagree with.
    const QString otherLicence = QStringLiteral("NSW Government\nDriver Licence\nSurname NGUYEN\nGiven names JANE "
                                                "MARY\nLicence No. 55512345\nDate of birth 1 February 1980\n");
    // Names a person, a place and a date, but under none of the labels a licence uses, and follows
    // directly after the licence, where a continuation page would be.
    const QString annexure = QStringLiteral(
        "ANNEXURE A\nThis is the annexure marked A referred to in the statutory declaration of Cornelius "
        "Waterhouse made at Lismore on 15 September 2025, before me:\nSignature of authorised witness\n");
    // Shares the labels "Surname", "Given names" and "Date of birth" with a licence but gives
    // another person's details. Reading this page would put all three in dispute, so their
    // presence in the record shows that it was passed over.
    const QString passport =
        QStringLiteral("AUSTRALIA PASSPORT\nType P\nSurname WATERHOUSE\nGiven names CORNELIUS\nDate of birth "
                       "4 May 1950\nDate of expiry 1 June 2030\nPassport No. PA1234567\n");
    // The change of address is the exception to leaving out what pages give differently. The front
    // prints 22 OLD MILL ROAD and the back 5/17 LYDIARD STREET NORTH, and the back's address is
    // taken whole, suburb included, so the record never mixes parts of two addresses. In the last
    // case the label "Licence No." ends one page and 12345678 opens the next, so the value is
    // found only if the pages are read on from one to the other.
    const struct
    {
        const char *what;
        QString text;
        QJsonObject record;
    } cases[] = {
        {"a covering letter that names the licence and quotes other details comes before it",
         coveringLetter + pageBreak + licence,
         QJsonObject{{QStringLiteral("surname"), QStringLiteral("CITIZEN")},
                     {QStringLiteral("givenNames"), QStringLiteral("JANE MARY")},
                     {QStringLiteral("dateOfBirth"), QStringLiteral("01/02/1980")},
                     {QStringLiteral("expiryDate"), QStringLiteral("12 Aug 2029")}}},
        {"two licences in one file: what they give alike, and one date printed two ways, stands",
         licence + pageBreak + otherLicence,
         QJsonObject{{QStringLiteral("givenNames"), QStringLiteral("JANE MARY")},
                     {QStringLiteral("dateOfBirth"), QStringLiteral("01/02/1980")},
                     {QStringLiteral("expiryDate"), QStringLiteral("12 Aug 2029")},
                     {QStringLiteral("licenceNumber"), QStringLiteral("55512345")}}},
        {"an annexure's sheet after the licence and a passport's page in the file give it nothing",
         licence + pageBreak + annexure + pageBreak + passport,
         QJsonObject{{QStringLiteral("surname"), QStringLiteral("CITIZEN")},
                     {QStringLiteral("givenNames"), QStringLiteral("JANE MARY")},
                     {QStringLiteral("dateOfBirth"), QStringLiteral("01/02/1980")},
                     {QStringLiteral("expiryDate"), QStringLiteral("12 Aug 2029")}}},
        {"a card's back with a change of address: no card of its own, its address stands",
         licence + QStringLiteral("Address\n22 OLD MILL ROAD\nBALLARAT EAST VIC 3350\n") + pageBreak
             + QStringLiteral("Driver Licence\nLicence type CAR\nCHANGE OF ADDRESS\n5/17 LYDIARD STREET NORTH\n"
                              "BALLARAT CENTRAL VIC 3350\n"),
         QJsonObject{{QStringLiteral("surname"), QStringLiteral("CITIZEN")},
                     {QStringLiteral("givenNames"), QStringLiteral("JANE MARY")},
                     {QStringLiteral("dateOfBirth"), QStringLiteral("01/02/1980")},
                     {QStringLiteral("expiryDate"), QStringLiteral("12 Aug 2029")},
                     {QStringLiteral("streetAddress"), QStringLiteral("5/17 LYDIARD STREET NORTH")},
                     {QStringLiteral("suburb"), QStringLiteral("BALLARAT CENTRAL")},
                     {QStringLiteral("state"), QStringLiteral("VIC")},
                     {QStringLiteral("postcode"), QStringLiteral("3350")}}},
        {"a card's back after its front is the card's: a label at the front's foot takes its value there",
         licence + QStringLiteral("Licence No.\n") + pageBreak + QStringLiteral("12345678\nConditions: nil\n"),
         QJsonObject{{QStringLiteral("surname"), QStringLiteral("CITIZEN")},
                     {QStringLiteral("givenNames"), QStringLiteral("JANE MARY")},
                     {QStringLiteral("dateOfBirth"), QStringLiteral("01/02/1980")},
                     {QStringLiteral("expiryDate"), QStringLiteral("12 Aug 2029")},
                     {QStringLiteral("licenceNumber"), QStringLiteral("12345678")}}},
    };
    RuleBasedDocumentReader reader;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Asks for a driver licence each time, also for the file that holds a passport's page. The
        // kind asked for decides which pages count, not what else the file contains.
        const auto record = readRecord(reader, DocumentKind::driverLicence, c.text);
        ASSERT_TRUE(record.has_value()) << record.error().debugDescription().toStdString();
        // Prints the record that was read when the two differ, which shows at once whether a
        // property is missing, extra or changed.
        EXPECT_EQ(record->json(), c.record) << QJsonDocument(record->json()).toJson().toStdString();
    }
}

// Tests the choice of pages by itself, before any value is read. As the cases show it, the choice
// starts at the first page that is the document, keeps later pages that are of no kind, drops
// those of another kind, and falls back to every page when none is the document.
TEST(RuleBasedDocumentReaderTest, TakesAFilesPagesFromTheFirstThatIsTheDocumentOnWithoutOtherKinds)
{
    using Page = RuleBasedDocumentReader::Page;
    // The page texts here have no newline at their end, since the join below supplies it. The
    // pages returned must equal them exactly, so a newline or break left on a page would fail the
    // comparison.
    const QString statement = QStringLiteral("Commonwealth Bank of Australia\nEveryday Account statement\nBSB "
                                             "062-000 Account number 1234 5678\nOpening balance $1,000.00");
    // Has column headings and one entry but nothing that names a kind. It is kept for following a
    // statement's page and not on its own strength, which is why it is expected with ofKind false.
    const QString transactions = QStringLiteral("Date Transaction Debit Credit Balance\n02 Jul Card purchase 45.00");
    const QString letter = QStringLiteral("Dear Customer\nYour Everyday Account statement is enclosed. BSB 062-000 "
                                          "Account number 1234 5678.\nYours sincerely\nCustomer Service");
    // Speaks of a will but has none of its clauses. Placed before a real will it is dropped. In a
    // file asked for as a bank statement it is kept, but only because no page there qualifies and
    // all are then returned.
    const QString covering = QStringLiteral("Dear Sir or Madam\nWe enclose a copy of the will of the late Jane "
                                            "Citizen.\nYours faithfully\nImogen Talbot");
    // Plays two parts: the wanted document in one case, and in another the intruder taken out from
    // between a statement and its transactions. The pages on either side of it must then come back
    // in their old order.
    const QString will = QStringLiteral("THIS IS THE LAST WILL AND TESTAMENT of Jane Citizen of Chatswood NSW.\n1. I "
                                        "revoke all former wills.\n2. I appoint John Citizen as executor.");
    // A registry's certificate set out as a letter, continued on a page of the certificate's own.
    const QString certificateLetter = QStringLiteral(
        "Births, Deaths and Marriages\nDEATH CERTIFICATE\nDear customer,\nWe write to confirm the details we hold, "
        "set out below.\nFamily name: Citizen\nDate of death: 3/4/2025\nPlace of death: Ryde Hospital\n"
        "Yours faithfully,\nCustomer Service");
    // Repeats the title and so counts as the certificate by itself. The letter-like page before it
    // must still be kept as the first page, where a letter that merely encloses a document would
    // be passed over for the later one.
    const QString certificateMore = QStringLiteral("DEATH CERTIFICATE\nCause of death\n1(a) Pneumonia\nInformant: "
                                                   "John Citizen, son of the deceased\nRegistration number 1234/2025");
    const struct
    {
        const char *what;
        QStringList pages;
        DocumentKind kind;
        // Gives, in order, each page that must be returned, with its text and whether that page
        // taken alone is of the kind. A page can belong to the document with the second value
        // false.
        QList<Page> expected;
    } cases[] = {
        {"a statement and its transactions",
         {statement, transactions},
         DocumentKind::bankStatement,
         {{statement, true}, {transactions, false}}},
        {"a bank's letter that encloses its statement is the statement's when no later page is",
         {letter, transactions},
         DocumentKind::bankStatement,
         {{letter, true}, {transactions, false}}},
        {"a covering letter that names the will, before it", {covering, will}, DocumentKind::will, {{will, true}}},
        {"a page of another kind between",
         {statement, will, transactions},
         DocumentKind::bankStatement,
         {{statement, true}, {transactions, false}}},
        {"no page is the document by itself: every page",
         {transactions, covering},
         DocumentKind::bankStatement,
         {{transactions, false}, {covering, false}}},
        {"a certificate set out as a letter, enclosing nothing, is the certificate's first page",
         {certificateLetter, certificateMore},
         DocumentKind::deathCertificate,
         {{certificateLetter, true}, {certificateMore, true}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The recogniser ends every page's last line, and begins every page after the first with a
        // line holding the break alone.
        const QString text =
            c.pages.join(QStringLiteral("\n") + DocumentTextRecognizer::kPageBreak + QLatin1Char('\n')) + u'\n';
        // Called without a reader, so neither a prompt nor a schema plays a part in the choice of
        // pages.
        const QList<Page> pages = RuleBasedDocumentReader::documentPages(text, c.kind);
        // Stops before the loop if the counts differ, because the loop runs to the actual size and
        // would otherwise index past the end of the expected list.
        ASSERT_EQ(pages.size(), c.expected.size());
        // The index is added to both messages, so a failure says which page is wrong as well as
        // which case.
        for (qsizetype index = 0; index < pages.size(); ++index) {
            EXPECT_EQ(pages.at(index).text, c.expected.at(index).text) << index;
            EXPECT_EQ(pages.at(index).ofKind, c.expected.at(index).ofKind) << index;
        }
    }
}

// Covers the five kinds whose complete records aren't compared in the tests above, and takes both
// steps on the same text: first sorting it, then reading it as that kind.
TEST(RuleBasedDocumentReaderTest, ReadsOneDocumentOfEachOtherKindAndClassifiesItAsThatKind)
{
    // The will shows how free wording is turned into fixed parts. "my niece" becomes nieceOrNephew
    // and "the charity" becomes charity, while the share stays in the will's own words. An
    // executor's name ends before "of 12 Example Street", so the address isn't taken into it. The
    // title search gives lot 12 apart from the plan, which keeps its words as "DEPOSITED PLAN
    // 848392".
    const struct
    {
        DocumentKind kind;
        QString text;
        // For the passport, the expected values have the form the machine-readable zone gives:
        // dates as year, month and day. Its number field is PA0000001 with check digit 6. Counting
        // P as 25 and A as 10, with weights 7, 3 and 1 in turn, the sum is 175 + 30 + 1 = 206,
        // whose last digit is that 6.
        QJsonObject record;
    } cases[] = {
        {DocumentKind::passport,
         QStringLiteral("AUSTRALIA\nPASSPORT\nType P Code AUS\nPassport No. PA0000001\nSurname SAMPLE\nGiven names "
                        "Mary Anne\nNationality AUSTRALIAN\nDate of birth 01 FEB 1980\nSex F\nDate of expiry 12 JAN "
                        "2030\nP<AUSSAMPLE<<MARY<ANNE<<<<<<<<<<<<<<<<<<<<<<\n"
                        "PA00000016AUS8002011F3001123<<<<<<<<<<<<<<08\n"),
         QJsonObject{
             {QStringLiteral("surname"), QStringLiteral("SAMPLE")},
             // The machine-readable zone, its check digits agreeing, is preferred to the labels.
             {QStringLiteral("givenNames"), QStringLiteral("MARY ANNE")},
             {QStringLiteral("passportNumber"), QStringLiteral("PA0000001")},
             {QStringLiteral("expiryDate"), QStringLiteral("2030-01-12")},
             {QStringLiteral("dateOfBirth"), QStringLiteral("1980-02-01")},
         }},
        {DocumentKind::superStatement,
         QStringLiteral("Example Retirement Super\nMember statement for the year ended 30 June 2025\nMember number "
                        "99887766\nYour superannuation balance $123,456.78\n"),
         QJsonObject{
             {QStringLiteral("fundName"), QStringLiteral("Example Retirement Super")},
             {QStringLiteral("memberNumber"), QStringLiteral("99887766")},
         }},
        {DocumentKind::shareStatement,
         QStringLiteral("Computershare Investor Services Pty Limited\nIssuer Sponsored Holding Statement\nCompany "
                        "Example Resources Limited\nASX code EXR\nSecurityholder Reference Number (SRN) I0000000002\n"
                        "Holding balance 1,250\n"),
         QJsonObject{
             {QStringLiteral("registryName"), QStringLiteral("Computershare Investor Services Pty Limited")},
             {QStringLiteral("companyName"), QStringLiteral("Example Resources Limited")},
             {QStringLiteral("asxCode"), QStringLiteral("EXR")},
             {QStringLiteral("srn"), QStringLiteral("I0000000002")},
             {QStringLiteral("unitsHeld"), QStringLiteral("1,250")},
         }},
        {DocumentKind::titleSearch,
         QStringLiteral("LAND REGISTRY SERVICES - TITLE SEARCH\nFOLIO IDENTIFIER 12/848392\nSEARCH DATE 01/05/2025\n"
                        "LAND\nLOT 12 IN DEPOSITED PLAN 848392\nAT CHATSWOOD\nProperty address 12 Example Street, "
                        "Chatswood NSW 2067\nFIRST SCHEDULE\nRegistered proprietor MARY ANNE SAMPLE\nSECOND "
                        "SCHEDULE\n"),
         QJsonObject{
             {QStringLiteral("folioIdentifier"), QStringLiteral("12/848392")},
             {QStringLiteral("lot"), QStringLiteral("12")},
             {QStringLiteral("plan"), QStringLiteral("DEPOSITED PLAN 848392")},
             {QStringLiteral("streetAddress"), QStringLiteral("12 Example Street")},
             {QStringLiteral("suburb"), QStringLiteral("Chatswood")},
             {QStringLiteral("state"), QStringLiteral("NSW")},
             {QStringLiteral("postcode"), QStringLiteral("2067")},
         }},
        {DocumentKind::will,
         QStringLiteral("THIS IS THE LAST WILL AND TESTAMENT of Mary Anne Sample of 12 Example Street, Chatswood.\n"
                        "1. I revoke all former wills.\n2. I appoint my husband John Sample of 12 Example Street, "
                        "Chatswood and my friend Alex Example as executors of this my will.\n3. I give one half of my "
                        "estate to my niece Casey Example.\n4. I give the rest of my estate to the charity Example "
                        "Foundation.\nDated 3 March 2021\nSigned by the willmaker in the presence of Dana Witness and "
                        "Eli Witness.\n"),
         QJsonObject{
             {QStringLiteral("willDate"), QStringLiteral("3 March 2021")},
             {QStringLiteral("executors"), QJsonArray{QStringLiteral("John Sample"), QStringLiteral("Alex Example")}},
             {QStringLiteral("beneficiaries"),
              QJsonArray{
                  QJsonObject{{QStringLiteral("fullName"), QStringLiteral("Casey Example")},
                              {QStringLiteral("relationship"), QStringLiteral("nieceOrNephew")},
                              {QStringLiteral("share"), QStringLiteral("one half of my estate")}},
                  QJsonObject{{QStringLiteral("fullName"), QStringLiteral("Example Foundation")},
                              {QStringLiteral("relationship"), QStringLiteral("charity")},
                              {QStringLiteral("share"), QStringLiteral("the rest of my estate")}},
              }},
             {QStringLiteral("witnesses"), QJsonArray{QStringLiteral("Dana Witness"), QStringLiteral("Eli Witness")}},
         }},
    };
    RuleBasedDocumentReader reader;
    for (const auto &c : cases) {
        SCOPED_TRACE(rawValue(c.kind).toStdString());
        const auto kind = await(DocumentClassifier::classify(reader, c.text));
        ASSERT_TRUE(kind.has_value());
        // Uses EXPECT, so a text sorted wrongly is still read below as the kind the case names,
        // and one run shows both results.
        EXPECT_EQ(*kind, c.kind);
        const auto record = readRecord(reader, c.kind, c.text);
        ASSERT_TRUE(record.has_value()) << record.error().debugDescription().toStdString();
        EXPECT_EQ(record->json(), c.record);
    }
}

// Whole records are compared, so a case passes only if the doubtful value is gone and the sure
// ones beside it remain. Lists are kept or dropped as a unit: offering Beverley James Ashdown
// alone would make one of two executors look like the only one.
TEST(RuleBasedDocumentReaderTest, TakesNoValueFromAWordRecognitionDoubtsNorAListThatWouldLoseOne)
{
    // U+FFFD follows a word text recognition is unsure of.
    const struct
    {
        DocumentKind kind;
        // Part of a number can look complete. Stopping at the mark in "74¢ 485" would give a plan
        // numbered 74, and stopping at the point in "22.015" would give a holding of 22. Both must
        // give no value, while the lot and the SRN in the same texts are still read.
        QString text;
        QJsonObject record;
    } cases[] = {
        // The plan's digits end inside a doubtful word; the lot before it is sure.
        {DocumentKind::titleSearch, QStringLiteral("TITLE SEARCH\nLand: LOT 69 IN DEPOSITED PLAN 1928\uFFFD\n"),
         QJsonObject{{QStringLiteral("lot"), QStringLiteral("69")}}},
        // The plan's digits end inside a word: a mark read between them.
        {DocumentKind::titleSearch, QStringLiteral("TITLE SEARCH\nLOT 26 IN DEPOSITED PLAN 74\u00a2 485\n"),
         QJsonObject{{QStringLiteral("lot"), QStringLiteral("26")}}},
        {DocumentKind::superStatement, QStringLiteral("Superannuation\nMember number: i\uFFFD\n"), QJsonObject{}},
        // A count whose figures run on past a point is no count of shares.
        {DocumentKind::shareStatement, QStringLiteral("Holding Statement\nHolding balance: 22.015\nSRN: 14169937559\n"),
         QJsonObject{{QStringLiteral("srn"), QStringLiteral("14169937559")}}},
        // One of two executors doubtful: neither is offered. A doubtful word after the witnesses'
        // names leaves the names whole.
        {DocumentKind::will,
         QStringLiteral("2. | APPOINT Beverley James Ashdown and Judith William\uFFFD Summerhayes to be executors of "
                        "this my will.\n3. | GIVE the whole of my estate to my son Malcolm Thistlewood.\nSigned by "
                        "the testator in the presence of Harold Lovejoy and Colin Kilbride who were\uFFFD both "
                        "present.\n"),
         QJsonObject{
             {QStringLiteral("beneficiaries"),
              QJsonArray{QJsonObject{{QStringLiteral("fullName"), QStringLiteral("Malcolm Thistlewood")},
                                     {QStringLiteral("relationship"), QStringLiteral("child")},
                                     {QStringLiteral("share"), QStringLiteral("the whole of my estate")}}}},
             {QStringLiteral("witnesses"),
              QJsonArray{QStringLiteral("Harold Lovejoy"), QStringLiteral("Colin Kilbride")}},
         }},
        // A doubtful first witness: the second is not offered as the first.
        {DocumentKind::will,
         QStringLiteral("Signed by the testator in the presence of Har0ld\uFFFD Lovejoy and Colin Kilbride.\n"),
         QJsonObject{}},
    };
    RuleBasedDocumentReader reader;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto record = readRecord(reader, c.kind, c.text);
        ASSERT_TRUE(record.has_value()) << record.error().debugDescription().toStdString();
        EXPECT_EQ(record->json(), c.record);
    }
}

// Two of the clauses have the doubt mark on the verb, and one of them on the "|" as well. That
// must not cost the names, because only the names become values. A mark on a name is different and
// drops the list, as the test above shows.
TEST(RuleBasedDocumentReaderTest, ReadsTheExecutorsOfAClauseThatStartsWithItsVerb)
{
    // As recognition read working designs' wills: the clause's "I" left out, its verb doubted, its
    // "I" read as a "|" run into the verb, and a name's apostrophe read as a closing quote.
    const QString heading = QStringLiteral(
        "THIS IS THE LAST WILL AND TESTAMENT of Priya James Lovejoy of 71 Grevillea Close, Chatswood.\n");
    // Expected for the first three clauses, which differ only in how their opening was read.
    const QJsonArray both{QStringLiteral("Barry Patrick Jardine"), QStringLiteral("Dorothy Grace Hazelwood")};
    const struct
    {
        QString clause;
        // The last case expects a list of one. Its name keeps the closing quote U+2019 as it was
        // read, so a reader that changed it to a plain apostrophe would fail here.
        QJsonArray executors;
    } cases[] = {
        {QStringLiteral("2. APPOINT\uFFFD Barry Patrick Jardine and Dorothy Grace Hazelwood to be executors of this my "
                        "will.\n"),
         both},
        {QStringLiteral(
             "2. |APPOINT Barry Patrick Jardine and Dorothy Grace Hazelwood to be executors of this my will.\n"),
         both},
        {QStringLiteral("2. |\uFFFD APPOINT\uFFFD Barry Patrick Jardine and Dorothy Grace Hazelwood to be executors of "
                        "this my will.\n"),
         both},
        {QStringLiteral("2 Executor. I appoint Lorraine William O\u2019Brien as executor and trustee.\n"),
         {QStringLiteral("Lorraine William O\u2019Brien")}},
    };
    RuleBasedDocumentReader reader;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.clause.toStdString());
        // The heading goes before each clause, so the name of the person making the will is always
        // there to be picked up by mistake; none of the expected lists contains it.
        const auto record = readRecord(reader, DocumentKind::will, heading + c.clause);
        ASSERT_TRUE(record.has_value()) << record.error().debugDescription().toStdString();
        // Looks at the executors alone. If that property is missing, the value is undefined and
        // doesn't equal an array, so a clause that was not recognised fails instead of passing
        // unseen.
        EXPECT_EQ(record->json().value(QStringLiteral("executors")), c.executors);
    }
}

// Goes through wording that differs from the usual clause: "sole executrix" for an executor, and
// witnesses introduced by labels that may or may not carry a number. A witness's name ends at the
// first comma, so "Alan Example, Solicitor, 2/40 Miller Street" gives only Alan Example.
TEST(RuleBasedDocumentReaderTest, ReadsAWillsPeopleAndDateInTheWordsWillsUse)
{
    const QString heading =
        QStringLiteral("LAST WILL AND TESTAMENT of Jane Mary Citizen\nI revoke all former wills.\n");
    const struct
    {
        QString text;
        const char *property;
        // Held as a QJsonValue so that one column can carry both a list of names and a date's
        // text.
        QJsonValue value;
    } cases[] = {
        {QStringLiteral("I appoint my sister Alice Mary Example as my sole executrix.\n"), "executors",
         QJsonArray{QStringLiteral("Alice Mary Example")}},
        {QStringLiteral("Witnessed by: Alan Example, Solicitor, 2/40 Miller Street\nSecond witness: Beth Example\n"),
         "witnesses", QJsonArray{QStringLiteral("Alan Example"), QStringLiteral("Beth Example")}},
        {QStringLiteral("Witness 1: Alan Example\nWitness 2: Beth Example\n"), "witnesses",
         QJsonArray{QStringLiteral("Alan Example"), QStringLiteral("Beth Example")}},
        {QStringLiteral("Dated this 3rd day of May 2019\n"), "willDate", QStringLiteral("3rd day of May 2019")},
    };
    RuleBasedDocumentReader reader;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto record = readRecord(reader, DocumentKind::will, heading + c.text);
        ASSERT_TRUE(record.has_value()) << record.error().debugDescription().toStdString();
        // The names in the table are plain characters, so each is turned into a QString before the
        // lookup.
        EXPECT_EQ(record->json().value(QString::fromLatin1(c.property)), c.value);
    }
    // The record keeps the date as the will words it, so that wording has to be understood later.
    // This line checks that the date parser takes "3rd day of May 2019" for 3 May 2019.
    EXPECT_EQ(parseIntakeDate(QStringLiteral("3rd day of May 2019")), QDate(2019, 5, 3));
}

// "Christian or given names" is accepted because it contains the known words "given names". "Class
// expires" must not count as an expiry label, although 12/10/2030 is a well-formed date, so the
// label alone has to rule it out. In the table of issuers' labels above, "Expires on" is accepted
// for the same property.
TEST(RuleBasedDocumentReaderTest, ReadsALabelItsRecordKnowsPrintedInOtherWords)
{
    // As recognition read a working design's licence, whose given names hold the words of a label
    // a licence's reading knows; a word no licence label has beside a label of one word is no label.
    const struct
    {
        QString text;
        QJsonObject record;
    } cases[] = {
        {QStringLiteral(
             "NSW DRIVER LICENCE\nDriver licence number: 79595349\nChristian or given names: Malcolm Anne\n"),
         QJsonObject{{QStringLiteral("givenNames"), QStringLiteral("Malcolm Anne")},
                     {QStringLiteral("licenceNumber"), QStringLiteral("79595349")}}},
        {QStringLiteral("NSW DRIVER LICENCE\nClass expires: 12/10/2030\n"), QJsonObject{}},
    };
    RuleBasedDocumentReader reader;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto record = readRecord(reader, DocumentKind::driverLicence, c.text);
        ASSERT_TRUE(record.has_value()) << record.error().debugDescription().toStdString();
        EXPECT_EQ(record->json(), c.record);
    }
}

// The words after "of" decide whether a label counts. "Surname of deceased" and "Date of birth of
// bearer" fill the same properties as the bare labels, while "Surname of spouse" leaves the record
// empty. The value is LOVEJOY in both surname cases, so it can't be what makes the difference.
TEST(RuleBasedDocumentReaderTest, ReadsALabelEndingInAnAbbreviationsStopOrNamingWhoseDetailItIs)
{
    // As recognition read working designs: a letter's "Reg. No.:", and a licence whose boxes print
    // labels that say the detail is the holder's own.
    const struct
    {
        DocumentKind kind;
        QString text;
        QJsonObject record;
    } cases[] = {
        {DocumentKind::deathCertificate, QStringLiteral("DEATH CERTIFICATE\nReg. No.: 4869597/2023\n"),
         QJsonObject{{QStringLiteral("registrationNumber"), QStringLiteral("4869597/2023")}}},
        {DocumentKind::driverLicence,
         QStringLiteral("NSW DRIVER LICENCE\nSurname of deceased: LOVEJOY\nDate of birth of bearer: 18/09/1983\n"),
         QJsonObject{{QStringLiteral("surname"), QStringLiteral("LOVEJOY")},
                     {QStringLiteral("dateOfBirth"), QStringLiteral("18/09/1983")}}},
        // Whose detail it is must be the holder's: a spouse's is nobody's here.
        {DocumentKind::driverLicence, QStringLiteral("NSW DRIVER LICENCE\nSurname of spouse: LOVEJOY\n"),
         QJsonObject{}},
    };
    RuleBasedDocumentReader reader;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto record = readRecord(reader, c.kind, c.text);
        ASSERT_TRUE(record.has_value()) << record.error().debugDescription().toStdString();
        EXPECT_EQ(record->json(), c.record);
    }
}

// The end of a line can't be used as the end of a gift, because a name may run over it: in the
// first text "Keith Louise" and "Thistlewood" stand on two lines. With the full stop gone as well,
// the reading has to stop at "Dated" or at the next "I APPOINT".
TEST(RuleBasedDocumentReaderTest, AGiftEndsWhereTheDateOrTheNextClauseBegins)
{
    // The gift's full stop read as a comma: neither the date nor a witness is a beneficiary.
    const QStringList texts{
        QStringLiteral("Last Will and Testament of Alice Quinlan\n| give my estate to my daughter Keith Louise\n"
                       "Thistlewood absolutely,\nDated 4 February 2021\nSigned by the testator in the presence of "
                       "Lorraine Quinlan and Trevor Lovejoy who were both present at the same time.\n"),
        QStringLiteral("I GIVE the whole of my estate to my son Malcolm Thistlewood,\nI APPOINT Trevor Jardine as my "
                       "executor.\n"),
    };
    RuleBasedDocumentReader reader;
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const auto record = readRecord(reader, DocumentKind::will, text);
        ASSERT_TRUE(record.has_value()) << record.error().debugDescription().toStdString();
        // A missing property gives an empty array here, so a gift that was not recognised at all
        // shows up below as a count of 0.
        const QJsonArray beneficiaries = record->json().value(QStringLiteral("beneficiaries")).toArray();
        // A second entry would mean that a witness, the date or the executor was taken for someone
        // who receives a gift. Stopping here also keeps at(0) from being called on an empty array.
        ASSERT_EQ(beneficiaries.size(), 1);
        // Checks only how the name ends, because the two texts name different people who share a
        // last name. A name that ran on into "absolutely" or the next line would end in something
        // else, and one cut at the line break would stop at "Louise".
        EXPECT_TRUE(beneficiaries.at(0)
                        .toObject()
                        .value(QStringLiteral("fullName"))
                        .toString()
                        .endsWith(QStringLiteral("Thistlewood")));
    }
}

// Leans on the zone for values no label supplies. The number and the dates have check digits to
// prove them, while the names have none and are taken only when the page prints the same words,
// even if those words are doubted.
TEST(RuleBasedDocumentReaderTest, TakesAPassportsMachineReadableZoneWhenItsLabelsAreNotRead)
{
    // After "P<AUS" comes the surname, then two fillers, then the given names with one filler
    // between them, so "SAMPLE<<MARY<ANNE" gives SAMPLE and MARY ANNE.
    const QString names = QStringLiteral("P<AUSSAMPLE<<MARY<ANNE<<<<<<<<<<<<<<<<<<<<<<\n");
    // Holds the number and its check digit, the country, the birth date 800201 with check digit 1,
    // F, and the expiry date 300112 with check digit 3. The birth date sums to 56 + 14 + 1 = 71
    // and the expiry date to 21 + 7 + 3 + 2 = 33, which end in those digits.
    const QString second = QStringLiteral("PA00000016AUS8002011F3001123<<<<<<<<<<<<<<08\n");
    // The names as the page prints them, each word doubted, so that no label gives them.
    const QString printed = QStringLiteral("SAMPLE\uFFFD\nMARY\uFFFD ANNE\uFFFD\n");
    // What the second line gives by itself when its checks agree. The years have two digits in the
    // zone and four here: a birth year of 80 becomes 1980, and an expiry year of 30 becomes 2030.
    const QJsonObject checked{{QStringLiteral("passportNumber"), QStringLiteral("PA0000001")},
                              {QStringLiteral("dateOfBirth"), QStringLiteral("1980-02-01")},
                              {QStringLiteral("expiryDate"), QStringLiteral("2030-01-12")}};
    // Takes the record by value and returns the enlarged copy, so the shared expected records stay
    // as they are for the next case.
    const auto with = [](QJsonObject record, const QJsonObject &more) {
        for (auto value = more.constBegin(); value != more.constEnd(); ++value)
            record.insert(value.key(), *value);
        return record;
    };
    const QJsonObject bothNames{{QStringLiteral("surname"), QStringLiteral("SAMPLE")},
                                {QStringLiteral("givenNames"), QStringLiteral("MARY ANNE")}};
    const struct
    {
        const char *why;
        // The first case indents the second line by two spaces, which must not stop it from being
        // found. In the last case that line ends after the expiry date's check digit, at 28
        // characters, and the names aren't taken either, though their own line is complete and the
        // page prints them.
        QString text;
        // In the misread case the number is PA0000002 beside the old check digit 6. It sums to 175
        // + 30 + 2 = 207, which calls for a 7. The dates still fit their own digits but are left
        // out as well, because the line as a whole no longer holds together. The names don't
        // depend on it, since the page confirms them.
        QJsonObject record;
    } cases[] = {
        {"names the page prints too", printed + names + QStringLiteral("  ") + second, with(checked, bothNames)},
        {"a number misread: left out, the names still taken",
         printed + names + QStringLiteral("PA00000026AUS8002011F3001123<<<<<<<<<<<<<<08\n"), bothNames},
        // No check digit covers the names: a letter misread there is caught only by the page's own print.
        {"a surname misread in the zone",
         printed + QStringLiteral("P<AUSSAMPIE<<MARY<ANNE<<<<<<<<<<<<<<<<<<<<<<\n") + second,
         with(checked, {{QStringLiteral("givenNames"), QStringLiteral("MARY ANNE")}})},
        {"names the page does not print", names + second, checked},
        {"a zone line cut short is no zone", printed + names + QStringLiteral("PA00000016AUS8002011F3001123\n"),
         QJsonObject{}},
    };
    RuleBasedDocumentReader reader;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const auto record = readRecord(reader, DocumentKind::passport, QStringLiteral("PASSPORT\n") + c.text);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->json(), c.record);
    }
}

// Here the label and the zone each give a surname, and the table fixes what happens when they
// differ: the zone's is taken, the printed one stands, or neither is offered. The given names
// agree in every case, so a change in the record comes from the surname or from the line of
// numbers.
TEST(RuleBasedDocumentReaderTest, TakesThePassportHoldersNameFromAZoneWhoseChecksAgree)
{
    const QString names = QStringLiteral("P<NZLOAKLEY<<BRIDGET<SOPHIA<<<<<<<<<<<<<<<<<\n");
    // The number N11009638 has check digit 3. With N counted as 23, its sum is 161 + 3 + 1 + 9 +
    // 42 + 9 + 8 = 233. One case reads a digit of it as a small "i", and taking that for a 1
    // restores the same sum.
    const QString second = QStringLiteral("N110096383NZL8506128F3102282<<<<<<<<<<<<<<<2\n");
    // Varies the surname alone. The page prints no number or dates, so those can reach a record
    // only through the zone.
    const auto page = [](const QString &surname) {
        return QStringLiteral("Surname %1\nGiven names BRIDGET SOPHIA\n").arg(surname);
    };
    // The record without a surname, expected as it stands where the two readings can't be settled.
    // It still holds the number and the dates, as doubt about a name doesn't touch values that
    // have check digits.
    const QJsonObject checked{{QStringLiteral("givenNames"), QStringLiteral("BRIDGET SOPHIA")},
                              {QStringLiteral("passportNumber"), QStringLiteral("N11009638")},
                              {QStringLiteral("dateOfBirth"), QStringLiteral("1985-06-12")},
                              {QStringLiteral("expiryDate"), QStringLiteral("2031-02-28")}};
    // Adds the surname to a copy, so the record above remains the one without it.
    const auto withSurname = [&checked](const QString &surname) {
        QJsonObject record = checked;
        record.insert(QStringLiteral("surname"), surname);
        return record;
    };
    const struct
    {
        const char *why;
        QString text;
        // How far apart the two names are matters. OAKLEY and OAKIEY differ in one letter, and the
        // printed name stands. OAKLAY and OAKIEY differ in two, and the surname is left out. In
        // the last case the number reads N11009639, whose sum of 234 calls for a 4 where the line
        // has a 3, so the number and the dates go, and OAKLAND stays as printed.
        QJsonObject record;
    } cases[] = {
        {"printed and zone agree", page(QStringLiteral("Oakley")) + names + second,
         withSurname(QStringLiteral("OAKLEY"))},
        // The zone's face is made to be read; the label's "O" lost a stroke.
        {"the printed surname read with a C for its O", page(QStringLiteral("CAKLEY")) + names + second,
         withSurname(QStringLiteral("OAKLEY"))},
        {"the zone's number read with a small i, the surname misread in print",
         page(QStringLiteral("CAKLEY")) + names + QStringLiteral("N1i0096383NZL8506128F3102282<<<<<<<<<<<<<<<2\n"),
         withSurname(QStringLiteral("OAKLEY"))},
        // No check digit covers the names: which of two names that differ otherwise is right, nothing tells.
        {"a printed surname that is another name", page(QStringLiteral("OAKLAND")) + names + second, checked},
        // One letter apart, either may be the misread one: the print stands, as without a zone.
        {"a letter misread in the zone's surname",
         page(QStringLiteral("OAKLEY")) + QStringLiteral("P<NZLOAKIEY<<BRIDGET<SOPHIA<<<<<<<<<<<<<<<<<\n") + second,
         withSurname(QStringLiteral("OAKLEY"))},
        {"a printed surname two letters from the zone's",
         page(QStringLiteral("OAKLAY")) + QStringLiteral("P<NZLOAKIEY<<BRIDGET<SOPHIA<<<<<<<<<<<<<<<<<\n") + second,
         checked},
        // A letter lost from the zone's names line leaves its names unsure: the print stands.
        {"a letter lost from the zone's surname",
         page(QStringLiteral("OAKLEY")) + QStringLiteral("P<NZLOAKLE<<BRIDGET<SOPHIA<<<<<<<<<<<<<<<<<\n") + second,
         withSurname(QStringLiteral("OAKLEY"))},
        // A zone whose checks fail does not overrule the page's print.
        {"the zone's checks failing",
         page(QStringLiteral("OAKLAND")) + names + QStringLiteral("N110096393NZL8506128F3102282<<<<<<<<<<<<<<<2\n"),
         QJsonObject{{QStringLiteral("surname"), QStringLiteral("OAKLAND")},
                     {QStringLiteral("givenNames"), QStringLiteral("BRIDGET SOPHIA")}}},
    };
    RuleBasedDocumentReader reader;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const auto record = readRecord(reader, DocumentKind::passport, QStringLiteral("PASSPORT\n") + c.text);
        ASSERT_TRUE(record.has_value());
        // Compared as JSON text, so that a failure prints both records in full. QJsonObject keeps
        // its keys sorted, so the order in which a property was inserted doesn't affect the text.
        EXPECT_EQ(QJsonDocument(record->json()).toJson().toStdString(), QJsonDocument(c.record).toJson().toStdString());
    }
}

// Each value can end in one of three ways, and a date's form shows which. "1959-11-28" comes from
// a zone that was verified, "28 NOV 1959" from a label left standing because the zone's line
// failed, and no value at all means that the two readings dispute each other.
TEST(RuleBasedDocumentReaderTest, OffersAPassportsNumberAndDatesOnlyWhereTheZoneDoesNotDisputeThem)
{
    const QString names = QStringLiteral("P<AUSNORTHCOTT<<TREVOR<WILLIAM<<<<<<<<<<<<<<\n");
    // All its digits agree. The number PA9473375 sums to 313 and is followed by 3, the birth date
    // 591128 to 84 and is followed by 4, and the expiry date 270527 to 83 and is followed by 3.
    // The last digit, 2, covers these fields together with their check digits: 334 + 104 + 94 =
    // 532.
    const QString good = QStringLiteral("PA94733753AUS5911284M2705273<<<<<<<<<<<<<<02\n");
    // The number and the birth date vary from case to case; the expiry date is fixed, so it serves
    // as the value that is never in dispute between label and zone.
    const auto page = [](const QString &number, const QString &born) {
        return QStringLiteral("Passport No. %1\nDate of birth %2\nDate of expiry 27 MAY 2027\n").arg(number, born);
    };
    const QString printed = page(QStringLiteral("PA9473375"), QStringLiteral("28 NOV 1959"));
    // Builds the record expected when the zone is verified, with its expiry date in the zone's
    // form. Cases that rest on the labels write their records out, because the expiry date there
    // stays "27 MAY 2027".
    const auto record = [](const QString &number, const QString &born) {
        QJsonObject values{{QStringLiteral("expiryDate"), QStringLiteral("2027-05-27")}};
        if (!number.isEmpty())
            values.insert(QStringLiteral("passportNumber"), number);
        if (!born.isEmpty())
            values.insert(QStringLiteral("dateOfBirth"), born);
        return values;
    };
    const QString number = QStringLiteral("PA9473375");
    const QString isoBorn = QStringLiteral("1959-11-28");
    const struct
    {
        // With the zone's number misread as PA9478375, the sum is 318 and doesn't fit the check
        // digit 3. The printed PA9473375 sums to 313 and does fit, so the label is kept. If the
        // label is misread as well, as PA9471375, its sum is 311, neither reading fits, and the
        // number is left out while the printed dates stay.
        const char *why;
        // For the birth date the check digit is 4. The zone's misread 591123 sums to 79 and the
        // label's 29 NOV 1959, as 591129, to 85, so neither is offered. In the line that lost a
        // character, the number's place holds PA9473753 and the place of its check digit holds the
        // "A" of AUS. Such a shift says nothing about the printed number, which stands.
        QString text;
        // PA9473376 followed by 4 fits by itself, as its sum is 314. The last digit finds it out:
        // the fields together now come to 342 + 104 + 94 = 540, which calls for a 0 where the line
        // has a 2. With no labels to fall back on, the record is empty.
        QJsonObject record;
    } cases[] = {
        {"zone and labels agree", printed + names + good, record(number, isoBorn)},
        {"a label misread, the zone verified",
         page(QStringLiteral("PA9478375"), QStringLiteral("23 NOV 1959")) + names + good, record(number, isoBorn)},
        // The zone's checks fail, but they vouch for the printed values.
        {"the zone's number misread, the labels right",
         printed + names + QStringLiteral("PA94783753AUS5911284M2705273<<<<<<<<<<<<<<02\n"),
         QJsonObject{{QStringLiteral("passportNumber"), number},
                     {QStringLiteral("dateOfBirth"), QStringLiteral("28 NOV 1959")},
                     {QStringLiteral("expiryDate"), QStringLiteral("27 MAY 2027")}}},
        {"the zone's number and the label misread otherwise",
         page(QStringLiteral("PA9471375"), QStringLiteral("28 NOV 1959")) + names
             + QStringLiteral("PA94783753AUS5911284M2705273<<<<<<<<<<<<<<02\n"),
         QJsonObject{{QStringLiteral("dateOfBirth"), QStringLiteral("28 NOV 1959")},
                     {QStringLiteral("expiryDate"), QStringLiteral("27 MAY 2027")}}},
        {"the zone's birth date and the label misread otherwise",
         page(number, QStringLiteral("29 NOV 1959")) + names
             + QStringLiteral("PA94733753AUS5911234M2705273<<<<<<<<<<<<<<02\n"),
         QJsonObject{{QStringLiteral("passportNumber"), number},
                     {QStringLiteral("expiryDate"), QStringLiteral("27 MAY 2027")}}},
        // A line that lost a character reads its fields from the wrong places: it disputes nothing.
        {"the zone's number lost a character",
         page(number, QStringLiteral("28 NOV 1959")) + names
             + QStringLiteral("PA9473753AUS5911284M2705273<<<<<<<<<<<<<<02\n"),
         QJsonObject{{QStringLiteral("passportNumber"), number},
                     {QStringLiteral("dateOfBirth"), QStringLiteral("28 NOV 1959")},
                     {QStringLiteral("expiryDate"), QStringLiteral("27 MAY 2027")}}},
        // Without labels: nothing from a line whose composite check fails, though the number's own
        // check digit, misread with it, agrees.
        {"no labels, the number and its check digit misread",
         names + QStringLiteral("PA94733764AUS5911284M2705273<<<<<<<<<<<<<<02\n"), QJsonObject{}},
        {"no labels, the composite misread", names + QStringLiteral("PA94733753AUS5911284M2705273<<<<<<<<<<<<<<07\n"),
         QJsonObject{}},
        // A zone whose names line is not read is no zone; its second line after a number's label
        // is still no printed number.
        {"a number label before the second line of an unread zone",
         QStringLiteral("Passport No.\nPA9473376<4AUS5911284M2705273<<<<<<<<<<<<<<02\n"), QJsonObject{}},
    };
    RuleBasedDocumentReader reader;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const auto read = readRecord(reader, DocumentKind::passport, QStringLiteral("PASSPORT\n") + c.text);
        ASSERT_TRUE(read.has_value());
        QJsonObject numbersAndDates = read->json();
        // The two names are taken out before comparing, as the tests above settle how they are
        // chosen. Removing a key that isn't there does nothing, so this works whether or not the
        // zone supplied them.
        numbersAndDates.remove(QStringLiteral("surname"));
        numbersAndDates.remove(QStringLiteral("givenNames"));
        EXPECT_EQ(numbersAndDates, c.record);
    }
}
