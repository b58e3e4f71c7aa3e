// Licences, insurance policies and bank statements worded and laid out as the road authorities,
// insurers and banks of every state print them, as recognition reads them: each kind's reading, and
// the neighbouring details' labels whose values must never be read for it.
#include "intake/DocumentKind.h"
#include "intake/IntakeDocumentType.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <gtest/gtest.h>

namespace {

struct Reading
{
    QString text;
    const char *property;
    QJsonValue value; // null: nothing read
};

void expectReadings(DocumentKind kind, std::initializer_list<Reading> readings)
{
    const IntakeDocumentType *type = intakeDocumentType(kind);
    ASSERT_NE(type, nullptr);
    for (const Reading &reading : readings) {
        const QString property = QString::fromLatin1(reading.property);
        SCOPED_TRACE(QString(property + QStringLiteral(" in ")
                             + QString(reading.text).replace(QLatin1Char('\n'), QLatin1Char('|')))
                         .toStdString());
        const QJsonObject record = type->patterns.read(reading.text);
        if (reading.value.isNull())
            EXPECT_FALSE(record.contains(property)) << record.value(property).toString().toStdString();
        else
            EXPECT_EQ(record.value(property).toString().toStdString(), reading.value.toString().toStdString());
    }
}

} // namespace

TEST(LicencePolicyAndAccountWordingTest, ReadsALicenceAsEachStatesCardPrintsIt)
{
    // Cards print the holder's name and address without labels, the name above the address.
    const QString twoLineAddress =
        QStringLiteral("DRIVER LICENCE\nNEW SOUTH WALES, AUSTRALIA\nJANE MARY CITIZEN\n42 WATTLE GROVE\nDUBBO NSW "
                       "2830\nLicence No.: 12345678\nCard Number: 2012345678\nExpiry: 01 JAN 2028\nDate of Birth: 13 "
                       "FEB 1981\nClass: C\n");
    const QString familyFirst =
        QStringLiteral("Driver Licence\nQueensland Government\nCITIZEN, JANE MARY\n7/19 Banksia "
                       "Street\nTOWNSVILLE QLD 4810\nLicence number: 012345678\n");
    const QString unitOnOneLine =
        QStringLiteral("DRIVER'S LICENCE\nWestern Australia\nJane CITIZEN\nUnit 4, 12 Ocean Road Cottesloe WA 6011\n"
                       "Licence No: 1234567\nExpiry Date: 14/03/2029\n");
    // A family name in capitals among given names that are not, wherever it stands.
    const QString familyInCapitals =
        QStringLiteral("Driver Licence\nTasmania\nCITIZEN Jane Mary\n8 Derwent Avenue\nHOBART TAS 7000\n");
    // Given names over the family name, each on a line of its own.
    const QString familyBelow =
        QStringLiteral("DRIVER LICENCE\nSiobhan Patricia\nMcALISTER\n14 Kookaburra Street\nROCKHAMPTON QLD 4700\n");
    // Both in capitals, either line may be the family name.
    const QString familyFirstStacked =
        QStringLiteral("DRIVER LICENCE\nCITIZEN\nJANE\n14 Kookaburra Street\nROCKHAMPTON QLD 4700\n");
    // A heading over a word alone is no name.
    const QString headingOverWord =
        QStringLiteral("DRIVER LICENCE\nMcALISTER\n14 Kookaburra Street\nROCKHAMPTON QLD 4700\n");
    // The whole name under a label that names no part of it.
    const QString labelledName = QStringLiteral("Driver licence\nNorthern Territory\nName: Jane Mary CITIZEN\n"
                                                "Licence no.: 654321\n");
    const QString labelledFamilyFirst = QStringLiteral("Driver licence\nName of holder: CITIZEN, Jane\n");
    // The card's edge read as a bar beside the address's lines.
    const QString edgeBeside = QStringLiteral("DRIVER'S LICENCE\nJane CITIZEN |\n5 Canning Highway |\n"
                                              "SOUTH PERTH WA 6151 |\uFFFD\n");
    expectReadings(DocumentKind::driverLicence,
                   {
                       {familyBelow, "surname", QStringLiteral("McALISTER")},
                       {familyBelow, "givenNames", QStringLiteral("Siobhan Patricia")},
                       {headingOverWord, "surname", QJsonValue()},
                       // A class's code over the address is no family name.
                       {QStringLiteral("DRIVER LICENCE\nJane Citizen\nHeavy Rigid\nHR\n14 Kookaburra Street\n"
                                       "ROCKHAMPTON QLD 4700\n"),
                        "surname", QJsonValue()},
                       {familyFirstStacked, "surname", QJsonValue()},
                       {familyFirstStacked, "givenNames", QJsonValue()},
                       {headingOverWord, "givenNames", QJsonValue()},
                       {familyInCapitals, "surname", QStringLiteral("CITIZEN")},
                       {familyInCapitals, "givenNames", QStringLiteral("Jane Mary")},
                       {labelledName, "surname", QStringLiteral("CITIZEN")},
                       {labelledName, "givenNames", QStringLiteral("Jane Mary")},
                       {labelledFamilyFirst, "surname", QStringLiteral("CITIZEN")},
                       {labelledFamilyFirst, "givenNames", QStringLiteral("Jane")},
                       // A labelled name that does not show its family name is not split.
                       {QStringLiteral("Driver licence\nName: Jane Mary Citizen\n"), "surname", QJsonValue()},
                       {QStringLiteral("Driver licence\nName: JANE MARY CITIZEN\n"), "givenNames", QJsonValue()},
                       // A name of one word is not split into a given name and a family name.
                       {QStringLiteral("Driver licence\nName: CITIZEN\n"), "surname", QJsonValue()},
                       {twoLineAddress, "givenNames", QStringLiteral("JANE MARY")},
                       {twoLineAddress, "surname", QStringLiteral("CITIZEN")},
                       {twoLineAddress, "streetAddress", QStringLiteral("42 WATTLE GROVE")},
                       {twoLineAddress, "suburb", QStringLiteral("DUBBO")},
                       {twoLineAddress, "state", QStringLiteral("NSW")},
                       {twoLineAddress, "postcode", QStringLiteral("2830")},
                       {twoLineAddress, "licenceNumber", QStringLiteral("12345678")},
                       {twoLineAddress, "expiryDate", QStringLiteral("01 JAN 2028")},
                       {twoLineAddress, "dateOfBirth", QStringLiteral("13 FEB 1981")},
                       {familyFirst, "surname", QStringLiteral("CITIZEN")},
                       {familyFirst, "givenNames", QStringLiteral("JANE MARY")},
                       {familyFirst, "streetAddress", QStringLiteral("7/19 Banksia Street")},
                       {familyFirst, "licenceNumber", QStringLiteral("012345678")},
                       {unitOnOneLine, "surname", QStringLiteral("CITIZEN")},
                       {unitOnOneLine, "suburb", QStringLiteral("Cottesloe")},
                       {unitOnOneLine, "expiryDate", QStringLiteral("14/03/2029")},
                       // A unit on a line of its own above the street is the street's first part.
                       {QStringLiteral("DRIVER LICENCE\nJANE CITIZEN\nUnit 4\n12 SMITH STREET\nDUBBO NSW 2830\n"),
                        "streetAddress", QStringLiteral("Unit 4 12 SMITH STREET")},
                       {QStringLiteral("DRIVER LICENCE\nJANE CITIZEN\nUnit 4\n12 SMITH STREET\nDUBBO NSW 2830\n"),
                        "surname", QStringLiteral("CITIZEN")},
                       // A mark read as a word before a suburb in capitals: where the suburb starts is unsure.
                       {QStringLiteral("DRIVER LICENCE\nPRIYA RAMANATHAN\n55 STURT STREET\nBu BALLARAT CENTRAL VIC "
                                       "3350\n"),
                        "suburb", QJsonValue()},
                       {QStringLiteral("DRIVER LICENCE\nPRIYA RAMANATHAN\n55 STURT STREET\nBu BALLARAT CENTRAL VIC "
                                       "3350\n"),
                        "postcode", QStringLiteral("3350")},
                       {QStringLiteral("DRIVER LICENCE\nPRIYA RAMANATHAN\n3 BAY ROAD\nSANDy BAY TAS 7005\n"), "suburb",
                        QStringLiteral("SANDy BAY")},
                       // A postcode of another state's places is a figure misread.
                       {QStringLiteral("DRIVER LICENCE\nIMOGEN ROSE\nRAMANATHAN\n23 GANG GANG CLOSE\n"
                                       "BELCONNEN ACT 2962\n"),
                        "postcode", QJsonValue()},
                       {QStringLiteral("DRIVER LICENCE\nIMOGEN ROSE\nRAMANATHAN\n23 GANG GANG CLOSE\n"
                                       "BELCONNEN ACT 2902\n"),
                        "postcode", QStringLiteral("2902")},
                       {QStringLiteral("DRIVER LICENCE\nJANE CITIZEN\n9 SMITH STREET\nDARWIN NT 0800\n"), "postcode",
                        QStringLiteral("0800")},
                       {edgeBeside, "streetAddress", QStringLiteral("5 Canning Highway")},
                       {edgeBeside, "suburb", QStringLiteral("SOUTH PERTH")},
                       {edgeBeside, "postcode", QStringLiteral("6151")},
                   });
}

TEST(LicencePolicyAndAccountWordingTest, ReadsALicencesLabelsInEachAuthoritysWords)
{
    expectReadings(
        DocumentKind::driverLicence,
        {
            {QStringLiteral("LICENCE NO.: 098765432\n"), "licenceNumber", QStringLiteral("098765432")},
            {QStringLiteral("Licence Number:\nAB1234\n"), "licenceNumber", QStringLiteral("AB1234")},
            // Groups of digits to the line's end are one number printed in groups; a number with a date
            // or another number's start after it may run on into the card's own number: none is read.
            {QStringLiteral("Driver licence no.: 5555 1234\n"), "licenceNumber", QStringLiteral("5555 1234")},
            {QStringLiteral("Driver licence no.: 55551234 14 JUN 2028\n"), "licenceNumber", QJsonValue()},
            {QStringLiteral("Lic. number: S1234567\n"), "licenceNumber", QStringLiteral("S1234567")},
            {QStringLiteral("LICENCE EXPIRY: 03-11-2031\n"), "expiryDate", QStringLiteral("03-11-2031")},
            {QStringLiteral("Date of expiry: 3 November 2031\n"), "expiryDate", QStringLiteral("3 November 2031")},
            {QStringLiteral("Expiry date (DD/MM/YY): 03/11/31\n"), "expiryDate", QStringLiteral("03/11/31")},
            {QStringLiteral("DOB: 21.06.1975\n"), "dateOfBirth", QStringLiteral("21.06.1975")},
            {QStringLiteral("Birth date: 21 Jun 1975\n"), "dateOfBirth", QStringLiteral("21 Jun 1975")},
            {QStringLiteral("Holder's date of birth: 21/06/1975\n"), "dateOfBirth", QStringLiteral("21/06/1975")},
            {QStringLiteral("Family name: CITIZEN\nGiven name(s): Jane Mary\n"), "givenNames",
             QStringLiteral("Jane Mary")},
            {QStringLiteral("Last name: CITIZEN\nFirst name: Jane\n"), "surname", QStringLiteral("CITIZEN")},
            // Neighbouring details: the card's own number, the day it was issued, its class.
            {QStringLiteral("Card number: 2012345678\n"), "licenceNumber", QJsonValue()},
            {QStringLiteral("Card no.: 2012345678\n"), "licenceNumber", QJsonValue()},
            {QStringLiteral("Date of issue: 01/01/2024\n"), "expiryDate", QJsonValue()},
            {QStringLiteral("Issue date: 01/01/2024\n"), "expiryDate", QJsonValue()},
            {QStringLiteral("Licence class: C\n"), "licenceNumber", QJsonValue()},
            {QStringLiteral("Licence type: Provisional P2\n"), "licenceNumber", QJsonValue()},
            {QStringLiteral("Date of birth: 21/06/1975\n"), "expiryDate", QJsonValue()},
        });
}

TEST(LicencePolicyAndAccountWordingTest, ReadsAPolicysNumberTypeAndInsurerInEachInsurersWords)
{
    expectReadings(
        DocumentKind::insurancePolicy,
        {
            {QStringLiteral("Certificate of Currency\nPolicy No: MOT123456789\n"), "policyNumber",
             QStringLiteral("MOT123456789")},
            {QStringLiteral("Policy schedule\nPolicy #: HOM-2231908\n"), "policyNumber", QStringLiteral("HOM-2231908")},
            {QStringLiteral("Renewal notice\nYour policy number: 10 2345 6789\n"), "policyNumber",
             QStringLiteral("10 2345 6789")},
            {QStringLiteral("Policy schedule\nPolicy Number:\nPCV0012345\n"), "policyNumber",
             QStringLiteral("PCV0012345")},
            {QStringLiteral("Policy schedule\nCover type: Comprehensive car\n"), "policyType",
             QStringLiteral("Comprehensive car")},
            {QStringLiteral("Policy schedule\nType of policy: Landlord insurance\n"), "policyType",
             QStringLiteral("Landlord insurance")},
            {QStringLiteral("Certificate of currency\nClass of cover: Marine cargo\n"), "policyType",
             QStringLiteral("Marine cargo")},
            {QStringLiteral("Policy schedule\nInsurance cover: Home and contents\n"), "policyType", QJsonValue()},
            {QStringLiteral("Policy schedule\nInsurer: Example Mutual Insurance Ltd\n"), "insurerName",
             QStringLiteral("Example Mutual Insurance Ltd")},
            {QStringLiteral("Certificate of Currency\nName of insurer: Example General Insurance Limited\n"),
             "insurerName", QStringLiteral("Example General Insurance Limited")},
            // Letterheads as insurers print them.
            {QStringLiteral("Example Insurance (Australia) Limited ABN 12 345 678 901\nPolicy schedule\n"),
             "insurerName", QStringLiteral("Example Insurance (Australia) Limited")},
            {QStringLiteral("Example Insurance Company Pty Ltd\nCertificate of Currency\n"), "insurerName",
             QStringLiteral("Example Insurance Company Pty Ltd")},
            {QStringLiteral("Example Life Assurance Limited\nPolicy schedule\n"), "insurerName",
             QStringLiteral("Example Life Assurance Limited")},
            {QStringLiteral("Policy Schedule\nYour Home Insurance\n"), "insurerName", QJsonValue()},
            // Letters name the insurer and the policy in sentences.
            {QStringLiteral(
                 "Dear Ms Citizen,\nThis policy is underwritten by Example Insurance Australia Limited ABN 12 "
                 "345 678 901.\n"),
             "insurerName", QStringLiteral("Example Insurance Australia Limited")},
            {QStringLiteral("Renewal notice\nThis insurance is issued by Example Mutual Insurance, and distributed by "
                            "Example Brokers.\n"),
             "insurerName", QStringLiteral("Example Mutual Insurance")},
            {QStringLiteral("Renewal notice\nYour policy number is HOM123456789.\n"), "policyNumber",
             QStringLiteral("HOM123456789")},
            {QStringLiteral("Renewal notice\nYour policy number is shown on your certificate.\n"), "policyNumber",
             QJsonValue()},
            // The number and the cover inside a letter's sentences; a year, a telephone number or an
            // amount after "policy" is none.
            {QStringLiteral("Dear Mr Citizen,\nYour home buildings policy 40718263 renews on 12 February 2026.\n"),
             "policyNumber", QStringLiteral("40718263")},
            {QStringLiteral("Dear Mr Citizen,\nYour home buildings policy 40718263 renews on 12 February 2026.\n"),
             "policyType", QStringLiteral("home buildings")},
            {QStringLiteral("Dear Ms Citizen,\nWe have enclosed your Landlord Insurance policy LAN2093184 for the "
                            "year ahead.\n"),
             "policyType", QStringLiteral("Landlord Insurance")},
            {QStringLiteral("Dear Ms Citizen,\nYour policy no. MOT-4471902 is enclosed.\n"), "policyNumber",
             QStringLiteral("MOT-4471902")},
            {QStringLiteral("Dear Ms Citizen,\nYour Comprehensive Car Insurance policy, number MC-0048291, is due for "
                            "renewal.\n"),
             "policyNumber", QStringLiteral("MC-0048291")},
            {QStringLiteral("Dear Ms Citizen,\nYour policy 2025/26 renewal is attached.\n"), "policyNumber",
             QJsonValue()},
            {QStringLiteral("Dear Ms Citizen,\nQuestions about your policy 1300 733 210.\n"), "policyNumber",
             QJsonValue()},
            {QStringLiteral("Dear Ms Citizen,\nYour policy covers you for $450,000 for the building.\n"),
             "policyNumber", QJsonValue()},
            {QStringLiteral("Dear Ms Citizen,\nYour renewed policy starts on 1 July 2026.\n"), "policyType",
             QJsonValue()},
            {QStringLiteral("Dear Ms Citizen,\nYour insurance policy starts on 1 July 2026.\n"), "policyType",
             QJsonValue()},
            // Neighbouring details: the policyholder, the claim, the premium, the sum insured.
            {QStringLiteral("Policy schedule\nPolicyholder: Jane Citizen\n"), "insurerName", QJsonValue()},
            {QStringLiteral("Policy schedule\nInsured: Jane Citizen\n"), "insurerName", QJsonValue()},
            {QStringLiteral("Policy schedule\nClaim no.: CLM1234567\n"), "policyNumber", QJsonValue()},
            {QStringLiteral("Policy schedule\nCustomer number: 40012345\n"), "policyNumber", QJsonValue()},
            {QStringLiteral("Policy schedule\nPolicy period: 01/07/2025 to 01/07/2026\n"), "policyNumber",
             QJsonValue()},
            {QStringLiteral("Policy schedule\nPolicy holder: Jane Citizen\n"), "policyType", QJsonValue()},
            {QStringLiteral("Policy schedule\nPolicy status: Current\n"), "policyType", QJsonValue()},
            {QStringLiteral("Policy schedule\nSum insured: $450,000\n"), "policyType", QJsonValue()},
        });
}

TEST(LicencePolicyAndAccountWordingTest, ReadsAStatementsBankBsbAndAccountInEachBanksWords)
{
    expectReadings(
        DocumentKind::bankStatement,
        {
            {QStringLiteral("Statement of account\nBSB: 062-000\n"), "bsb", QStringLiteral("062-000")},
            {QStringLiteral("Statement of account\nBSB number: 083 004\n"), "bsb", QStringLiteral("083 004")},
            {QStringLiteral("Statement of account\nBank State Branch: 633-000\n"), "bsb", QStringLiteral("633-000")},
            {QStringLiteral("Statement of account\nBranch Number (BSB): 012-003\n"), "bsb", QStringLiteral("012-003")},
            {QStringLiteral("Statement of account\nAccount number: 1234 5678\n"), "accountNumber",
             QStringLiteral("1234 5678")},
            {QStringLiteral("Statement of account\nAccount No.: 12-345-6789\n"), "accountNumber",
             QStringLiteral("12-345-6789")},
            {QStringLiteral("Statement of account\nA/C No: 123456789\n"), "accountNumber", QStringLiteral("123456789")},
            {QStringLiteral("Statement of account\nAcct #: 123456789\n"), "accountNumber", QStringLiteral("123456789")},
            {QStringLiteral("Statement of account\nBSB: 062-000 Account number: 1234 5678\n"), "accountNumber",
             QStringLiteral("1234 5678")},
            {QStringLiteral("Statement of account\nBSB: 062-000 Account number: 1234 5678\n"), "bsb",
             QStringLiteral("062-000")},
            // Letterheads as banks print them.
            {QStringLiteral("Bank of Example Limited\nStatement of account\n"), "institutionName",
             QStringLiteral("Bank of Example Limited")},
            {QStringLiteral("Example Community Bank Ltd ABN 12 345 678 901\nStatement\n"), "institutionName",
             QStringLiteral("Example Community Bank Ltd")},
            {QStringLiteral("Example Credit Union Limited\nStatement of account\n"), "institutionName",
             QStringLiteral("Example Credit Union Limited")},
            // Neighbouring details: the account's name, its customer, the balances, the period.
            {QStringLiteral("Statement of account\nAccount name: Jane Citizen\n"), "accountNumber", QJsonValue()},
            {QStringLiteral("Statement of account\nCustomer ID: 12345678\n"), "accountNumber", QJsonValue()},
            {QStringLiteral("Statement of account\nMember number: 12345678\n"), "accountNumber", QJsonValue()},
            {QStringLiteral("Statement of account\nClosing balance: 12,345.67\n"), "accountNumber", QJsonValue()},
            {QStringLiteral("Statement of account\nStatement number: 42\n"), "accountNumber", QJsonValue()},
            {QStringLiteral("Statement of account\nBiller code: 12345\n"), "accountNumber", QJsonValue()},
            {QStringLiteral("Statement of account\nStatement period: 01/01/2025 - 30/06/2025\n"), "bsb", QJsonValue()},
            {QStringLiteral("Statement of account\nBank fees charged: $0.00\n"), "institutionName", QJsonValue()},
        });
}

TEST(LicencePolicyAndAccountWordingTest, ReadsLifeGeneralAndFuneralPoliciesAsSmallerInsurersWordThem)
{
    expectReadings(
        DocumentKind::insurancePolicy,
        {
            // Numbers under the names life, funeral and liability insurers give them.
            {QStringLiteral("Policy schedule\nPlan number: IP 0045 1278\n"), "policyNumber",
             QStringLiteral("IP 0045 1278")},
            {QStringLiteral("Policy schedule\nContract number: 7001234567\n"), "policyNumber",
             QStringLiteral("7001234567")},
            {QStringLiteral("Certificate of insurance\nPolicy/Certificate No: FP0099812\n"), "policyNumber",
             QStringLiteral("FP0099812")},
            {QStringLiteral("Policy schedule\nLife policy number: 12345678\n"), "policyNumber",
             QStringLiteral("12345678")},
            {QStringLiteral("Funeral plan\nFuneral plan no.: FP 009 981\n"), "policyNumber",
             QStringLiteral("FP 009 981")},
            {QStringLiteral("Certificate of Currency\nPOLICY NO      TGI-7741025\n"), "policyNumber",
             QStringLiteral("TGI-7741025")},
            {QStringLiteral("Policy schedule\nInsurance policy no.: HPP012345678\n"), "policyNumber",
             QStringLiteral("HPP012345678")},
            // Types as the cover's own name.
            {QStringLiteral("Policy schedule\nBenefit type: Income protection\n"), "policyType",
             QStringLiteral("Income protection")},
            {QStringLiteral("Policy schedule\nPlan type: Funeral plan\n"), "policyType",
             QStringLiteral("Funeral plan")},
            {QStringLiteral("Certificate of Currency\nClass of insurance: Public liability\n"), "policyType",
             QStringLiteral("Public liability")},
            {QStringLiteral("Policy schedule\nInsurance product: Home and contents\n"), "policyType",
             QStringLiteral("Home and contents")},
            {QStringLiteral("Policy schedule\nCover description: Home building only\n"), "policyType",
             QStringLiteral("Home building only")},
            // Insurers named under their own labels or in a letterhead with the country they trade in.
            {QStringLiteral("Policy schedule\nProduct issuer: Coral Coast Life Ltd\n"), "insurerName",
             QStringLiteral("Coral Coast Life Ltd")},
            {QStringLiteral("Policy schedule\nIssuer: Example Life Limited\n"), "insurerName",
             QStringLiteral("Example Life Limited")},
            {QStringLiteral("Coral Coast Life Ltd\nABN 61 004 338 902\nPolicy schedule\n"), "insurerName",
             QStringLiteral("Coral Coast Life Ltd")},
            {QStringLiteral("Example Insurance Australia Limited ABN 11 000 016 722\nCertificate of currency\n"),
             "insurerName", QStringLiteral("Example Insurance Australia Limited")},
            // Neighbouring details: the quote, the claim, the life insured, the amounts and dates.
            {QStringLiteral("Policy schedule\nQuote number: Q1234567\n"), "policyNumber", QJsonValue()},
            {QStringLiteral("Policy schedule\nApplication number: A7712345\n"), "policyNumber", QJsonValue()},
            {QStringLiteral("Policy schedule\nPolicy owner: Example Pty Ltd\n"), "insurerName", QJsonValue()},
            {QStringLiteral("Policy schedule\nLife insured: Jane Citizen\n"), "policyType", QJsonValue()},
            {QStringLiteral("Policy schedule\nCover amount: $500,000\n"), "policyType", QJsonValue()},
            {QStringLiteral("Policy schedule\nBenefit amount: $500,000\n"), "policyType", QJsonValue()},
            {QStringLiteral("Policy schedule\nPlan number: 01/07/2025\n"), "policyNumber", QJsonValue()},
            {QStringLiteral("Policy schedule\nPolicy number: $1,234.00\n"), "policyNumber", QJsonValue()},
            {QStringLiteral("Policy schedule\nCertificate number: Policy owner\n"), "policyNumber", QJsonValue()},
        });
}

TEST(LicencePolicyAndAccountWordingTest, ReadsSmallerBanksCreditUnionsAndBuildingSocietiesStatements)
{
    expectReadings(
        DocumentKind::bankStatement,
        {
            // The BSB and the number under one label.
            {QStringLiteral("Statement\nBSB/Account number: 062-692 1044 8812\n"), "bsb", QStringLiteral("062-692")},
            {QStringLiteral("Statement\nBSB/Account number: 062-692 1044 8812\n"), "accountNumber",
             QStringLiteral("1044 8812")},
            {QStringLiteral("Statement\nBSB & Account No.: 633 000 123456789\n"), "bsb", QStringLiteral("633 000")},
            {QStringLiteral("Statement\nBSB & Account No.: 633 000 123456789\n"), "accountNumber",
             QStringLiteral("123456789")},
            {QStringLiteral("Balance confirmation\nBranch BSB: 814-282\n"), "bsb", QStringLiteral("814-282")},
            {QStringLiteral("Statement\nYour account number: 1234 5678\n"), "accountNumber",
             QStringLiteral("1234 5678")},
            {QStringLiteral("Statement\nSavings account no.: 20 4417 21\n"), "accountNumber",
             QStringLiteral("20 4417 21")},
            // Letterheads of smaller banks, credit unions and building societies.
            {QStringLiteral("Bendigo and Adelaide Bank Limited ABN 11 068 049 178\nStatement\n"), "institutionName",
             QStringLiteral("Bendigo and Adelaide Bank Limited")},
            {QStringLiteral("Example Permanent Building Society Limited\nStatement of account\n"), "institutionName",
             QStringLiteral("Example Permanent Building Society Limited")},
            {QStringLiteral("Example Bank (Australia) Limited\nAccount summary\n"), "institutionName",
             QStringLiteral("Example Bank (Australia) Limited")},
            {QStringLiteral("Example Teachers Mutual Bank Limited\nAccount summary\n"), "institutionName",
             QStringLiteral("Example Teachers Mutual Bank Limited")},
            {QStringLiteral("Financial institution: Example Credit Union\nBalance confirmation\n"), "institutionName",
             QStringLiteral("Example Credit Union")},
            {QStringLiteral("Beyond Example Bank Australia\nStatement of account\n"), "institutionName",
             QStringLiteral("Beyond Example Bank Australia")},
            // A brand of a bank: its own name, never the bank it is a division of.
            {QStringLiteral("St.George Bank - A Division of Westpac Banking Corporation ABN 33 007 457 141\n"),
             "institutionName", QStringLiteral("St.George Bank")},
            {QStringLiteral("Statement of account\nA Division of Westpac Banking Corporation ABN 33 007 457 141\n"),
             "institutionName", QJsonValue()},
            // Neighbouring details: the customer's and card's numbers, the account's name and type.
            {QStringLiteral("Statement\nMembership number: 1122334\n"), "accountNumber", QJsonValue()},
            {QStringLiteral("Statement\nCard number: 4564 1234 5678 9012\n"), "accountNumber", QJsonValue()},
            {QStringLiteral("Statement\nAccount type: Everyday 12\n"), "accountNumber", QJsonValue()},
            {QStringLiteral("Statement\nAccount holder(s): J & K CITIZEN\n"), "accountNumber", QJsonValue()},
            {QStringLiteral("Statement\nCustomer number: 99887766\n"), "accountNumber", QJsonValue()},
            {QStringLiteral("Statement\nBPAY reference: 1234 5678 9\n"), "accountNumber", QJsonValue()},
            {QStringLiteral("Statement\nBalance as at 30/06/2026: $12,405.22\n"), "accountNumber", QJsonValue()},
            {QStringLiteral("Statement\nInterest rate: 4.35% p.a.\n"), "bsb", QJsonValue()},
        });
}

TEST(LicencePolicyAndAccountWordingTest, ReadsABsbAndAccountNumberInEachBanksWords)
{
    expectReadings(
        DocumentKind::bankStatement,
        {
            {QStringLiteral("Statement\nB.S.B. 062-000\n"), "bsb", QStringLiteral("062-000")},
            {QStringLiteral("Statement\nBSB# 062000\n"), "bsb", QStringLiteral("062000")},
            {QStringLiteral("Statement\nYour BSB: 923 100\n"), "bsb", QStringLiteral("923 100")},
            {QStringLiteral("Statement\nBSB number 182-512 Account number 963 123 456\n"), "bsb",
             QStringLiteral("182-512")},
            {QStringLiteral("Statement\nBSB number 182-512 Account number 963 123 456\n"), "accountNumber",
             QStringLiteral("963 123 456")},
            {QStringLiteral("Account details\nBSB 633-000\nAccount 154 221 987\n"), "accountNumber",
             QStringLiteral("154 221 987")},
            {QStringLiteral("Statement\nBSB 032-000 | Account 12 3456\n"), "accountNumber", QStringLiteral("12 3456")},
            {QStringLiteral("Statement\nAccount #: 10452231\n"), "accountNumber", QStringLiteral("10452231")},
            {QStringLiteral("Statement\nAcc. No.: 10452231\n"), "accountNumber", QStringLiteral("10452231")},
            {QStringLiteral("Term deposit confirmation\nDeposit account number: 4471 0098\n"), "accountNumber",
             QStringLiteral("4471 0098")},
            {QStringLiteral("Balance certificate\nAccount no 5521 0984\n"), "accountNumber",
             QStringLiteral("5521 0984")},
            {QStringLiteral("Statement\nAccount details: BSB 062-000 Account number 1234 5678\n"), "bsb",
             QStringLiteral("062-000")},
            {QStringLiteral("Statement\nBSB / Account number: 062-000 / 1234 5678\n"), "accountNumber",
             QStringLiteral("1234 5678")},
            {QStringLiteral("Account summary\nBSB: 06 2000\nAccount number: 1234 5678\n"), "bsb",
             QStringLiteral("06 2000")},
            {QStringLiteral("Account summary\nBSB No. 062-000  Acc No. 1234 5678\n"), "accountNumber",
             QStringLiteral("1234 5678")},
            {QStringLiteral("Account summary\nAccount Number (BSB + Account): 062000 12345678\n"), "bsb", QJsonValue()},
            // The BSB printed before the number, with the number, under the account's label.
            {QStringLiteral("Statement\nAccount: 062-000 1234 5678\n"), "bsb", QStringLiteral("062-000")},
            {QStringLiteral("Statement\nAccount number 062-000 1234 5678\n"), "bsb", QStringLiteral("062-000")},
            {QStringLiteral("Statement\nBSB/Acc no: 112-879 4410 2298\n"), "bsb", QStringLiteral("112-879")},
            // Neighbouring details: people's names, balances, interest and dates, phone numbers.
            {QStringLiteral("Statement\nAccount enquiries: 13 22 21\n"), "accountNumber", QJsonValue()},
            {QStringLiteral("Statement\nClient number: 44712098\n"), "accountNumber", QJsonValue()},
            {QStringLiteral("Statement\nAccount: Everyday Saver\n"), "accountNumber", QJsonValue()},
            {QStringLiteral("Statement\nAccount balance: 12,405.22\n"), "accountNumber", QJsonValue()},
            {QStringLiteral("Statement\nAccount opened: 01/02/2019\n"), "accountNumber", QJsonValue()},
            {QStringLiteral("Statement\nAccount number: 01/02/2019\n"), "accountNumber", QJsonValue()},
            {QStringLiteral("Statement\nAccount: $12,405.22\n"), "accountNumber", QJsonValue()},
            {QStringLiteral("Statement\nReference number: 44712098\n"), "accountNumber", QJsonValue()},
            {QStringLiteral("Statement\nBSB enquiries 13 22 21\n"), "bsb", QJsonValue()},
            {QStringLiteral("Statement\nBSB enquiries 1300 655 505\n"), "bsb", QJsonValue()},
            {QStringLiteral("Statement\nBSB: 062-000.50\n"), "bsb", QJsonValue()},
            {QStringLiteral("Statement\nStatement period 01/01/24 to 30/06/24\n"), "bsb", QJsonValue()},
            {QStringLiteral("Statement\nInterest earned: 123.45\n"), "accountNumber", QJsonValue()},
        });
}

TEST(LicencePolicyAndAccountWordingTest, ReadsTheBankOfEachLetterheadAndLabel)
{
    expectReadings(
        DocumentKind::bankStatement,
        {
            {QStringLiteral("Bank Australia Limited\nStatement of account\n"), "institutionName",
             QStringLiteral("Bank Australia Limited")},
            {QStringLiteral("Great Southern Bank\nAccount summary\n"), "institutionName",
             QStringLiteral("Great Southern Bank")},
            {QStringLiteral("Regional Australia Bank Ltd\nStatement\n"), "institutionName",
             QStringLiteral("Regional Australia Bank Ltd")},
            {QStringLiteral("Credit Union Australia Ltd\nStatement\n"), "institutionName",
             QStringLiteral("Credit Union Australia Ltd")},
            {QStringLiteral("Statement\nBank: Example Mutual Bank\n"), "institutionName",
             QStringLiteral("Example Mutual Bank")},
            {QStringLiteral("Statement\nIssued by: Example Credit Union Ltd\n"), "institutionName",
             QStringLiteral("Example Credit Union Ltd")},
            {QStringLiteral("Statement\nName of bank: Example Bank\n"), "institutionName",
             QStringLiteral("Example Bank")},
            {QStringLiteral("Statement\nBank name: Example Mutual Ltd (ABN 12 345 678 901)\n"), "institutionName",
             QStringLiteral("Example Mutual Ltd")},
            // The issuer named in the statement's foot, never the words before it.
            {QStringLiteral("Statement\nIssued by Example Bank of Australia ABN 48 123 123 124 AFSL 234945.\n"),
             "institutionName", QStringLiteral("Example Bank of Australia")},
            {QStringLiteral("Statement\nProducts are provided by Example Mutual Bank Ltd, ABN 12 345 678 901\n"),
             "institutionName", QStringLiteral("Example Mutual Bank Ltd")},
            // Headings and sentences that end with a bank's word name no bank.
            {QStringLiteral("Your Statement From Your Bank\n"), "institutionName", QJsonValue()},
            {QStringLiteral("Statement\nBank: 062-000\n"), "institutionName", QJsonValue()},
            {QStringLiteral("Statement\nBank fees: $0.00\n"), "institutionName", QJsonValue()},
        });
}

TEST(LicencePolicyAndAccountWordingTest, TakesNoClassCodeForALicenceNumberNorAnotherLabelsDateForItsExpiry)
{
    expectReadings(
        DocumentKind::driverLicence,
        {
            // Every authority's licence number holds four digits at least; a class's code one at most.
            {QStringLiteral("DRIVER LICENCE\nLicence: 2CA\nLicence No: 04522198\n"), "licenceNumber",
             QStringLiteral("04522198")},
            {QStringLiteral("DRIVER LICENCE\nLicence\n1A\n"), "licenceNumber", QJsonValue()},
            {QStringLiteral("DRIVER LICENCE\nLicence No.: S12345\n"), "licenceNumber", QStringLiteral("S12345")},
            {QStringLiteral("DRIVER LICENCE\nLicence No.: SW73 1825\n"), "licenceNumber", QStringLiteral("SW73 1825")},
            // The card's own number, paired with the licence number's label too, is neither's for sure.
            {QStringLiteral("DRIVER LICENCE\nLicence No.: 2012 345 678\nCard Number: 2012345678\n"), "licenceNumber",
             QJsonValue()},
            {QStringLiteral("DRIVER LICENCE\nLicence No.: 12345678\nCard Number: 2012345678\n"), "licenceNumber",
             QStringLiteral("12345678")},
            // Groups of a few figures make one number; a long one after them is the card's, printed
            // beside it, and neither is sure.
            {QStringLiteral("DRIVER LICENCE\nLicence No.: 123 456 789 987654321\n"), "licenceNumber", QJsonValue()},
            {QStringLiteral("DRIVER LICENCE\nLicence No.: 1834 987654321\n"), "licenceNumber", QJsonValue()},
            {QStringLiteral("DRIVER LICENCE\nLicence No.: 2 047 391 856\n"), "licenceNumber",
             QStringLiteral("2 047 391 856")},
            // A label alone on its line does not run on into the next line's label ("Expiry" and
            // "Date ..." are not "Expiry date"), whether that label is known or only joins words on.
            {QStringLiteral("DRIVER LICENCE\nExpiry\nDate of birth 14 Feb 1990\n"), "expiryDate", QJsonValue()},
            {QStringLiteral("DRIVER LICENCE\nExpiry\nDate of birth 14 Feb 1990\n"), "dateOfBirth",
             QStringLiteral("14 Feb 1990")},
            {QStringLiteral("DRIVER LICENCE\nExpiry\nDate of first issue 14 Feb 2020\n"), "expiryDate", QJsonValue()},
            {QStringLiteral("DRIVER LICENCE\nExpiry\nDate of first issue 14 Feb 2020\nExpiry date: 14 Feb 2030\n"),
             "expiryDate", QStringLiteral("14 Feb 2030")},
            // A label broken over two lines by a narrow box is read whole.
            {QStringLiteral("DRIVER LICENCE\nDate of\nbirth: 12 Jan 1980\n"), "dateOfBirth",
             QStringLiteral("12 Jan 1980")},
            {QStringLiteral("DRIVER LICENCE\nExpiry\ndate\n12 Jan 2030\n"), "expiryDate",
             QStringLiteral("12 Jan 2030")},
        });
}

TEST(LicencePolicyAndAccountWordingTest, SplitsAHoldersNameWhereTheFamilyNameTheCardLabelsStands)
{
    // The whole name family name first without a comma on the front, the family name under a label
    // of its own on the back: the labelled word shows which end of the name it is.
    const QString familyFirstOverAddress =
        QStringLiteral("Driver Licence\nQueensland Government\nName\nTREMBLAY-ROSS JONAH PETER\nAddress\n"
                       "3/118 BOUNDARY STREET\nWEST END QLD 4101\nLicence Number: 071 883 402\n"
                       "Family name  TREMBLAY-ROSS\nConditions nil\n");
    const QString labelledWhole = QStringLiteral("Driver licence\nName: TREMBLAY-ROSS JONAH PETER\n"
                                                 "Licence No: 071883402\nSurname: TREMBLAY-ROSS\n");
    const QString givenFirst = QStringLiteral("DRIVER LICENCE\nJANE MARY CITIZEN\n42 WATTLE GROVE\nDUBBO NSW 2830\n"
                                              "Surname: CITIZEN\n");
    const QString stacked = QStringLiteral("DRIVER LICENCE\nCITIZEN\nJane Mary\n14 Kookaburra Street\n"
                                           "ROCKHAMPTON QLD 4700\nFamily name: CITIZEN\n");
    expectReadings(
        DocumentKind::driverLicence,
        {
            {familyFirstOverAddress, "surname", QStringLiteral("TREMBLAY-ROSS")},
            {familyFirstOverAddress, "givenNames", QStringLiteral("JONAH PETER")},
            {labelledWhole, "givenNames", QStringLiteral("JONAH PETER")},
            {givenFirst, "givenNames", QStringLiteral("JANE MARY")},
            {stacked, "givenNames", QStringLiteral("Jane Mary")},
            // The family name in capitals over given names that are not is the family
            // name with or without a label; a state's code over a name is no part of it.
            {QStringLiteral("DRIVER LICENCE\nCITIZEN\nJane Mary\n14 Kookaburra Street\n"
                            "ROCKHAMPTON QLD 4700\n"),
             "surname", QStringLiteral("CITIZEN")},
            {QStringLiteral("DRIVER LICENCE\nCITIZEN\nJane Mary\n14 Kookaburra Street\n"
                            "ROCKHAMPTON QLD 4700\n"),
             "givenNames", QStringLiteral("Jane Mary")},
            {QStringLiteral("DRIVER LICENCE\nNSW\nJANE MARY CITIZEN\n42 WATTLE GROVE\nDUBBO NSW 2830\n"), "surname",
             QStringLiteral("CITIZEN")},
            // A labelled family name at neither end of the whole name, or not the one a
            // name over two lines shows, leaves the given names unread.
            {QString(givenFirst).replace(QStringLiteral("Surname: CITIZEN"), QStringLiteral("Surname: MARY")),
             "givenNames", QJsonValue()},
            {QString(labelledWhole).replace(QStringLiteral("Surname: TREMBLAY-ROSS"), QStringLiteral("Surname: ROSS")),
             "givenNames", QJsonValue()},
            {QString(stacked).replace(QStringLiteral("Family name: CITIZEN"), QStringLiteral("Family name: MARY")),
             "givenNames", QJsonValue()},
            // Two labelled family names that differ show nothing: the card's own
            // reading of its name stands.
            {givenFirst + QStringLiteral("Family name: JANE\n"), "givenNames", QStringLiteral("JANE MARY")},
        });
}

TEST(LicencePolicyAndAccountWordingTest, TakesNoIssueDateForAnExpiryOrABirth)
{
    // Issue, expiry and birth side by side: the expiry is the last date a card prints and the birth
    // the first, whichever label a layout pairs them with.
    expectReadings(
        DocumentKind::driverLicence,
        {
            {QStringLiteral("DRIVER LICENCE\nExpiry: 09 JUN 2022\nExpires 09 JUN 2027\nDOB: 21 NOV 1990\n"),
             "expiryDate", QJsonValue()},
            {QStringLiteral("DRIVER LICENCE\nIssued: 09 JUN 2022\nExpiry: 09 JUN 2027\nDOB: 21 NOV 1990\n"),
             "expiryDate", QStringLiteral("09 JUN 2027")},
            {QStringLiteral("DRIVER LICENCE\nDate of birth: 14/08/2023\nExpiry: 14/08/2033\nBorn 02-05-1977\n"),
             "dateOfBirth", QJsonValue()},
            {QStringLiteral("DRIVER LICENCE\nDate of birth: 02-05-1977\nIssue 14 AUG 2023\nExpiry: 14/08/2033\n"),
             "dateOfBirth", QStringLiteral("02-05-1977")},
        });
}

TEST(LicencePolicyAndAccountWordingTest, LeavesUnreadWhatALineReadInDoubtMayHoldPartOf)
{
    // The family name's line over the given names read with doubt: the given names alone are not
    // the whole name. A unit's line over the street read so: the street alone is not the address.
    const QString nameInDoubt = QStringLiteral("DRIVER LICENCE\nABERNETHY-QUINN\uFFFD\nRosalind Mae\nUNIT 12\n"
                                               "45 KOOKABURRA CRESCENT\nWAGGA WAGGA NSW 2650\n");
    const QString unitInDoubt = QStringLiteral("DRIVER LICENCE\nABERNETHY-QUINN\nRosalind Mae\nUNIT\uFFFD 12\n"
                                               "45 KOOKABURRA CRESCENT\nWAGGA WAGGA NSW 2650\n");
    expectReadings(DocumentKind::driverLicence,
                   {
                       {nameInDoubt, "surname", QJsonValue()},
                       {nameInDoubt, "givenNames", QJsonValue()},
                       {nameInDoubt, "streetAddress", QStringLiteral("UNIT 12 45 KOOKABURRA CRESCENT")},
                       {QString(nameInDoubt).replace(QStringLiteral("\nABERNETHY"), QStringLiteral("\n| ABERNETHY")),
                        "surname", QJsonValue()},
                       {unitInDoubt, "streetAddress", QJsonValue()},
                       {unitInDoubt, "suburb", QStringLiteral("WAGGA WAGGA")},
                       {unitInDoubt, "postcode", QStringLiteral("2650")},
                       {unitInDoubt, "surname", QStringLiteral("ABERNETHY-QUINN")},
                       {QStringLiteral("DRIVER LICENCE\nFIONA JANE MCALLISTER\nL0T 4\n27 BANKSIA RISE\n"
                                       "ALBANY WA 6330\n"),
                        "streetAddress", QJsonValue()},
                       {QStringLiteral("DRIVER LICENCE\nFIONA JANE MCALLISTER\nLot 4\n27 BANKSIA RISE\n"
                                       "ALBANY WA 6330\n"),
                        "streetAddress", QStringLiteral("Lot 4 27 BANKSIA RISE")},
                   });
}

TEST(LicencePolicyAndAccountWordingTest, ReadsANameAndAUnitThatStartOnTheirCaptionsLines)
{
    // A card's small captions read with its values: the family name beside "Name" over the given
    // names, a unit beside "Address" over the street. What follows the caption is the first part.
    const QString captioned = QStringLiteral("NEW SOUTH WALES\nDRIVER LICENCE\nName: ABERNETHY-QUINN\nRosalind Mae\n"
                                             "Address: UNIT 12\n45 KOOKABURRA CRESCENT\nWAGGA WAGGA NSW 2650\n"
                                             "Licence No.: 29471836\nCard number: 2041 573 826\n");
    // The caption's line read as marks only: the name's first part is lost.
    const QString captionInDoubt = QStringLiteral("DRIVER LICENCE\nName: 4\uFFFD\nRosalind Mae\nADDR\uFFFD\n"
                                                  "45 KOOKABURRA CRESCENT\nWAGGA WAGGA NSW 2650\n");
    const QString lotInDoubt = QStringLiteral("DRIVER'S LICENCE\nMCALLISTER FIONA JANE\nAddress: LoT4\uFFFD\n"
                                              "27 BANKSIA RISE\nALBANY WA 6330\n");
    expectReadings(DocumentKind::driverLicence,
                   {
                       {captioned, "surname", QStringLiteral("ABERNETHY-QUINN")},
                       {captioned, "givenNames", QStringLiteral("Rosalind Mae")},
                       {captioned, "streetAddress", QStringLiteral("UNIT 12 45 KOOKABURRA CRESCENT")},
                       {captioned, "suburb", QStringLiteral("WAGGA WAGGA")},
                       {captioned, "licenceNumber", QStringLiteral("29471836")},
                       {captionInDoubt, "surname", QJsonValue()},
                       {captionInDoubt, "givenNames", QJsonValue()},
                       {captionInDoubt, "streetAddress", QStringLiteral("45 KOOKABURRA CRESCENT")},
                       {lotInDoubt, "streetAddress", QJsonValue()},
                       {QString(lotInDoubt).remove(QStringLiteral("Address: ")), "streetAddress", QJsonValue()},
                       {lotInDoubt, "postcode", QStringLiteral("6330")},
                       // The whole name beside its caption is read as before.
                       {QStringLiteral("DRIVER LICENCE\nName: Rosalind Mae ABERNETHY-QUINN\n45 KOOKABURRA CRESCENT\n"
                                       "WAGGA WAGGA NSW 2650\n"),
                        "givenNames", QStringLiteral("Rosalind Mae")},
                   });
}

TEST(LicencePolicyAndAccountWordingTest, LeavesANameWithoutLabelsUnsplitWhenItReadsFamilyNameFirst)
{
    // Nothing on a card without labels says in which order it prints the name; given names first is
    // how most print it, but a name that ends in a common given name and starts with none is read
    // family name first as well as not: it is left unread. The name is read over the address, on
    // one line or two.
    const struct
    {
        const char *name;
        const char *surname; // nullptr: left unread
        const char *givenNames;
    } cases[] = {
        {"JANE MARY CITIZEN", "CITIZEN", "JANE MARY"},
        {"TOMASZ PETER KOWALSKI", "KOWALSKI", "TOMASZ PETER"},
        {"MCALLISTER FIONA JANE", nullptr, nullptr},
        {"CITIZEN JANE", nullptr, nullptr},
        // A common given name first: given names first, whatever ends the name.
        {"PETER ROSS JAMES", "JAMES", "PETER ROSS"},
        // The family name in capitals among names that are not shows the order.
        {"CITIZEN Jane Mary", "CITIZEN", "Jane Mary"},
        // A family name of several words, a name that starts with a family name, and two given names
        // alone (a family name's line above them lost) are not split; names that show neither still are.
        {"RHIANNON JUN LE ROUX", nullptr, nullptr},
        {"SAOIRSE MAY ST CLAIR", nullptr, nullptr},
        {"Bronwyn Rose VAN DER BERG", nullptr, nullptr},
        {"Bronwyn Rose Van der BERG", nullptr, nullptr},
        {"VAN DER BERG FERGUS", nullptr, nullptr},
        {"PAPADOPOULOS LACHLAN ANDREW", nullptr, nullptr},
        {"O'DONOGHUE TAMSIN CLARE", nullptr, nullptr},
        {"NGUYEN THANH MINH", nullptr, nullptr},
        {"McKENZIE TAMSIN CLARE", nullptr, nullptr},
        {"LEILANI ELEANOR", nullptr, nullptr},
        {"Callum Louise", nullptr, nullptr},
        {"TAMSIN PAPADOPOULOS", "PAPADOPOULOS", "TAMSIN"},
        {"FERGUS ANDREW O'DONOGHUE", "O'DONOGHUE", "FERGUS ANDREW"},
        {"JOSEPH MCKENZIE", "MCKENZIE", "JOSEPH"},
        // What stands between a whole name and the address is no part of the name: a condition of the
        // licence, the signature, the name again; nor is a letter's addressee's title.
        {"JANE MARY CITIZEN\nAUTOMATIC", "CITIZEN", "JANE MARY"},
        {"JANE MARY CITIZEN\nCitizen", nullptr, nullptr},
        {"CITIZEN\nCitizen", nullptr, nullptr},
        {"Ms Jane Mary Citizen", nullptr, nullptr},
        {"IMOGEN ROSE\nRAMANATHAN", "RAMANATHAN", "IMOGEN ROSE"},
    };
    for (const auto &c : cases) {
        const QString card = QStringLiteral("DRIVER LICENCE\n") + QString::fromUtf8(c.name)
            + QStringLiteral("\n42 WATTLE GROVE\nDUBBO NSW 2830\n");
        expectReadings(
            DocumentKind::driverLicence,
            {
                {card, "surname", c.surname ? QJsonValue(QString::fromUtf8(c.surname)) : QJsonValue()},
                {card, "givenNames", c.givenNames ? QJsonValue(QString::fromUtf8(c.givenNames)) : QJsonValue()},
            });
    }
}

TEST(LicencePolicyAndAccountWordingTest, TakesTheAddressAChangeNoticeGivesOverTheFrontsOwn)
{
    // A card's back or a sticker with a change of address: the holder lives at the address under the
    // notice; the front's address is out of date, and none is read when the notice's is not. An
    // address on the back under no such notice (the office a found card goes back to) changes nothing.
    const QString front = QStringLiteral("DRIVER LICENCE\nANNA-LISE BERGSTROM\n22 OLD MILL ROAD\n"
                                         "BALLARAT EAST VIC 3350\nLicence No.: 047 381 926\n");
    const QString sticker = front
        + QStringLiteral("CONDITIONS A (AUTOMATIC)\nCHANGE OF ADDRESS\n5/17 LYDIARD STREET NORTH\n"
                         "BALLARAT CENTRAL VIC 3350\nDate of change 11/02/2025\n");
    const QString labelled = QStringLiteral("DRIVER LICENCE\nAddress: 22 Old Mill Road, BALLARAT EAST VIC 3350\n"
                                            "New address: 8 Sturt Street, BALLARAT VIC 3350\n");
    const QString unreadable = front + QStringLiteral("Address change\n5/17 LYD\uFFFD STR\nBALL\uFFFD VIC 33\n");
    const QString office = front
        + QStringLiteral("If found please return to\nCustomer Service Centre\n"
                         "61 Mary Street\nBRISBANE CITY QLD 4000\n");
    expectReadings(DocumentKind::driverLicence,
                   {
                       {sticker, "streetAddress", QStringLiteral("5/17 LYDIARD STREET NORTH")},
                       {sticker, "suburb", QStringLiteral("BALLARAT CENTRAL")},
                       {sticker, "postcode", QStringLiteral("3350")},
                       {sticker, "surname", QStringLiteral("BERGSTROM")},
                       {labelled, "streetAddress", QStringLiteral("8 Sturt Street")},
                       {labelled, "suburb", QStringLiteral("BALLARAT")},
                       {unreadable, "streetAddress", QJsonValue()},
                       {unreadable, "suburb", QJsonValue()},
                       {unreadable, "state", QJsonValue()},
                       {office, "streetAddress", QStringLiteral("22 OLD MILL ROAD")},
                       {office, "suburb", QStringLiteral("BALLARAT EAST")},
                   });
}

TEST(LicencePolicyAndAccountWordingTest, ReadsByPlaceOnlyWhatNothingElseOnTheCardCompetesWith)
{
    // Front and back photocopied on one page: the issuer's return address on the back is never the
    // holder's; a sticker's address is the holder's when its heading is read, and when it is not, the
    // front's and the sticker's compete and neither is read. The name over the front's stands.
    const QString front = QStringLiteral("NORTHERN TERRITORY OF AUSTRALIA\nDRIVER LICENCE\nJARRAH LIAM MCKENZIE\n"
                                         "16 CAVENAGH STREET\nDARWIN CITY NT 0800\nLicence No.: 7711 052\n"
                                         "CONDITIONS: NIL\nIf found return to Motor Vehicle Registry\n"
                                         "18 Goyder Road\nParap NT 0820\n");
    const QString sticker =
        front + QStringLiteral("RESIDENTIAL ADDRESS UPDATE\n2 BAGOT ROAD\nLUDMILLA NT 0820\nUpdated 14/08/2025\n");
    const QString stickerUnread =
        front + QStringLiteral("|\uFFFD Chanqe of adress Bos\uFFFD\n2 BAGOT ROAD\nLUDMILLA NT 0820\n");
    const QString issuerOnly = QStringLiteral("DRIVER LICENCE\nJANE MARY CITIZEN\nLicence No.: 12345678\n"
                                              "If found please return to\nMotor Vehicle Registry\n18 Goyder Road\n"
                                              "Parap NT 0820\n");
    const QString frontTwice = QStringLiteral("DRIVER LICENCE\nJANE MARY CITIZEN\n42 WATTLE GROVE\nDUBBO NSW 2830\n"
                                              "DRIVER LICENCE\nJANE MARY CITIZEN\n42 WATTLE GROVE\nDUBBO NSW 2830\n");
    // The holder's signature under the whole name, read as a name of its own.
    const QString signature =
        QStringLiteral("WESTERN AUSTRALIA DRIVER'S LICENCE\nTHORNBURY-WALSH, Imogen Clare oo.\uFFFD "
                       "|\uFFFD\nImogen Thornbury\n12 EUCALYPT WAY, BUNBURY WA 6230\n");
    const QString signatureGivenFirst =
        QStringLiteral("DRIVER LICENCE\nMia Grace SUTHERLAND\nMia Sutherland\n5 PEPPERCORN LANE\nMILDURA VIC 3500\n");
    // Classes or conditions between the name and the address: the name is not read past them.
    const QString classes = QStringLiteral("QUEENSLAND DRIVER LICENCE\nBrendan Joseph\nOCONNELL\nHC MC RE BI\n"
                                           "63 FLINDERS LANE\nTOWNSVILLE QLD 4810\n4 920 118 337\n"
                                           "Licence No.: 112 589 604\n");
    const QString conditions = QStringLiteral("TASMANIA\nLEARNER LICENCE L\nANIKA ROSE PATEL\nMust be accompanied by a "
                                              "supervising driver\nDisplay L plates\n118 SANDY BAY ROAD\n"
                                              "SANDY BAY TAS 7005\n");
    // A mark beside the street read as a word of another lettering.
    const QString markBeside =
        QStringLiteral("VICTORIA DRIVER LICENCE\nMia Grace SUTHERLAND\n5 PEPPERCORN LANE Pp\nMILDURA VIC 3500\n");
    // The holder's street misread, an office's address on the back read whole: the office's is not
    // the holder's, nor what stands over it a name.
    const QString streetMisread = QStringLiteral("QUEENSLAND DRIVER LICENCE\nLACHLAN JUN DELACROIX\n"
                                                 "26\u00B0173 LILLY PILLY LANE\nMAROOCHYDORE QLD 4558\n"
                                                 "Customer Centre\nJarrah Parkes\n33 Harbour Road\nMACKAY QLD 4740\n");
    // The licence and card numbers on one line, and the three dates on one line.
    const QString oneLine = QStringLiteral("DRIVER LICENCE\nLicence No 7720 1184 Card No 2984 1153\n"
                                           "DOB 11.11.2006 Issue 02.05.2024 Expiry 02.05.2027\n");
    expectReadings(DocumentKind::driverLicence,
                   {
                       {sticker, "streetAddress", QStringLiteral("2 BAGOT ROAD")},
                       {sticker, "suburb", QStringLiteral("LUDMILLA")},
                       {sticker, "postcode", QStringLiteral("0820")},
                       {sticker, "surname", QStringLiteral("MCKENZIE")},
                       {stickerUnread, "streetAddress", QJsonValue()},
                       {stickerUnread, "suburb", QJsonValue()},
                       {stickerUnread, "postcode", QJsonValue()},
                       {stickerUnread, "givenNames", QStringLiteral("JARRAH LIAM")},
                       {front, "streetAddress", QStringLiteral("16 CAVENAGH STREET")},
                       {front, "postcode", QStringLiteral("0800")},
                       {issuerOnly, "streetAddress", QJsonValue()},
                       {issuerOnly, "suburb", QJsonValue()},
                       {issuerOnly, "surname", QJsonValue()},
                       {frontTwice, "streetAddress", QStringLiteral("42 WATTLE GROVE")},
                       {signature, "surname", QJsonValue()},
                       {signature, "givenNames", QJsonValue()},
                       {signature, "streetAddress", QStringLiteral("12 EUCALYPT WAY")},
                       {signatureGivenFirst, "surname", QJsonValue()},
                       {classes, "surname", QJsonValue()},
                       {classes, "givenNames", QJsonValue()},
                       {classes, "licenceNumber", QStringLiteral("112 589 604")},
                       {classes, "streetAddress", QStringLiteral("63 FLINDERS LANE")},
                       {conditions, "surname", QJsonValue()},
                       {conditions, "suburb", QStringLiteral("SANDY BAY")},
                       {markBeside, "streetAddress", QJsonValue()},
                       {markBeside, "suburb", QStringLiteral("MILDURA")},
                       {markBeside, "surname", QStringLiteral("SUTHERLAND")},
                       {QString(markBeside).replace(QStringLiteral(" Pp"), QStringLiteral(" I\uFFFD")), "streetAddress",
                        QStringLiteral("5 PEPPERCORN LANE")},
                       {oneLine, "licenceNumber", QJsonValue()},
                       {streetMisread, "streetAddress", QJsonValue()},
                       {streetMisread, "suburb", QJsonValue()},
                       {streetMisread, "postcode", QJsonValue()},
                       {streetMisread, "surname", QJsonValue()},
                       {streetMisread, "givenNames", QJsonValue()},
                   });
}

TEST(LicencePolicyAndAccountWordingTest, TakesFromASummaryOfSeveralAccountsOnlyTheOneThePagePrintsAgain)
{
    // A summary table of accounts, a row each, as the page's layout writes it; the statement's own
    // account is printed again over its transactions, or not at all.
    const QString summary = QStringLiteral(
        "Your relationship summary\nAccount\nBSB: 082-491\nAccount No.: 52-118-4470\nClosing balance: $2,016.95\n"
        "Classic Banking\nBSB: 082-491\nAccount No.: 52-118-5563\nClosing balance: $14,488.31\nReward Saver\n");
    expectReadings(DocumentKind::bankStatement,
                   {
                       {summary
                            + QStringLiteral("Classic Banking\nBSB number 082-491 Account number 52-118-4470\n"
                                             "01 Mar Brought forward 1,822.40 Cr\n"),
                        "accountNumber", QStringLiteral("52-118-4470")},
                       {summary + QStringLiteral("Classic Banking\nBSB 082-491 Account 52-118-4470\n"), "bsb",
                        QStringLiteral("082-491")},
                       // Which account the statement is of is not for the reader to guess.
                       {summary, "accountNumber", QJsonValue()},
                       {summary + QStringLiteral("Accounts 52-118-4470 and 52-118-5563 are linked.\n"), "accountNumber",
                        QJsonValue()},
                       // A number standing inside a longer one is not printed again.
                       {summary + QStringLiteral("Reference 152-118-4470\n"), "accountNumber", QJsonValue()},
                   });
}

TEST(LicencePolicyAndAccountWordingTest, ReadsTheInsurerOfALetterheadThatCarriesThePolicysNumberAndThePlanAsItsCover)
{
    expectReadings(
        DocumentKind::insurancePolicy,
        {
            {QStringLiteral("Example Strata Insurance Pty Ltd Policy No. BSI-0774120\nCERTIFICATE OF CURRENCY\n"),
             "insurerName", QStringLiteral("Example Strata Insurance Pty Ltd")},
            {QStringLiteral("Schedule\nPolicy: HC-88301457\nSum insured: $5,000\n"
                            "Example Mutual Insurance Ltd | Policy No. HC-88301457 | Page 1 of 2\n"),
             "insurerName", QStringLiteral("Example Mutual Insurance Ltd")},
            // A line that runs on past the number is a sentence, no letterhead.
            {QStringLiteral("Example Insurance Limited Policy No. ABC123 was cancelled on 1 May 2024\n"), "insurerName",
             QJsonValue()},
            {QStringLiteral("EXAMPLE LIFE LIMITED\nPolicy number: KL 40 2291 7735\nPlan: Life and income protection\n"),
             "policyType", QStringLiteral("Life and income protection")},
        });
}

TEST(LicencePolicyAndAccountWordingTest, ReadsAnIssuersNameFromItsLetterheadAndFootNeverTheEndOfALongerOne)
{
    const QString brandOverTwoLines =
        QStringLiteral("SSN\uFFFD\nHARBOURLINE\nINSURANCE\nMrs Beverley Ashdown\n14 Banksia Street\n"
                       "Your Home Building policy HOM-2023-0048812 is due for renewal.\n");
    // Recognition lost the foot's first word; the sentence above it prints the whole name.
    const QString footLostItsFirstWord =
        QStringLiteral("Policy Schedule\nPolicy No.: 2024/557130\nExample Shield Insurance is a trading name of "
                       "Example Shield Insurance Ltd ABN 33 100 222 444 AFSL 241100 (the\nInsurer\nShield Insurance "
                       "Ltd ABN 33 100 222 444 | AFSL 241100 | GPO Box 90, Hobart TAS 7001\n");
    expectReadings(DocumentKind::insurancePolicy,
                   {
                       {brandOverTwoLines, "insurerName", QStringLiteral("HARBOURLINE INSURANCE")},
                       {brandOverTwoLines
                            + QStringLiteral("Harbourline Insurance Limited ABN 41 009 287 554 AFSL "
                                             "238912 A\uFFFD\n"),
                        "insurerName", QStringLiteral("Harbourline Insurance Limited")},
                       // A brand over two lines beside a column of the insurer's details, its name there
                       // misread: the second line is no name of its own.
                       {QStringLiteral("Watigbank\uFFFD Mutual Inewance\uFFFD Lid\nWattlebank ABN 15 087 221 600\n"
                                       "Mutual Insurance AFSL 233 190\nPO Box 77, Newcastle NSW 2300\n"),
                        "insurerName", QJsonValue()},
                       {QStringLiteral("Dear Member\nHome Policy\nLife Insurance Ltd ABN 15 087 221 600\n"),
                        "insurerName", QJsonValue()},
                       // A schedule's heading over the cover it names is no brand.
                       {QStringLiteral("Policy\nSchedule\nHome Building\nInsurance\n"), "insurerName", QJsonValue()},
                       {footLostItsFirstWord, "insurerName", QJsonValue()},
                       {footLostItsFirstWord + QStringLiteral("Example Shield Insurance Ltd ABN 33 100 222 444\n"),
                        "insurerName", QJsonValue()},
                       // The edge of the band a letterhead is printed in, read as a bar.
                       {QStringLiteral("|\uFFFD Example Shield Insurance\nPolicy Schedule\n"), "insurerName",
                        QStringLiteral("Example Shield Insurance")},
                       // "The" leads a name in a sentence.
                       {QStringLiteral("Example Insurance Limited ABN 41 009 287 554\nThe Example Insurance Limited "
                                       "cover\n"),
                        "insurerName", QStringLiteral("Example Insurance Limited")},
                   });
    expectReadings(
        DocumentKind::superStatement,
        {
            {QStringLiteral("BS\uFFFD Tableland Workers Super\nMember Statement\nTableland Workers Super is "
                            "issued by Tableland Trustee Services Limited ABN 52 007 812 930.\n"),
             "fundName", QStringLiteral("Tableland Workers Super")},
            {QStringLiteral("Harbourview Super is a public offer fund. ABN 17 345 912 004\n"), "fundName",
             QStringLiteral("Harbourview Super")},
            // A sentence about some other fund's name does not start with it.
            {QStringLiteral("Transfers to Example Super is a choice you make.\n"), "fundName", QJsonValue()},
            {QStringLiteral("Workers Super ABN 61 808 189 263\n"), "fundName", QStringLiteral("Workers Super")},
            {QStringLiteral("Workers Super ABN 61 808 189 263\nThe trustee of Tableland Workers Super\n"), "fundName",
             QJsonValue()},
        });
    expectReadings(DocumentKind::bankStatement,
                   {
                       {QStringLiteral("Account confirmation\nExample and Other Banking Group Limited (EXB) ABN 11 005 "
                                       "357 522\n"),
                        "institutionName", QStringLiteral("Example and Other Banking Group Limited")},
                       {QStringLiteral("Mutual Bank Ltd ABN 55 087 651 119\nStatement\n"), "institutionName",
                        QStringLiteral("Mutual Bank Ltd")},
                       {QStringLiteral("Mutual Bank Ltd ABN 55 087 651 119\nStatement\nMallee Mutual Bank Ltd is the "
                                       "issuer.\n"),
                        "institutionName", QJsonValue()},
                   });
}

TEST(LicencePolicyAndAccountWordingTest, ReadsAMemberNumberWithItsFundsLettersOrItsYearWhole)
{
    expectReadings(
        DocumentKind::superStatement,
        {
            {QStringLiteral("Member ID: NRS 004 1187\n"), "memberNumber", QStringLiteral("NRS 004 1187")},
            {QStringLiteral("Member number: 2024/558812\n"), "memberNumber", QStringLiteral("2024/558812")},
            {QStringLiteral("Member No: SB-2019-004477\n"), "memberNumber", QStringLiteral("SB-2019-004477")},
            {QStringLiteral("Member number: 4417 8820\n"), "memberNumber", QStringLiteral("4417 8820")},
            // Letters alone are no number, nor a date under the number's label.
            {QStringLiteral("Member ID: NRS\n"), "memberNumber", QJsonValue()},
            {QStringLiteral("Member number: 01/07/2024\n"), "memberNumber", QJsonValue()},
        });
}
