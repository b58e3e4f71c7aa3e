// Share statements, title searches and wills worded as registries, land registries of other states
// and solicitors word them, as recognition writes them out: each kind's reading, and what is never
// read from a neighbouring label.
#include "intake/DocumentKind.h"
#include "intake/DocumentKindCues.h"
#include "intake/IntakeDocumentType.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <gtest/gtest.h>

namespace {

// Runs the patterns of the kind's own document type over the text without classifying it first, so
// a row is read as the kind its test names, whatever its words suggest. A kind with no document
// type gives an empty record.
QJsonObject readAs(DocumentKind kind, const QString &text)
{
    const IntakeDocumentType *type = intakeDocumentType(kind);
    // EXPECT_NE records the failure and carries on, because gtest's ASSERT macros need a function
    // that returns void. Without this check a missing type would go unnoticed in rows that expect
    // nothing, since an empty record satisfies them.
    EXPECT_NE(type, nullptr);
    // The failed expectation above does not stop the function, so the pointer is tested again
    // before it is followed.
    return type ? type->patterns.read(text) : QJsonObject();
}

// Turns a value of whatever JSON type into text for a failure message. Strings, lists of names and
// lists of objects are all compared here, and QJsonValue::toString would give an empty string for
// the lists.
std::string printed(const QJsonValue &value)
{
    // A QJsonDocument holds an array or an object at its top, never a bare value, so the value is
    // wrapped in an array of one. The string EXM is printed as ["EXM"], and a property that is
    // absent as [null].
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

// One property expected from one text. A text that yields several properties is repeated, a row
// for each: "Land: Lot 12 in DP848392" has one row for the lot 12 and another for the plan
// DP848392. Properties that a row does not name are not checked by it.
struct Reading
{
    QString text;
    // The property's key in the record, spelled exactly as the schema's patterns write it. A
    // misspelled key would make a row that expects nothing pass without testing anything, so check
    // the spelling when adding such a row.
    const char *property;
    // A default QJsonValue is null, which is not the same as an empty string or a list holding
    // one: those are values that must have been read. Quantities are strings too, so "1,250" must
    // come back with its comma.
    QJsonValue value; // null: nothing read
};

// Reads each row's text afresh and compares a single property, so no row depends on another or on
// their order. The checks are EXPECT macros, which lets the remaining rows run after a failure and
// shows the whole set of wordings a changed pattern has broken.
void expectReadings(DocumentKind kind, std::initializer_list<Reading> readings)
{
    for (const Reading &reading : readings) {
        // The rows share the same two assertions, so a failure's line number cannot tell them
        // apart. The trace adds the row's text and property to failures raised until the end of
        // this pass of the loop.
        SCOPED_TRACE(reading.text.toStdString() + " " + reading.property);
        // Read after the trace is set, so that a missing document type reported by readAs also
        // shows which row asked for it.
        const QJsonObject record = readAs(kind, reading.text);
        const QString property = QString::fromLatin1(reading.property);
        // Absence is tested with contains because QJsonObject::value gives an undefined value for
        // a missing key, and undefined does not equal null. Sent through EXPECT_EQ, a row that
        // expects nothing would fail just when nothing was read. A property present but blank
        // fails here, as it should.
        if (reading.value.isNull())
            EXPECT_FALSE(record.contains(property)) << record.value(property).toString().toStdString();
        else
            EXPECT_EQ(record.value(property), reading.value) << printed(record.value(property));
    }
}

} // namespace

// Covers five properties of a holding: the holder number, the company, its code, the units and the
// registry. Values are expected as printed, so "1 250" keeps its space and "1,250" its comma, but
// a holder number loses the gap after its letter: "X 0012345678" becomes X0012345678.
TEST(HoldingTitleAndWillWordingTest, ReadsAHoldingStatementsParticularsAsRegistriesWordThem)
{
    // Known labels come first, then fallbacks, then refusals that share words with accepted rows:
    // "Current holding: 1,250" gives units while "Holding number: 1250" gives none, and "Balance
    // carried forward" counts where "Balance brought forward" does not. With two holder numbers,
    // "SRN" picks out the first, but "Shareholder No." does not, so that row expects nothing.
    // Loosen a label only with its refused neighbour in view.
    expectReadings(
        DocumentKind::shareStatement,
        {
            {QStringLiteral("Holder Identification Number (HIN): X0012345678\n"), "srn", QStringLiteral("X0012345678")},
            {QStringLiteral("HIN: X0012345678\n"), "srn", QStringLiteral("X0012345678")},
            {QStringLiteral("SRN/HIN: I0012345678\n"), "srn", QStringLiteral("I0012345678")},
            {QStringLiteral("HIN/SRN: I0012345678\n"), "srn", QStringLiteral("I0012345678")},
            {QStringLiteral("Security Holder Reference No.: I0012345678\n"), "srn", QStringLiteral("I0012345678")},
            {QStringLiteral("Investor reference: I0012345678\n"), "srn", QStringLiteral("I0012345678")},
            {QStringLiteral("Your holder number: I0012345678\n"), "srn", QStringLiteral("I0012345678")},
            {QStringLiteral("Issuer: EXAMPLE MINING LIMITED\n"), "companyName",
             QStringLiteral("EXAMPLE MINING LIMITED")},
            {QStringLiteral("Name of issuer: Example Mining Limited\n"), "companyName",
             QStringLiteral("Example Mining Limited")},
            {QStringLiteral("Security issuer: Example Mining Limited\n"), "companyName",
             QStringLiteral("Example Mining Limited")},
            {QStringLiteral("Listed entity: Example Mining Limited\n"), "companyName",
             QStringLiteral("Example Mining Limited")},
            {QStringLiteral("ASX Code: EXM\n"), "asxCode", QStringLiteral("EXM")},
            {QStringLiteral("ASX listing code: EXM\n"), "asxCode", QStringLiteral("EXM")},
            {QStringLiteral("Exchange code: EXM\n"), "asxCode", QStringLiteral("EXM")},
            {QStringLiteral("ASX ticker symbol: EXM\n"), "asxCode", QStringLiteral("EXM")},
            {QStringLiteral("Closing balance: 1,250\n"), "unitsHeld", QStringLiteral("1,250")},
            {QStringLiteral("Balance held: 1,250\n"), "unitsHeld", QStringLiteral("1,250")},
            {QStringLiteral("Number of securities: 1,250\n"), "unitsHeld", QStringLiteral("1,250")},
            {QStringLiteral("No. of shares: 1,250\n"), "unitsHeld", QStringLiteral("1,250")},
            {QStringLiteral("Current holding: 1,250\n"), "unitsHeld", QStringLiteral("1,250")},
            {QStringLiteral("Total securities held: 1 250\n"), "unitsHeld", QStringLiteral("1 250")},
            {QStringLiteral("Holding balance as at 30 June 2025: 1,250\n"), "unitsHeld", QStringLiteral("1,250")},
            {QStringLiteral("Closing balance at 30/06/2025: 1,250\n"), "unitsHeld", QStringLiteral("1,250")},
            {QStringLiteral("Share registry: Example Registry Services Pty Ltd\n"), "registryName",
             QStringLiteral("Example Registry Services Pty Ltd")},
            {QStringLiteral("Registry services provided by: Example Registry Services Pty Ltd\n"), "registryName",
             QStringLiteral("Example Registry Services Pty Ltd")},
            {QStringLiteral("Your holding: 1,250\n"), "unitsHeld", QStringLiteral("1,250")},
            // A holder number under a label not known, or in a sentence, when it is the only one printed.
            {QStringLiteral("HOLDER IDENTIFICATION NUMBER (HIN) X 0012345678\n"), "srn", QStringLiteral("X0012345678")},
            {QStringLiteral("Shareholder No. I0012345678\n"), "srn", QStringLiteral("I0012345678")},
            {QStringLiteral("Your SRN is I0012345678\n"), "srn", QStringLiteral("I0012345678")},
            {QStringLiteral("SRN I0012345678\nTransferred from I0099999999\n"), "srn", QStringLiteral("I0012345678")},
            {QStringLiteral("Shareholder No. I0012345678\nTransferred from I0099999999\n"), "srn", QJsonValue()},
            {QStringLiteral("Balance carried forward: 1,250\n"), "unitsHeld", QStringLiteral("1,250")},
            {QStringLiteral("Participating holding: 1,250\n"), "unitsHeld", QStringLiteral("1,250")},
            {QStringLiteral("Shares held at record date: 1,250\n"), "unitsHeld", QStringLiteral("1,250")},
            {QStringLiteral("Balance brought forward: 1,000\n"), "unitsHeld", QJsonValue()},
            {QStringLiteral("Dividend per share at record date: 25\n"), "unitsHeld", QJsonValue()},
            {QStringLiteral("Issuer: Example Mining Limited (ASX: EXM)\n"), "asxCode", QStringLiteral("EXM")},
            {QStringLiteral("Company: Example Mining Limited ABN 12 345 678 901\n"), "companyName",
             QStringLiteral("Example Mining Limited")},
            // Neighbouring details are never the holding, the holder number or the company.
            {QStringLiteral("Holding number: 1250\n"), "unitsHeld", QJsonValue()},
            {QStringLiteral("Opening balance: 1,000\n"), "unitsHeld", QJsonValue()},
            {QStringLiteral("Holding value: $12,500.00\n"), "unitsHeld", QJsonValue()},
            {QStringLiteral("Shares transferred: 250\n"), "unitsHeld", QJsonValue()},
            {QStringLiteral("Tax file number: 123456782\n"), "srn", QJsonValue()},
            {QStringLiteral("Company secretary: Alan Example\n"), "companyName", QJsonValue()},
            {QStringLiteral("Registry phone: 1300 000 000\n"), "registryName", QJsonValue()},
        });
}

// With no label such as "Issuer:" to go by, the company is taken from the head of the page on the
// strength of the number or exchange code printed with it. That number may follow on the same line
// or stand on the next, and a heading such as "Statement" may come first. The expected name stops
// before the number, the bracket or the bar.
TEST(HoldingTitleAndWillWordingTest, ReadsTheIssuerFromALetterheadThatPrintsItsNumbersButNeverARegistry)
{
    // Two lines that hold no company and no number, put after each letterhead so that it is not
    // the whole text. Three copies placed before a name push it down to the seventh line, which is
    // how the last row makes a name too low to be a letterhead's.
    const QString body = QStringLiteral("Dear Shareholder,\nYour holding statement is below.\n");
    // The refused rows each differ from an accepted one in a single respect. The registry and the
    // proprietary company do print their numbers, so only the name can rule them out. One name
    // stands on the first line but without a number, and the last has its number but stands on
    // line seven. The accepted names are all on line one or two.
    expectReadings(
        DocumentKind::shareStatement,
        {
            {QStringLiteral("Riverina Grain Holdings Limited\nACN 098 765 432 ASX: RGH\n") + body, "companyName",
             QStringLiteral("Riverina Grain Holdings Limited")},
            {QStringLiteral("KOOKABURRA MINING LIMITED ABN 61 123 456 789\n") + body, "companyName",
             QStringLiteral("KOOKABURRA MINING LIMITED")},
            {QStringLiteral("CHESS HOLDING STATEMENT\nCoral Coast Pharmaceuticals Ltd ABN 41 118 223 664\n") + body,
             "companyName", QStringLiteral("Coral Coast Pharmaceuticals Ltd")},
            {QStringLiteral("Example Gold NL (ASX: EXG)\n") + body, "companyName", QStringLiteral("Example Gold NL")},
            {QStringLiteral("Statement\nBank of Example Limited | ABN 11 222 333 444\n") + body, "companyName",
             QStringLiteral("Bank of Example Limited")},
            // A registry's letterhead, or a proprietary company's, names no listed issuer.
            {QStringLiteral("Link Market Services Limited\nABN 54 083 214 537\n") + body, "companyName", QJsonValue()},
            {QStringLiteral("Computershare Investor Services Pty Limited ABN 48 078 279 277\n") + body, "companyName",
             QJsonValue()},
            {QStringLiteral("Example Holdings Pty Ltd ABN 12 345 678 901\n") + body, "companyName", QJsonValue()},
            // A name without its numbers, or far below the letterhead, is no letterhead's.
            {QStringLiteral("Wirraway Resources Limited\n") + body, "companyName", QJsonValue()},
            {body + body + body + QStringLiteral("Wirraway Resources Limited ABN 22 612 004 871\n"), "companyName",
             QJsonValue()},
        });
}

// Covers the folio identifier, the lot, the plan and the parts of the address. A value that may be
// incomplete is dropped, not shortened: "12/84839 2" gives nothing, since 12/84839 would be a
// different folio. What follows the space decides, so "12/848392 Edition 3" and "12/848392
// 03/07/2025" both still give 12/848392.
TEST(HoldingTitleAndWillWordingTest, ReadsATitleSearchsLandAsOtherRegistriesWordIt)
{
    // A plan keeps the wording it was printed with, so DP848392, "DP 848392" and "Deposited Plan
    // 848392" are three different expected values, and "Deposited Plan: 848392" is put back
    // together from its label and number. An address on one line is split, "12 Example Street,
    // Chatswood NSW 2067" giving street, suburb and postcode 2067. Set out in columns, its parts
    // are judged one by one: a street with no number, a state spelled out and a five-figure
    // postcode each give nothing.
    expectReadings(
        DocumentKind::titleSearch,
        {
            {QStringLiteral("FOLIO: 12/848392\n"), "folioIdentifier", QStringLiteral("12/848392")},
            {QStringLiteral("Title identifier: 12/848392\n"), "folioIdentifier", QStringLiteral("12/848392")},
            // Its last figure read apart: not all of it; a word or a date after it is no part of it.
            {QStringLiteral("Folio identifier: 12/84839 2\n"), "folioIdentifier", QJsonValue()},
            {QStringLiteral("Folio identifier: 12/848392 Edition 3\n"), "folioIdentifier", QStringLiteral("12/848392")},
            {QStringLiteral("Folio identifier: 12/848392 03/07/2025\n"), "folioIdentifier",
             QStringLiteral("12/848392")},
            {QStringLiteral("Reference of title: 12/848392\n"), "folioIdentifier", QStringLiteral("12/848392")},
            {QStringLiteral("Lot number: 12\n"), "lot", QStringLiteral("12")},
            {QStringLiteral("Lot No.: 12\n"), "lot", QStringLiteral("12")},
            {QStringLiteral("Plan number: DP848392\n"), "plan", QStringLiteral("DP848392")},
            {QStringLiteral("Plan No.: DP848392\n"), "plan", QStringLiteral("DP848392")},
            {QStringLiteral("Land: Lot 12 in DP848392\n"), "lot", QStringLiteral("12")},
            {QStringLiteral("Land: Lot 12 in DP848392\n"), "plan", QStringLiteral("DP848392")},
            {QStringLiteral("Lot 12 on Deposited Plan 848392\n"), "lot", QStringLiteral("12")},
            {QStringLiteral("Lot 12 on Deposited Plan 848392\n"), "plan", QStringLiteral("Deposited Plan 848392")},
            {QStringLiteral("Parcel: Lot 12 DP 848392\n"), "lot", QStringLiteral("12")},
            {QStringLiteral("Parcel: Lot 12 DP 848392\n"), "plan", QStringLiteral("DP 848392")},
            {QStringLiteral("Lot/Plan: 12/DP848392\n"), "lot", QStringLiteral("12")},
            {QStringLiteral("Lot/Plan: 12/DP848392\n"), "plan", QStringLiteral("DP848392")},
            {QStringLiteral("Address of the property: 12 Example Street, Chatswood NSW 2067\n"), "suburb",
             QStringLiteral("Chatswood")},
            {QStringLiteral("Street address of the land: 12 Example Street, Chatswood NSW 2067\n"), "streetAddress",
             QStringLiteral("12 Example Street")},
            {QStringLiteral("Property: 12 Example Street, Chatswood NSW 2067\n"), "postcode", QStringLiteral("2067")},
            {QStringLiteral("Deposited Plan: 848392\n"), "plan", QStringLiteral("Deposited Plan 848392")},
            {QStringLiteral("Folio ref. 12/848392\n"), "folioIdentifier", QStringLiteral("12/848392")},
            // An address printed a part to a column, each part of its own kind.
            {QStringLiteral("Street: 13 Jacaranda Crescent\nSuburb: HORNSBY\nState: NSW\nPost code: 2077\n"), "suburb",
             QStringLiteral("HORNSBY")},
            {QStringLiteral("Street: 13 Jacaranda Crescent\nSuburb: HORNSBY\nState: NSW\nPost code: 2077\n"),
             "streetAddress", QStringLiteral("13 Jacaranda Crescent")},
            {QStringLiteral("Suburb/town: HORNSBY\nPostcode: 2077\n"), "postcode", QStringLiteral("2077")},
            {QStringLiteral("Street: see plan\nState: New South Wales\nPostcode: 20770\n"), "streetAddress",
             QJsonValue()},
            {QStringLiteral("Street: see plan\nState: New South Wales\nPostcode: 20770\n"), "state", QJsonValue()},
            {QStringLiteral("Street: see plan\nState: New South Wales\nPostcode: 20770\n"), "postcode", QJsonValue()},
            {QStringLiteral("SEARCH OF FOLIO 1/SP12345\n"), "folioIdentifier", QStringLiteral("1/SP12345")},
            {QStringLiteral("TITLE SEARCH FOLIO IDENTIFIER 12/3/758123\n"), "folioIdentifier",
             QStringLiteral("12/3/758123")},
            // An owner's address, a council's and a search's own number are not the land's.
            {QStringLiteral("Address of proprietor: 3 Other Road, Ryde NSW 2112\n"), "suburb", QJsonValue()},
            {QStringLiteral("Search reference: 12/848392\n"), "folioIdentifier", QJsonValue()},
            {QStringLiteral("Prior folio: see vol 1234 fol 56\n"), "folioIdentifier", QJsonValue()},
            {QStringLiteral("Edition number: 4\n"), "lot", QJsonValue()},
            {QStringLiteral("Plan of subdivision: see diagram\n"), "plan", QJsonValue()},
        });
}

// When a table is read by columns, "Closing balance" ends up far from its figure, and the figure
// next to the heading "Holding balance:" is the opening one. A plain reading of label and value
// would return 4,000 here. The holding wanted is the last figure of the balance column, 2,612.
TEST(HoldingTitleAndWillWordingTest, ReadsTheHoldingATransactionTableClosesWithNeverItsOpeningOrAMovement)
{
    // The table read column by column: the balances under their heading, the closing line's last.
    const QString table = QStringLiteral(
        "Date\nTransaction\nQuantity on: Quantity off\nHolding balance: 4,000\n4,112\n2,612\n2,612\n"
        "01/01/2025\nOpening balance: Dividend reinvestment plan\nOff-market transfer\nClosing balance\n");
    // The second row can be worked through: 10,000 less 2,250 is 7,750, plus 500 is 8,250, and the
    // closing line repeats 8,250. In both accepted tables the last two balances are equal. In the
    // refused one they are 4,112 and 2,612, so nothing shows that the last figure belongs to the
    // closing line. The letterhead rows then need the company's number on the next line, and
    // refuse a registry even when it has one.
    expectReadings(
        DocumentKind::shareStatement,
        {
            {table, "unitsHeld", QStringLiteral("2,612")},
            {QStringLiteral("Quantity: 2,250\n500\nHolding: 10,000\n7,750\n8,250\n8,250\nClosing balance\n"),
             "unitsHeld", QStringLiteral("8,250")},
            // A column that does not end on its closing line: its order cannot be told.
            {QStringLiteral("Holding balance: 4,000\n4,112\n2,612\nClosing balance\n"), "unitsHeld", QJsonValue()},
            // Nor where no closing line is printed.
            {QStringLiteral("Holding balance: 4,000\n4,112\n2,612\n2,612\n"), "unitsHeld", QJsonValue()},
            // The issuer with another cell of the letterhead beside it, its numbers on the next line.
            {QStringLiteral("COASTAL TIMBER PRODUCTS LIMITED ISSUER SPONSORED\nABN 70 004 551 920 HOLDING STATEMENT\n"),
             "companyName", QStringLiteral("COASTAL TIMBER PRODUCTS LIMITED")},
            {QStringLiteral("Example Registry Services Limited Level 4\nABN 70 004 551 920\n"), "companyName",
             QJsonValue()},
            {QStringLiteral("COASTAL TIMBER PRODUCTS LIMITED ISSUER SPONSORED\nHOLDING STATEMENT\n"), "companyName",
             QJsonValue()},
        });
}

// Covers registers that identify land by volume and folio, which are joined with a slash: "Vol.
// 5432 Fol. 123" becomes 5432/123. A title also prints the older title it was made from in the
// same form, so the words before a pair matter as much as its shape.
TEST(HoldingTitleAndWillWordingTest, ReadsTheTitleAndLandOfOtherStatesRegistersNeverATitleItCameFrom)
{
    // Holds a wrong candidate beside the right ones. The search's own title is 11234/567, while
    // 10988/201 stands under "PARENT TITLE", and the instrument PS512345K carries the same figures
    // as the plan. The plan also ends in a letter followed by a full stop, and only the letter
    // belongs to it.
    const QString victorian = QStringLiteral("REGISTER SEARCH STATEMENT (Title Search) VOLUME 11234 FOLIO 567\n"
                                             "Land description\nLot 3 on Plan of Subdivision 512345K.\n"
                                             "PARENT TITLE Volume 10988 Folio 201\n"
                                             "Created by instrument PS512345K 02/05/2011\n");
    // Two different titles cancel each other, so folios 567 and 568 of one volume give nothing,
    // not the first. The character U+FFFD stands where recognition was in doubt: it is dropped
    // from a word, as in "STRATA PLAN 45123", but inside a number it makes the plan unreadable.
    // Shares such as 1/4 and 3/4 look like a folio identifier of two numbers and must not be taken
    // for one.
    expectReadings(
        DocumentKind::titleSearch,
        {
            {victorian, "volumeFolio", QStringLiteral("11234/567")},
            {victorian, "lot", QStringLiteral("3")},
            {victorian, "plan", QStringLiteral("Plan of Subdivision 512345K")},
            {QStringLiteral("Certificate of Title Vol. 5432 Fol. 123\n"), "volumeFolio", QStringLiteral("5432/123")},
            // Only the title it came from, or two that differ: none is the search's.
            {QStringLiteral("Previous title: Volume 10988 Folio 201\n"), "volumeFolio", QJsonValue()},
            {QStringLiteral("VOLUME 11234 FOLIO 567\nVOLUME 11234 FOLIO 568\n"), "volumeFolio", QJsonValue()},
            {QStringLiteral("Lot 12 on Survey Plan 123456\n"), "plan", QStringLiteral("Survey Plan 123456")},
            {QStringLiteral("Lot 4 on Registered Plan 88012\n"), "lot", QStringLiteral("4")},
            // A word of the description read in doubt; a figure so read is no plan's.
            {QStringLiteral("LOT 14 IN STRATA\uFFFD PLAN 45123\n"), "plan", QStringLiteral("STRATA PLAN 45123")},
            {QStringLiteral("LOT 14 IN STRATA PLAN 4512\uFFFD3\n"), "plan", QJsonValue()},
            // A certificate's identifier in its box, the caption over it.
            {QStringLiteral("IDENTIFIER\n5/1045822\nEDITION\n3\n"), "folioIdentifier", QStringLiteral("5/1045822")},
            // Owners' shares in common are no folio.
            {QStringLiteral("AS TENANTS IN COMMON IN SHARES:\n1/4 ANNE SAMPLE\n3/4 JOHN SAMPLE\n"), "folioIdentifier",
             QJsonValue()},
        });
}

// Covers appointments, dates and witnesses in everyday wording. The order of office and name
// varies: the executor may be named before "to be the executor", after a heading "Executor", or
// before "as my executors". A date stays in the words of the will, without "this" or the full
// stop, so "3rd day of May 2019" is not turned into "3 May 2019".
TEST(HoldingTitleAndWillWordingTest, ReadsAPlainLanguageWillsAppointmentsAndAttestation)
{
    // Executors are a list even when there is one, so the expected value is an array of one name
    // and not a plain string. The words "my wife" before the name and the address after it are no
    // part of it.
    const QJsonArray mary{QStringLiteral("Mary Jane Example")};
    // Arrays compare element by element, so this also fixes the order: executors are listed as the
    // will names them.
    const QJsonArray both{QStringLiteral("Mary Jane Example"), QStringLiteral("Peter Sample")};
    expectReadings(
        DocumentKind::will,
        {
            {QStringLiteral("I appoint my wife Mary Jane Example to be the executor of this will.\n"), "executors",
             mary},
            {QStringLiteral("Executor\nI appoint Mary Jane Example of 1 Example Street, Chatswood.\n"), "executors",
             mary},
            {QStringLiteral("I appoint Mary Jane Example and Peter Sample jointly as my executors.\n"), "executors",
             both},
            {QStringLiteral("Dated this 3rd day of May 2019\n"), "willDate", QStringLiteral("3rd day of May 2019")},
            {QStringLiteral("Date of this will: 3 May 2019\n"), "willDate", QStringLiteral("3 May 2019")},
            {QStringLiteral("Dated: 5 September 2017\n"), "willDate", QStringLiteral("5 September 2017")},
            {QStringLiteral("This will was signed on 3 May 2019.\n"), "willDate", QStringLiteral("3 May 2019")},
            {QStringLiteral("Witness 1 signature\nWitness 1 name: Alan Example\nWitness 2 signature\n"
                            "Witness 2 name: Beth Sample\n"),
             "witnesses", QJsonArray{QStringLiteral("Alan Example"), QStringLiteral("Beth Sample")}},
            {QStringLiteral("First witness\nPrint name: Alan Example\nAddress: 2 Example Road, Ryde\nSecond witness\n"
                            "Print name: Beth Sample\n"),
             "witnesses", QJsonArray{QStringLiteral("Alan Example"), QStringLiteral("Beth Sample")}},
            // A witness's heading read where a name stands names no one: its place is kept, left blank.
            {QStringLiteral("Witness name Witness name\nAlan Example Beth Sample\n"), "witnesses",
             QJsonArray{QString()}},
            // A guardian and a substitute are no executors.
            {QStringLiteral("I appoint Peter Sample as guardian of my children.\n"), "executors", QJsonValue()},
            {QStringLiteral("If my wife dies before me, I appoint Peter Sample as my executor.\n"), "executors",
             QJsonValue()},
        });
}

// Tests the step that chooses the kind, apart from the reading of any property. Many of the texts
// leave out a cue one might count on, such as "last will and testament", the name of a holding
// scheme or a folio identifier, so the choice has to rest on the other words together.
TEST(HoldingTitleAndWillWordingTest, ClassifiesPlainLanguageWillsAndOtherStatesSearches)
{
    // Each case is a whole short document, because a kind is judged from its text as a whole and
    // not from one line as in the reading tests. The expected kinds are wills, title searches and
    // share statements, and a dividend statement counts as a share statement.
    const struct
    {
        // Used only to name the case in a failure message; it is not passed to the classifier.
        const char *what;
        QString text;
        // The kind expected for the text. Cases of the three kinds are mixed in no fixed order,
        // and each stands alone, so a new one can be added anywhere.
        DocumentKind kind;
    } cases[] = {
        {"a will in plain language",
         QStringLiteral("WILL\nThis will is made by me, Mary Jane Example of 1 Example Street, Chatswood.\n"
                        "1. I cancel all my earlier wills.\n2. I appoint my son Peter Sample to be my executor.\n"
                        "3. I give everything I own to my son Peter Sample.\nSigned by the will-maker\n"
                        "Witness signature\n"),
         DocumentKind::will},
        {"a will headed by its maker's name",
         QStringLiteral("Will of Mary Jane Example\nAppointment of executor\nI appoint Peter Sample to be my "
                        "executor.\nGifts\nI give my whole estate to Peter Sample.\nSigned by me as my will\n"
                        "Signed by us as witnesses in the presence of the will-maker and of each other\n"),
         DocumentKind::will},
        {"another state's register search",
         QStringLiteral("Register Search Statement\nVolume 12345 Folio 678\nLand description\nLot 1 on Plan of "
                        "Subdivision 123456A\nRegistered proprietor\nMARY JANE EXAMPLE\nEncumbrances, caveats and "
                        "notices\n"),
         DocumentKind::titleSearch},
        {"a plain-language will that names its maker",
         QStringLiteral("My Will\nI, Mary Jane Example, of Chatswood, make this my will and cancel any earlier one.\n"
                        "My executor\nI appoint my son Peter Sample as my executor.\nWho gets my estate\nI give "
                        "everything to my son Peter Sample.\nSigned by me\nWe were both present when the will-maker "
                        "signed.\nWitness 1 Witness 2\n"),
         DocumentKind::will},
        {"a plain-language will that nominates its executors",
         QStringLiteral("Will of Mary Jane Example\nI, Mary Jane Example, of 1 Example Street, Dubbo, make this will. "
                        "I cancel all my earlier wills.\nExecutors\n1. I nominate my daughter Ann Example to be the "
                        "executor and trustee of my will.\n"),
         DocumentKind::will},
        {"a will set in capitals",
         QStringLiteral("THIS WILL dated 3 May 2019 is made by me MARY JANE EXAMPLE\n1. I REVOKE ALL PREVIOUS "
                        "TESTAMENTARY DISPOSITIONS.\n2. I APPOINT PETER SAMPLE TO BE MY EXECUTOR AND TRUSTEE.\n"
                        "SIGNED by the testatrix as her last will in our presence\n"),
         DocumentKind::will},
        {"a shareholding statement that prints no scheme's name",
         QStringLiteral("Example Registry Pty Ltd\nShareholding Statement\nExample Mining Limited\nHolder number: "
                        "I0012345678\nClass: Ordinary\nBalance held: 1,250\n"),
         DocumentKind::shareStatement},
        {"a statement of a holding in a listed trust",
         QStringLiteral("Unitholder Statement\nExample Property Trust\nInvestor number I0012345678\nASX code: "
                        "EXP\nUnits held at 30 June 2025: 1,250\n"),
         DocumentKind::shareStatement},
        {"a title search in another state's words",
         QStringLiteral("Current Title Search\nTitle Reference 50123456\nLot 3 on Survey Plan 123456\n"
                        "Registered Owners\nMARY JANE EXAMPLE\nEasements, Encumbrances and Interests\n"),
         DocumentKind::titleSearch},
        {"a search of a strata lot",
         QStringLiteral("Title Search\nIdentifier: 5/SP12345\nLot 5 in Strata Plan 12345\nFirst schedule\nMARY JANE "
                        "EXAMPLE\n"),
         DocumentKind::titleSearch},
        {"a broker-sponsored holding read without its scheme's name",
         QStringLiteral("Example Mining Limited\nRegistered holder\nMARY JANE EXAMPLE\nSponsoring participant: Example "
                        "Broking\nSecurity description: FPO\nBalance 1,250\n"),
         DocumentKind::shareStatement},
        {"a search that describes the land by lot on plan",
         QStringLiteral("Search result\nLot 3 on SP123456\nRegistered owner: MARY JANE EXAMPLE\nEstate in fee "
                        "simple\nEasements: none\n"),
         DocumentKind::titleSearch},
        {"a title register extract",
         QStringLiteral("Land Title Register Extract\nLot 1 on Plan of Subdivision 123456A\nCaveat lodged\n"),
         DocumentKind::titleSearch},
        {"a traditional will",
         QStringLiteral("THIS IS THE LAST WILL AND TESTAMENT of me MARY JANE EXAMPLE of 1 Example Street Chatswood.\n"
                        "1. I HEREBY REVOKE all former Wills heretofore made by me.\n2. I APPOINT my son PETER SAMPLE "
                        "to be the sole Executor and Trustee of this my Will.\nIN WITNESS WHEREOF I have hereunto set "
                        "my hand this 3rd day of March 2019.\nSIGNED by the said testatrix as and for her last Will\n"),
         DocumentKind::will},
        {"a register search statement with volume and folio",
         QStringLiteral("REGISTER SEARCH STATEMENT (Title Search)\nVOLUME 09876 FOLIO 543\nLAND DESCRIPTION\nLot 2 on "
                        "Plan of Subdivision 012345.\nREGISTERED PROPRIETOR\nEstate Fee Simple\nJoint Proprietors\n"
                        "MARY JANE EXAMPLE\nENCUMBRANCES, CAVEATS AND NOTICES\n"),
         DocumentKind::titleSearch},
        {"a record of certificate of title",
         QStringLiteral("RECORD OF CERTIFICATE OF TITLE\nVOLUME 1234 FOLIO 567\nLAND DESCRIPTION: LOT 12 ON DEPOSITED "
                        "PLAN 34567\nREGISTERED PROPRIETOR: MARY JANE EXAMPLE AND PETER SAMPLE AS JOINT TENANTS\n"),
         DocumentKind::titleSearch},
        {"a dividend statement",
         QStringLiteral("Dividend Statement\nExample Mining Limited\nSRN I0012345678\nRecord date 1 March 2019\n"
                        "Number of shares 1,250\nDividend rate per share 25 cents\nNet payment $312.50\n"),
         DocumentKind::shareStatement},
        {"an issuer sponsored statement",
         QStringLiteral("Issuer Sponsored Holding Statement\nSecurity class: Fully paid ordinary shares\n"
                        "SRN: I0012345678\nClosing balance 1,250\n"),
         DocumentKind::shareStatement},
    };
    // Calls the classifier directly and not through readAs, which takes the kind as given and so
    // could not show a wrong choice.
    for (const auto &c : cases) {
        // All cases fail on the same line, so the trace says which of them did. The full text is
        // left out, as it would swamp the message.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DocumentKindCues::classify(c.text), c.kind);
    }
}

// Covers wills whose appointments run over several lines, as sub-clauses, bullets, numbered items
// or across a page's end. A list is read whole or not at all: one item in doubt, or one that names
// no one, such as "my wife; and", leaves the property absent even though another item is clear.
TEST(HoldingTitleAndWillWordingTest, ReadsWillsSetOutInListsSubClausesAndPagesWithoutTakingASubstituteOrTheWillMaker)
{
    // Shared by five rows that set the same two people out in different ways, so a difference
    // between those rows can only come from the layout. Names keep the capitals of the text.
    const QJsonArray listed{QStringLiteral("MARY JANE EXAMPLE"), QStringLiteral("PETER SAMPLE")};
    // A whole will with marks of poor recognition: a stray bar after "(i)", an address broken over
    // two lines, and a gift whose "I" is lost, leaving "give" with a doubt mark. Sub-clause (b)
    // appoints a substitute inside the same clause as the real executors. The will-maker's address
    // stands just above the first witness, and each witness's occupation follows the name on its
    // line.
    const QString subClauses = QStringLiteral(
        "2. EXECUTORS AND TRUSTEES\n"
        "(a) I appoint the following persons to be the executors and trustees of this will:\n"
        "(i) | my wife MARY JANE EXAMPLE; and\n"
        "(ii) my accountant PETER SAMPLE of 14 Example Street,\nNewcastle NSW 2300.\n"
        "(b) If either of them is unable or unwilling to act, I appoint my brother ALAN EXAMPLE to be an executor "
        "in that person's place.\n"
        "3. GIFTS\n(a) give\uFFFD my stamp collection to my nephew OSCAR EXAMPLE.\n"
        "(b) I give the residue of my estate to my wife MARY JANE EXAMPLE absolutely.\n"
        "IN WITNESS WHEREOF I have signed this will this fourteenth day of August 2019.\n"
        "SIGNED by the testator JOHN PAUL EXAMPLE as his last will in our presence.\nTestator\n"
        "Address: 22 Example Street, Hamilton NSW 2303\nRuth Sample Occupation: Solicitor\nWitness\n"
        "Address: 5/9 Example Street, Islington NSW 2296\nKieran Example Occupation: Law clerk\nWitness\n");
    // A beneficiary is an object of name, share and relationship, the last given as a fixed word:
    // "my nephew" becomes nieceOrNephew and "my wife" becomes spouse. The music body has no
    // relationship, so its object must not contain that key at all. Where the will-maker's name
    // stands over the caption "Witness", the expected list keeps a blank in first place and the
    // real witness second. A name split by a line end is joined with a space.
    expectReadings(
        DocumentKind::will,
        {
            // Sub-clauses: the list's two people, never the substitute; a gift whose "I" was lost.
            {subClauses, "executors", listed},
            {subClauses, "willDate", QStringLiteral("fourteenth day of August 2019")},
            {subClauses, "witnesses", QJsonArray{QStringLiteral("Ruth Sample"), QStringLiteral("Kieran Example")}},
            {subClauses, "beneficiaries",
             QJsonArray{QJsonObject{{QStringLiteral("fullName"), QStringLiteral("OSCAR EXAMPLE")},
                                    {QStringLiteral("share"), QStringLiteral("my stamp collection")},
                                    {QStringLiteral("relationship"), QStringLiteral("nieceOrNephew")}},
                        QJsonObject{{QStringLiteral("fullName"), QStringLiteral("MARY JANE EXAMPLE")},
                                    {QStringLiteral("share"), QStringLiteral("the residue of my estate")},
                                    {QStringLiteral("relationship"), QStringLiteral("spouse")}}}},
            // Bullets, one misread, and the office before the list.
            {QStringLiteral("2. | appoint as my executors:\nMARY JANE EXAMPLE of 7 Example Close, Orange NSW 2800; "
                            "and\ne\uFFFD PETER SAMPLE of 19 Example Street, Orange NSW 2800, solicitor.\n"
                            "3. If any executor named above is unable or unwilling to act, I appoint ALAN EXAMPLE as "
                            "substitute executor.\n"),
             "executors", listed},
            {QStringLiteral("I appoint the persons named below as my executors\n1. MARY JANE EXAMPLE of 3 Example "
                            "Road, Ryde;\n2. PETER SAMPLE, accountant.\nI give my estate to my wife.\n"),
             "executors", listed},
            {QStringLiteral("I appoint each of the following as executor and trustee of this will:\n- my daughter MARY "
                            "JANE EXAMPLE of 4 Example Way, Dubbo;\n- my son-in-law PETER SAMPLE of the same address."
                            "\n"),
             "executors", listed},
            // The office before names that run on to the next line.
            {QStringLiteral("I appoint as my executors\nMARY JANE EXAMPLE and PETER SAMPLE jointly.\n"), "executors",
             listed},
            // A list whose next item was not read is not offered in part.
            {QStringLiteral("I appoint each of the following as executor and trustee of this will:\n- my daughter MARY "
                            "JANE EXAMPLE of 4 Example Way, Dubbo,\n- my\uFFFD s0n-in-law PETER SAMPLE.\n"),
             "executors", QJsonValue()},
            // A list appointed on a condition is of substitutes.
            {QStringLiteral("If my wife does not survive me, I appoint as my executors:\n(a) MARY JANE EXAMPLE;\n"
                            "(b) PETER SAMPLE.\n"),
             "executors", QJsonValue()},
            // An item that names no one leaves the list unsure.
            {QStringLiteral("I appoint as my executors:\n(a) my wife; and\n(b) PETER SAMPLE.\n"), "executors",
             QJsonValue()},
            // The appointment over a page's end, the page's number and initials' captions between.
            {QStringLiteral("10. I APPOINT my son\nWill-maker | Witness\nPage | of 3\n\nTHOMAS EXAMPLE of 8 Example "
                            "Street, Port Macquarie and my daughter CLAIRE\nLOUISE EXAMPLE to be the executors of this "
                            "my will.\n"),
             "executors", QJsonArray{QStringLiteral("THOMAS EXAMPLE"), QStringLiteral("CLAIRE LOUISE EXAMPLE")}},
            // A body whose name holds "of" keeps it whole.
            {QStringLiteral("4. I give my piano to the Example Conservatorium of Music Incorporated for its general "
                            "purposes.\n"),
             "beneficiaries",
             QJsonArray{QJsonObject{
                 {QStringLiteral("fullName"), QStringLiteral("Example Conservatorium of Music Incorporated")},
                 {QStringLiteral("share"), QStringLiteral("my piano")}}}},
            // The will-maker, named only where the will is signed, is no witness; "the will-maker" after
            // "in the presence of" names no witness; a signing line's caption is no witness.
            {QStringLiteral("SIGNED by the testator JOHN PAUL EXAMPLE as his last will.\nJOHN PAUL EXAMPLE\nWitness\n"
                            "Ruth Sample\nWitness\n"),
             "witnesses", QJsonArray{QString(), QStringLiteral("Ruth Sample")}},
            // A witness's address beside their name over the caption; the caption is no label of the
            // next witness's name.
            {QStringLiteral(
                 "SIGNED by the abovenamed testatrix MARY JANE EXAMPLE on the twenty-first day of June 2023.\n"
                 "Ruth Sample 9 Example Street, Dubbo NSW 2830\nWitness\n"
                 "Kieran Example Unit 4 Example Road, Dubbo NSW 2830\nWitness\n"),
             "witnesses", QJsonArray{QStringLiteral("Ruth Sample"), QStringLiteral("Kieran Example")}},
            {QStringLiteral("Signed by the will-maker in the presence of the will-maker and of each other.\n"
                            "Witness signature Witness signature\nName: Ruth Sample Name: Kieran Example\n"),
             "witnesses", QJsonArray{QStringLiteral("Ruth Sample"), QStringLiteral("Kieran Example")}},
        });
}

// Covers a different verb of appointment, a company as executor, and witnesses listed in a table
// with no caption "Witness" at each name. What is common to them is that the surrounding sentence,
// not the name itself, shows what part the person plays.
TEST(HoldingTitleAndWillWordingTest, ReadsExecutorsConstitutedOrACompanyAndWitnessesSetOutInATable)
{
    // Both clauses appoint with "constitute" and both name an executor and trustee, so the verb
    // cannot tell the substitute from the first two. Only the condition, "If either of them shall
    // die in my lifetime", does. The line also breaks between "to be the" and "executors", so the
    // office must be found across a line end.
    const QString constituted = QStringLiteral(
        "1. I NOMINATE AND CONSTITUTE my son LUCA EXAMPLE and my daughter SOFIA GRACE SAMPLE to be the\n"
        "executors and trustees of this my will.\n"
        "2. If either of them shall die in my lifetime or refuse or be unable to act, I constitute my friend ALMA "
        "RUTH SAMPLE executor and trustee in place of that person.\n");
    // A table of witnesses, a row each, written by the page's layout one particular to a line.
    const QString table = QStringLiteral(
        "SIGNED by the testatrix in the presence of us who have subscribed our names as witnesses.\nTestatrix\n"
        "Full name: Damien Paul Example\nAddress: 12 Example Street\nCoffs Harbour NSW 2450\nOccupation: Solicitor\n"
        "Full name: Mei Ling Sample\nAddress: 7 Example Street\nCoffs Harbour NSW 2450\n"
        "Occupation: Legal secretary\n");
    // A company's name ends before its registered number, whether the number follows bare after
    // "ABN" or in brackets after "ACN". The last row repeats the table's "Full name:" lines under
    // the heading "Executors" and expects no witnesses: in the accepted text it is the sentence
    // ending "as witnesses" above the rows that gives those lines their meaning.
    expectReadings(
        DocumentKind::will,
        {
            // "Constitute" appoints as "appoint" does; the substitute it constitutes is none.
            {constituted, "executors",
             QJsonArray{QStringLiteral("LUCA EXAMPLE"), QStringLiteral("SOFIA GRACE SAMPLE")}},
            {QStringLiteral("I appoint and constitute MARY JANE EXAMPLE as executrix of this will.\n"), "executors",
             QJsonArray{QStringLiteral("MARY JANE EXAMPLE")}},
            // A trustee company appointed, its registered number printed after its name; the firm
            // appointed in its place is a substitute.
            {QStringLiteral("2 Executor and trustee\nI appoint Example Trustees Limited ABN 31 004 117 290 to be the "
                            "executor and trustee of this will.\nIf Example Trustees Limited is unable or unwilling "
                            "to act, I appoint the firm of solicitors practising as Sample & Co Lawyers to be my "
                            "executor.\n"),
             "executors", QJsonArray{QStringLiteral("Example Trustees Limited")}},
            {QStringLiteral("I nominate Example Trustee Company Limited (ACN 004 117 290) as my executor.\n"),
             "executors", QJsonArray{QStringLiteral("Example Trustee Company Limited")}},
            // Every row of the table is a witness, in its order.
            {table, "witnesses", QJsonArray{QStringLiteral("Damien Paul Example"), QStringLiteral("Mei Ling Sample")}},
            // A name line under other particulars, with no witness's name or heading above, is no witness.
            {QStringLiteral("Executors\nFull name: Damien Paul Example\nAddress: 12 Example Street\n"
                            "Full name: Mei Ling Sample\n"),
             "witnesses", QJsonValue()},
        });
}

// Covers printed forms and tables, where a name follows a label and not a sentence, and
// side-by-side blocks whose words run together. Doubt in a label or a verb can be overcome,
// because the rest of the phrase still shows what it is. Doubt about who is meant, or about which
// gift comes first, leaves the property absent.
TEST(HoldingTitleAndWillWordingTest, ReadsExecutorsAFormOrATableSetsOutAndRefusesWhatItCannotPlace)
{
    // The two names stand under one caption, "Name:", which only the first carries. The second is
    // a bare line and still counts, while the numbered heading "2. RESIDUE" after it ends the
    // column and is no third executor.
    const QJsonArray simone{QStringLiteral("Simone Ruth Example"), QStringLiteral("Anthony Sample")};
    // "INOMINATE" with its doubt mark has swallowed the "I", yet "AND APPOINT" still leads to the
    // executor. The signature row expects no witnesses at all, not a blank, since the words over
    // the captions belong to two people at once. In "3.4 give one half" the "I" has become a
    // figure, and offering only the later gift would hide the first half of the estate. The
    // sentence "Give the full name of each person" uses the same verb but must not block the gift
    // below it.
    expectReadings(
        DocumentKind::will,
        {
            // A will kit's blanks under the appointment: the name's label, the address's line, and the
            // substitute appointed after them.
            {QStringLiteral("2. I appoint as executor of this will:\nFull\uFFFD name: Lachlan Peter Example\n"
                            "Address: 22 Example Road, Orange NSW 2800\nIf that person does not survive me, I "
                            "appoint as substitute executor:\nFull name: Tessa Sample\n"),
             "executors", QJsonArray{QStringLiteral("Lachlan Peter Example")}},
            // A table of executors read column by column: each name under the caption is a row's.
            {QStringLiteral("I appoint the following persons jointly as the executors of my will:\n"
                            "Name: Simone Ruth Example\nAnthony Sample\n2. RESIDUE\n"),
             "executors", simone},
            {QStringLiteral("THIS WILL was signed by me on the twenty-first day of June in the year two thousand and "
                            "twenty-two.\n"),
             "willDate", QStringLiteral("twenty-first day of June in the year two thousand and twenty-two")},
            // The first verb doubted: the verbs still appoint, and never name anyone.
            {QStringLiteral("2. I NOMINATE\uFFFD AND APPOINT my nephew BENEDICT ROSS EXAMPLE of 4 Example Street, "
                            "Wagga Wagga to be the sole executor and trustee of this my Will.\n"),
             "executors", QJsonArray{QStringLiteral("BENEDICT ROSS EXAMPLE")}},
            {QStringLiteral(
                 "2. INOMINATE\uFFFD AND APPOINT my nephew BENEDICT ROSS EXAMPLE to be the sole executor.\n"),
             "executors", QJsonArray{QStringLiteral("BENEDICT ROSS EXAMPLE")}},
            // Two signature blocks side by side: both signers' words run together over two captions.
            {QStringLiteral("C. Example I. Sample\nWitness Witness\nCOLIN EXAMPLE INGRID SAMPLE\n"), "witnesses",
             QJsonValue()},
            // A gift whose "I" was misread: the gift after it is not offered in its place.
            {QStringLiteral("3.4 give one half of my estate to my daughter Ann Example.\n4. I give one half of my "
                            "estate to my grandson Ben Sample.\n"),
             "beneficiaries", QJsonValue()},
            // A will kit's instruction is no gift.
            {QStringLiteral("Give the full name of each person.\n4. I give one half of my estate to my grandson Ben "
                            "Sample.\n"),
             "beneficiaries",
             QJsonArray{QJsonObject{{QStringLiteral("fullName"), QStringLiteral("Ben Sample")},
                                    {QStringLiteral("relationship"), QStringLiteral("grandchild")},
                                    {QStringLiteral("share"), QStringLiteral("one half of my estate")}}}},
        });
}

// Covers title references that are a bare number, a lot and plan, or a volume and folio. The label
// has to decide where the shape cannot: 50876543 and 38991234 both have eight figures, but only
// the one after "Title Reference" is a title's, and the other is a request's.
TEST(HoldingTitleAndWillWordingTest, ReadsTitleReferencesOfOtherRegistersNeverOneMisread)
{
    // One misread character is enough to refuse a value: 4/SP87654 is accepted and 4/SPB7654 is
    // not, nor is an address with a backslash where 4/15-17 has its first 1. "CT 6102/518" goes to
    // the volume and folio despite its slash, and a second mention as folio 581 cancels it. In the
    // address printed a word to a line, the state and postcode close it: with "EDITION" where 2155
    // should be, even the street is withheld.
    expectReadings(
        DocumentKind::titleSearch,
        {
            {QStringLiteral("Title Reference: 50876543\n"), "folioIdentifier", QStringLiteral("50876543")},
            {QStringLiteral("Title reference: 12/848392\n"), "folioIdentifier", QStringLiteral("12/848392")},
            {QStringLiteral("Title reference: 4/SP87654\n"), "folioIdentifier", QStringLiteral("4/SP87654")},
            // A dealing's or a request's number is no title's.
            {QStringLiteral("Request No: 38991234\n"), "folioIdentifier", QJsonValue()},
            // A figure read as a letter inside the plan's number.
            {QStringLiteral("Title reference: 4/SPB7654\n"), "folioIdentifier", QJsonValue()},
            // A table's volume over its folio.
            {QStringLiteral("VOLUME: 173482\nFOLIO: 7\nEDITION: 4\n"), "volumeFolio", QStringLiteral("173482/7")},
            {QStringLiteral("Property address: 4/15-17 Example Parade, Burwood NSW 2134\n"), "streetAddress",
             QStringLiteral("4/15-17 Example Parade")},
            // A certificate of title by its volume and folio, never the title it came from.
            {QStringLiteral("Register Search (CT 6102/518)\nParent Title(s) CT 5870/222\n"), "volumeFolio",
             QStringLiteral("6102/518")},
            {QStringLiteral("Parent Title(s) CT 5870/222\n"), "volumeFolio", QJsonValue()},
            {QStringLiteral("CT 6102/518\nVolume 6102 Folio 581\n"), "volumeFolio", QJsonValue()},
            // A print-out's address one word to a line.
            {QStringLiteral("PROPERTY ADDRESS: 12\nBANKSIA\nWAY\nKELLYVILLE\nNSW\n2155\n"), "streetAddress",
             QStringLiteral("12 BANKSIA WAY")},
            {QStringLiteral("PROPERTY ADDRESS: 12\nBANKSIA\nWAY\nKELLYVILLE\nNSW\n2155\n"), "suburb",
             QStringLiteral("KELLYVILLE")},
            {QStringLiteral("PROPERTY ADDRESS: 12\nBANKSIA\nWAY\nKELLYVILLE\nNSW\n2155\n"), "postcode",
             QStringLiteral("2155")},
            // Words that make no whole address are none.
            {QStringLiteral("PROPERTY ADDRESS: 12\nBANKSIA\nWAY\nKELLYVILLE\nNSW\nEDITION\n"), "streetAddress",
             QJsonValue()},
            {QStringLiteral("Property address: 4/\\5-17 Example Parade, Burwood NSW 2134\n"), "streetAddress",
             QJsonValue()},
        });
}

// When a statement lists several securities, its issuer, code and units cannot be single values,
// and taking the first of each could pair one company with another's holding. They are therefore
// expected to be absent. The holder number belongs to the whole statement and is still read.
TEST(HoldingTitleAndWillWordingTest, ReadsNoIssuerCodeOrHoldingFromAStatementOfSeveralSecurities)
{
    // A portfolio's table read column by column, and row by row.
    const QString columns = QStringLiteral("Securityholder Reference Number: I0077788899\nIssuer: Example Resources "
                                           "Limited\nSample Freight Group Limited\nCode: EXR\nSFG\nUnits: 500\n"
                                           "2,045\nTotal holdings: 3 securities\n");
    // The same situation with each security on its own line, so that name, code and units stand
    // together and look complete. The table's heading also contains the words "ASX code" and
    // "Units held", which must not act as labels for the first line's EXR and 1,250.
    const QString rows =
        QStringLiteral("HIN: X0044556677\nSecurity ASX code Units held Value\n"
                       "Example Rail Limited EXR 1,250 $4,125.00\nSample Gold NL SGN 3,400 $1,020.00\n");
    // One security, its issuer under the statement's heading with its code on the next line.
    const QString one = QStringLiteral("Example Registry Services\nGPO Box 1234 Sydney NSW 2001\nMR ALAN EXAMPLE\n"
                                       "PO BOX 55\nMOSMAN NSW 2088\nHIN: X0087654321\nHOLDING STATEMENT\n"
                                       "Example Copper Limited ABN 52 123 456 789\nASX Code: EXC\n");
    // In the single statement the company is on line eight, too low for a letterhead, and is
    // accepted because its code follows on the next line. The last row removes that code line from
    // a copy, as replace changes the string it is called on and the original is const, and the
    // company is then refused. In the transaction tables 10,000 plus 2,000 is 12,000, repeated on
    // closing. If the repeat is in doubt, the 12,000 above it is not used instead.
    expectReadings(
        DocumentKind::shareStatement,
        {
            {columns, "companyName", QJsonValue()},
            {columns, "asxCode", QJsonValue()},
            {columns, "unitsHeld", QJsonValue()},
            {columns, "srn", QStringLiteral("I0077788899")},
            {rows, "asxCode", QJsonValue()},
            // A transaction table read column by column: a movement's quantity is no holding.
            {QStringLiteral("Company: Example Pharmaceuticals Ltd\nQuantity: 2,000\nHolding: 10,000\n"
                            "12,000\n12,000\nBalance brought forward: Transfer in\nClosing balance\n"),
             "unitsHeld", QStringLiteral("12,000")},
            // Nor when the column's last balance was read in doubt.
            {QStringLiteral("Company: Example Pharmaceuticals Ltd\nQuantity: 2,000\nHolding: 10,000\n"
                            "12,000\n42,000\uFFFD\nBalance brought forward: Transfer in\nClosing balance\n"),
             "unitsHeld", QJsonValue()},
            {rows, "unitsHeld", QJsonValue()},
            {one, "companyName", QStringLiteral("Example Copper Limited")},
            {one, "asxCode", QStringLiteral("EXC")},
            // A registry's address after its name is no second security.
            {QStringLiteral("Example Investor Services Pty Limited GPO Box 2975 Melbourne VIC 3001\n") + one, "asxCode",
             QStringLiteral("EXC")},
            // Below the letterhead, a company printed with no code is a broker's or an adviser's.
            {QString(one).replace(QStringLiteral("ASX Code: EXC\n"), QString()), "companyName", QJsonValue()},
        });
}
