// Death certificates, superannuation statements and passports worded as registries, funds and
// passport offices word them, read as recognition gives them: wordings the reading was not written
// from, and the neighbouring details that must never be taken for the one asked.
#include "intake/DocumentKind.h"
#include "intake/IntakeDocumentType.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <gtest/gtest.h>

namespace {

// One piece of recognised text, the one property looked up in what was read from it, and the value
// it should have. Other properties the same text may fill are not looked at, so a case says
// nothing about them.
struct Reading
{
    QString text;
    // Has to be spelled exactly as the patterns name it. In a case that expects nothing, a
    // misspelt name would be absent from every record and the case would pass without testing
    // anything.
    const char *property;
    QJsonValue value; // null: nothing read
};

// Runs a kind's patterns only, with no language model and no proposal, so values are expected
// close to how they are printed. A date stays "03/04/2025" here; turning dates into the form a
// matter stores happens later, when the proposal is made.
void expectReadings(DocumentKind kind, std::initializer_list<Reading> readings)
{
    const IntakeDocumentType *type = intakeDocumentType(kind);
    // A fatal failure leaves this function only, not the test that called it. That is enough here,
    // because each test makes this one call and nothing after it.
    ASSERT_NE(type, nullptr);
    for (const Reading &reading : readings) {
        // All the cases of a test fail on the same two lines below, so the text in the trace is
        // what shows which one it was.
        SCOPED_TRACE(reading.text.toStdString());
        // Each text is read on its own and gives a fresh record, so the cases can be reordered,
        // added or removed without affecting each other.
        const QJsonObject record = type->patterns.read(reading.text);
        const QString property = QString::fromLatin1(reading.property);
        // Nothing read means the key is absent, not that it holds null or an empty string. The two
        // need separate checks, since looking up an absent key gives an undefined value, which is
        // not equal to a null one. On failure the message shows what was wrongly read.
        if (reading.value.isNull())
            EXPECT_FALSE(record.contains(property)) << record.value(property).toString().toStdString();
        else
            EXPECT_EQ(record.value(property), reading.value) << record.value(property).toString().toStdString();
    }
}

} // namespace

// Labels vary in their numbering, their order and the hints beside them, yet must lead to the same
// property. An address on one line is split: "12 Example Street, Chatswood NSW 2067" gives the
// street in one case and the postcode "2067" in another. Marital status is the value that changes
// form, from "Widowed" to "widowed". Whose detail it is matters as much as its label: "Date of
// death of the deceased" is read, "Date of birth of informant" is not.
TEST(CertificateStatementPassportWordingTest, ReadsADeathCertificatesItemsHoweverARegistryWordsThem)
{
    // The refused lines stand alone, with no right line beside them. They show that a neighbour's
    // detail is turned away for what it is, not merely outranked by a better one. With the hint
    // "(if any)", the colon decides: the spouse's name is read after it and not without it.
    expectReadings(
        DocumentKind::deathCertificate,
        {
            {QStringLiteral("Date of death (dd/mm/yyyy): 03/04/2025\n"), "dateOfDeath", QStringLiteral("03/04/2025")},
            {QStringLiteral("Place of death (hospital or address): Westmead Hospital\n"), "placeOfDeath",
             QStringLiteral("Westmead Hospital")},
            {QStringLiteral("Occupation (usual): Retired nurse\n"), "occupation", QStringLiteral("Retired nurse")},
            {QStringLiteral("Age (in years): 81\n"), "age", QStringLiteral("81")},
            {QStringLiteral("Age at last birthday: 81\n"), "age", QStringLiteral("81")},
            {QStringLiteral("4. Deceased's family name: CITIZEN\n"), "familyName", QStringLiteral("CITIZEN")},
            {QStringLiteral("Surname of the deceased: CITIZEN\n"), "familyName", QStringLiteral("CITIZEN")},
            {QStringLiteral("Given name(s): Jane Mary\n"), "givenNames", QStringLiteral("Jane Mary")},
            {QStringLiteral("Christian or other names: Jane Mary\n"), "givenNames", QStringLiteral("Jane Mary")},
            {QStringLiteral("Date of death of the deceased: 3 April 2025\n"), "dateOfDeath",
             QStringLiteral("3 April 2025")},
            {QStringLiteral("Date of birth (if known): 1 May 1940\n"), "dateOfBirth", QStringLiteral("1 May 1940")},
            {QStringLiteral("Place of usual residence: 12 Example Street, Chatswood NSW 2067\n"), "streetAddress",
             QStringLiteral("12 Example Street")},
            {QStringLiteral("Usual residential address of deceased: 12 Example Street, Chatswood NSW "
                            "2067\n"),
             "postcode", QStringLiteral("2067")},
            {QStringLiteral("Marital status at date of death: Widowed\n"), "maritalStatus", QStringLiteral("widowed")},
            {QStringLiteral("Name of last spouse or partner: John Citizen\n"), "spouseName",
             QStringLiteral("John Citizen")},
            {QStringLiteral("Spouse (full name): John Citizen\n"), "spouseName", QStringLiteral("John Citizen")},
            // A hint in brackets after a label is no part of its value.
            {QStringLiteral("Spouse's full name (if any) Lorraine May Example\n"), "spouseName", QJsonValue()},
            {QStringLiteral("Spouse's full name (if any): Lorraine May Example\n"), "spouseName",
             QStringLiteral("Lorraine May Example")},
            {QStringLiteral("Full name of deceased (family name in capitals): Gregory Alan EXAMPLE\n"), "fullName",
             QStringLiteral("Gregory Alan EXAMPLE")},
            {QStringLiteral(
                 "Usual residence (street, suburb, state, postcode):\n31 Example Drive\nNIGHTCLIFF NT 0810\n"),
             "suburb", QStringLiteral("NIGHTCLIFF")},
            {QStringLiteral("Date of birth (day/month/year): 22/12/1958\n"), "dateOfBirth",
             QStringLiteral("22/12/1958")},
            {QStringLiteral("Registration No. 2025/012345\n"), "registrationNumber", QStringLiteral("2025/012345")},
            // Neighbouring details: another person's, or the registration's own.
            {QStringLiteral("Date of birth of informant: 1 May 1960\n"), "dateOfBirth", QJsonValue()},
            {QStringLiteral("Occupation of father: Farmer\n"), "occupation", QJsonValue()},
            {QStringLiteral("Place of birth: Dubbo NSW\n"), "placeOfDeath", QJsonValue()},
            {QStringLiteral("Date of burial: 10 April 2025\n"), "dateOfDeath", QJsonValue()},
            {QStringLiteral("Informant's address: 5 Other Road, Ryde NSW 2112\n"), "postcode", QJsonValue()},
            {QStringLiteral("Spouse's occupation: Teacher\n"), "occupation", QJsonValue()},
        });
}

// Digits after the right label are not enough for a member number: a date, an amount of money and
// a number introduced by "USI" are refused, while "6291 0886" is taken from the middle of a
// sentence with its space kept. A fund's name may stand without a label, as in "EXAMPLE WORKERS
// SUPER" above an ABN, and an ABN on the same line is cut off. "Example Super" is taken after
// "Superannuation fund:" but not after "Welcome to", so loosening either rule risks proposing a
// heading as a fund.
TEST(CertificateStatementPassportWordingTest, ReadsASuperStatementsFundAndMemberNumberNeverANeighbour)
{
    // A label must not be taken for a value, whether it stands on the next line, as "Date joined
    // fund" does under "Member number", or after the colon, as in "Fund name: Member number". Both
    // cases expect nothing.
    expectReadings(
        DocumentKind::superStatement,
        {
            {QStringLiteral("Member no: 12345678\n"), "memberNumber", QStringLiteral("12345678")},
            {QStringLiteral("Your member number: 12345678\n"), "memberNumber", QStringLiteral("12345678")},
            {QStringLiteral("Member account number 12345678\n"), "memberNumber", QStringLiteral("12345678")},
            {QStringLiteral("Client number (member): 12345678\n"), "memberNumber", QStringLiteral("12345678")},
            {QStringLiteral("Fund name: Example Retirement Trust\n"), "fundName",
             QStringLiteral("Example Retirement Trust")},
            {QStringLiteral("Name of fund (the Fund): Example Retirement Trust\n"), "fundName",
             QStringLiteral("Example Retirement Trust")},
            {QStringLiteral("Superannuation fund: Example Super\n"), "fundName", QStringLiteral("Example Super")},
            {QStringLiteral("Dear Ms Example,\nThank you for your enquiry. Your member number is 6291 0886.\n"),
             "memberNumber", QStringLiteral("6291 0886")},
            {QStringLiteral("Your employer's member number is not shown.\n"), "memberNumber", QJsonValue()},
            // The fund's other numbers, amounts and dates are no member number.
            {QStringLiteral("Fund ABN: 12 345 678 901\n"), "memberNumber", QJsonValue()},
            {QStringLiteral("Employer number: 445566\n"), "memberNumber", QJsonValue()},
            {QStringLiteral("Member number: 01/07/2024\n"), "memberNumber", QJsonValue()},
            {QStringLiteral("Member number: $12,345.67\n"), "memberNumber", QJsonValue()},
            {QStringLiteral("Member number: USI 12345678901001\n"), "memberNumber", QJsonValue()},
            {QStringLiteral("Member number\nDate joined fund\n"), "memberNumber", QJsonValue()},
            // A heading or a sentence that ends with a fund's word is no fund's name.
            {QStringLiteral("Your Annual Statement for Super\n"), "fundName", QJsonValue()},
            {QStringLiteral("Welcome to Example Super\n"), "fundName", QJsonValue()},
            {QStringLiteral("Annual Member Statement - Superannuation\n"), "fundName", QJsonValue()},
            {QStringLiteral("Thank you for choosing Example Super\n"), "fundName", QJsonValue()},
            {QStringLiteral("Fund name: $12,345.67\n"), "fundName", QJsonValue()},
            {QStringLiteral("Fund name: Member number\n"), "fundName", QJsonValue()},
            {QStringLiteral("EXAMPLE WORKERS SUPER\nABN 12 345 678 901\n"), "fundName",
             QStringLiteral("EXAMPLE WORKERS SUPER")},
            {QStringLiteral("Example Retirement Trust ABN 12 345 678 901\n"), "fundName",
             QStringLiteral("Example Retirement Trust")},
            {QStringLiteral("Example Staff Superannuation Scheme\n"), "fundName",
             QStringLiteral("Example Staff Superannuation Scheme")},
            {QStringLiteral("MEMBER STATEMENT - EXAMPLE SUPER\n"), "fundName", QJsonValue()},
            {QStringLiteral("Example Family Trust\n"), "fundName", QJsonValue()},
            {QStringLiteral("Example Retirement Super Fund ABN 12 345 678 901\n"), "fundName",
             QStringLiteral("Example Retirement Super Fund")},
        });
}

// The second language's label stands between the first label and the value, and must not end up in
// the value: "Surname / Nom: CITIZEN" gives "CITIZEN" alone. Either language may come first. A
// date of issue is printed in the same form as the dates of expiry and birth, so only its label
// keeps it from being read as one of them.
TEST(CertificateStatementPassportWordingTest, ReadsAPassportsBilingualLabels)
{
    // Some labels hold accented letters, so this source has to stay in UTF-8 for the texts to be
    // the ones a passport prints.
    expectReadings(
        DocumentKind::passport,
        {
            {QStringLiteral("Surname / Nom: CITIZEN\n"), "surname", QStringLiteral("CITIZEN")},
            {QStringLiteral("Given names / Prénoms: JANE MARY\n"), "givenNames", QStringLiteral("JANE MARY")},
            {QStringLiteral("Passport No. / No. du passeport: PA1234567\n"), "passportNumber",
             QStringLiteral("PA1234567")},
            {QStringLiteral("Date of expiry / Date d'expiration: 25 SEP 2030\n"), "expiryDate",
             QStringLiteral("25 SEP 2030")},
            {QStringLiteral("Date of birth / Date de naissance: 01 FEB 1980\n"), "dateOfBirth",
             QStringLiteral("01 FEB 1980")},
            {QStringLiteral("Nom / Surname: CITIZEN\n"), "surname", QStringLiteral("CITIZEN")},
            {QStringLiteral("Date of issue / Date de délivrance: 25 SEP 2020\n"), "expiryDate", QJsonValue()},
            {QStringLiteral("Date of issue: 25 SEP 2020\n"), "dateOfBirth", QJsonValue()},
        });
}
