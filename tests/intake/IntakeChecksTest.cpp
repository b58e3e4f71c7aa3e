/*
 * Runs the IntakeChecks functions over tables of values as they may be read from documents. Some
 * functions return an optional warning text, some answer yes or no about dates, streets and field
 * types, and some return a mended string. In the checks that compare dates, a value that is absent
 * or cannot be read as a date raises no objection. Checks that depend on today take a FakeClock,
 * so results do not change with the day the tests run. The loops name their row in a trace or
 * message, because a failure would otherwise point only at the shared assertion.
 */
#include "intake/IntakeChecks.h"
#include "FakeClock.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The warnings are compared as whole strings, so a wording changed in IntakeChecks has to be
// changed here as well, down to the dash.
const QString kBsb = QStringLiteral("Doesn't look like a BSB — check the document");
const QString kFirstName = QStringLiteral("First name doesn't appear in the full name");
const QString kAge = QStringLiteral("Age doesn't match the dates of birth and death");
const QString kRegistration = QStringLiteral("Doesn't look like a registration number — check the document");
const QString kExpired = QStringLiteral("This document appears to be expired");
const QString kAsx = QStringLiteral("Doesn't look like an ASX code — check the document");
const QString kName = QStringLiteral("Doesn't look like a name — check the document");

// std::nullopt stands for a value that was not read, and a null or blank QString for one read as
// nothing; neither warns in the tables that use it.
struct OneValueCase
{
    std::optional<QString> value;
    bool warns;
};

} // namespace

TEST(IntakeChecksTest, BsbIsSixDigitsGroupedOnlyByHyphensOrSpaces)
{
    // The accepted rows hold six digits, whole or split three and three by one hyphen or space.
    // "62-000" fails with five digits and "062-0000" with seven.
    const OneValueCase cases[] = {
        {QStringLiteral("062-000"), false},
        {QStringLiteral("062 000"), false},
        {QStringLiteral("062000"), false},
        {QStringLiteral("٠٦٢-٠٠٠"), false}, // digits of another script count as digits
        {QStringLiteral("062.000"), true},
        {QStringLiteral("62-000"), true},
        {QStringLiteral("BSB 062-000"), true},
        {QStringLiteral("062-0000"), true},
        {QString(), false},
        {std::nullopt, false},
    };
    for (const OneValueCase &c : cases) {
        SCOPED_TRACE(c.value.value_or(QStringLiteral("(absent)")).toStdString());
        // Comparing optionals checks both whether there is a warning and what it says.
        EXPECT_EQ(IntakeChecks::bsbWarning(c.value), c.warns ? std::optional(kBsb) : std::nullopt);
    }
}

TEST(IntakeChecksTest, FirstNameMustOccurInTheFullNameIgnoringCase)
{
    // "Anne" is found in "MARY ANNE CITIZEN" only when case is ignored. An empty first name or an
    // absent full name leaves nothing to compare, so neither warns.
    const struct
    {
        std::optional<QString> fullName;
        std::optional<QString> firstName;
        bool warns;
    } cases[] = {
        {QStringLiteral("MARY ANNE CITIZEN"), QStringLiteral("Anne"), false},
        {QStringLiteral("MARY ANNE CITIZEN"), QStringLiteral("Ann"), false}, // a substring is enough
        {QStringLiteral("MARY ANNE CITIZEN"), QStringLiteral("Joan"), true},
        {QStringLiteral("MARY ANNE CITIZEN"), QString(), false},
        {std::nullopt, QStringLiteral("Joan"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.firstName.value_or(QStringLiteral("(absent)")).toStdString());
        EXPECT_EQ(IntakeChecks::firstNameWarning(c.fullName, c.firstName),
                  c.warns ? std::optional(kFirstName) : std::nullopt);
    }
}

TEST(IntakeChecksTest, ANameHoldsAtLeastTwoLetters)
{
    // "Jo" is the shortest accepted name here. "J." warns because the full stop is no letter and
    // leaves just one, while a blank value passes as nothing read.
    const OneValueCase cases[] = {
        {QStringLiteral("Trevor Anne Lovejoy"), false},
        {QStringLiteral("Jo"), false},
        {QStringLiteral("Zoë"), false},
        {QStringLiteral("4"), true},
        {QStringLiteral("|"), true},
        {QStringLiteral("J."), true},
        {QStringLiteral(" "), false},
        {std::nullopt, false},
    };
    for (const OneValueCase &c : cases) {
        SCOPED_TRACE(c.value.value_or(QStringLiteral("(absent)")).toStdString());
        EXPECT_EQ(IntakeChecks::nameWarning(c.value), c.warns ? std::optional(kName) : std::nullopt);
    }
}

TEST(IntakeChecksTest, AgeMayBeOneYearOffTheWholeYearsBetweenTheDates)
{
    // 3 March 1944 to 1 March 2025 is 80 whole years.
    const struct
    {
        std::optional<QString> age;
        QString dateOfBirth;
        bool warns;
    } cases[] = {
        {QStringLiteral("80"), QStringLiteral("3 March 1944"), false},
        {QStringLiteral(" 81 "), QStringLiteral("3 March 1944"), false},
        {QStringLiteral("79"), QStringLiteral("3 March 1944"), false},
        {QStringLiteral("82"), QStringLiteral("3 March 1944"), true},
        {QStringLiteral("78"), QStringLiteral("3 March 1944"), true},
        {QStringLiteral("80 years"), QStringLiteral("3 March 1944"), false}, // not a whole number: not checked
        {QStringLiteral("82"), QStringLiteral("03/03/44"), true},            // a two-digit year of the last century
        {QStringLiteral("80"), QStringLiteral("sometime in 1944"), false},
        {std::nullopt, QStringLiteral("3 March 1944"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.age.value_or(QStringLiteral("(absent)")).toStdString() + " " + c.dateOfBirth.toStdString());
        // With 80 whole years as the middle, 79 to 81 pass and 78 and 82 warn. The birthday, 3
        // March, falls two days after the death, so subtracting the years alone would give 81. In
        // the two-digit row 44 is taken as 1944, which leaves 82 two years out.
        EXPECT_EQ(IntakeChecks::ageWarning(c.age, c.dateOfBirth, QStringLiteral("1 March 2025")),
                  c.warns ? std::optional(kAge) : std::nullopt);
    }
}

TEST(IntakeChecksTest, ADeathIsOnOrAfterTheBirthItEnds)
{
    // Numeric dates are read day first. The row of 13 May against "12/05/2025" shows it: as 12 May
    // the death comes a day before the birth and warns, whereas as 5 December it would come after
    // the birth and pass.
    const struct
    {
        std::optional<QString> birth;
        std::optional<QString> death;
        bool warns;
    } cases[] = {
        {QStringLiteral("3 March 1944"), QStringLiteral("3/4/2025"), false},
        {QStringLiteral("3/4/2025"), QStringLiteral("3 March 1944"), true},   // the two read for each other
        {QStringLiteral("12 May 2025"), QStringLiteral("12/05/2025"), false}, // died the day of birth
        {QStringLiteral("13 May 2025"), QStringLiteral("12/05/2025"), true},
        {QStringLiteral("3 March 1944"), std::nullopt, false},
        {std::nullopt, QStringLiteral("3/4/2025"), false},
        {QStringLiteral("not a date"), QStringLiteral("3/4/2025"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.birth.value_or(QStringLiteral("-")).toStdString() + " / "
                     + c.death.value_or(QStringLiteral("-")).toStdString());
        // Only the presence of a warning is compared here, not its wording.
        EXPECT_EQ(IntakeChecks::deathAfterBirthWarning(c.birth, c.death).has_value(), c.warns);
    }
}

TEST(IntakeChecksTest, RegistrationNumberIsFourOrMoreDigitsWithAnOptionalFourDigitYear)
{
    // "123/2025" fails on the three digits before the year and "1028453/25" on its two-digit year.
    // One leading letter is accepted, as in "D192728", but the five of "DEATH192728" are not.
    const OneValueCase cases[] = {
        {QStringLiteral("1028453/2025"), false}, {QStringLiteral("2025/1028453"), false}, // the year written first
        {QStringLiteral("1028453"), false},      {QStringLiteral("123/2025"), true},
        {QStringLiteral("1028453/25"), true},    {QStringLiteral("ABCD/2025"), true},
        {QStringLiteral("D192728/2025"), false}, {QStringLiteral("DEATH192728/2025"), true}, // a register's letters
        {QStringLiteral("///"), true},                                                       // nothing to split
        {QStringLiteral("  "), false},           {std::nullopt, false},
    };
    for (const OneValueCase &c : cases) {
        SCOPED_TRACE(c.value.value_or(QStringLiteral("(absent)")).toStdString());
        EXPECT_EQ(IntakeChecks::registrationNumberWarning(c.value),
                  c.warns ? std::optional(kRegistration) : std::nullopt);
    }
}

TEST(IntakeChecksTest, ADocumentExpiringTodayHasExpired)
{
    // Today is 4 March 2025 at 09:30. A document dated that day already warns in the morning, so
    // whole days are compared and the time plays no part.
    const FakeClock clock(QDateTime(QDate(2025, 3, 4), QTime(9, 30), Qt::LocalTime));
    // "12/01/24" is read as a date in 2024, which has passed. "12/13/24" is not retried with the
    // month first, which would give 13 December 2024 and a warning.
    const OneValueCase cases[] = {
        {QStringLiteral("3 March 2025"), true},  {QStringLiteral("4 March 2025"), true},
        {QStringLiteral("5 March 2025"), false}, {QStringLiteral("12/01/2024"), true},
        {QStringLiteral("12/01/24"), true},      {QStringLiteral("12/13/24"), false}, // no such month: not read
        {QStringLiteral("no expiry"), false},    {std::nullopt, false},
    };
    for (const OneValueCase &c : cases) {
        SCOPED_TRACE(c.value.value_or(QStringLiteral("(absent)")).toStdString());
        EXPECT_EQ(IntakeChecks::expiryWarning(c.value, clock), c.warns ? std::optional(kExpired) : std::nullopt);
    }
}

TEST(IntakeChecksTest, AHolderIsBornBeforeTheDocumentExpires)
{
    EXPECT_TRUE(IntakeChecks::bornBeforeExpiry(QStringLiteral("1975-09-02"), QStringLiteral("2028-06-14")));
    EXPECT_FALSE(IntakeChecks::bornBeforeExpiry(QStringLiteral("2028-06-14"), QStringLiteral("1975-09-02")));
    // The comparison is strict: a birth on the expiry day itself does not fit.
    EXPECT_FALSE(IntakeChecks::bornBeforeExpiry(QStringLiteral("2028-06-14"), QStringLiteral("2028-06-14")));
    // A date not read leaves the other alone.
    EXPECT_TRUE(IntakeChecks::bornBeforeExpiry(QString(), QStringLiteral("1975-09-02")));
    EXPECT_TRUE(IntakeChecks::bornBeforeExpiry(QStringLiteral("2028-06-14"), QStringLiteral("ONGOING")));
    // A kind issued only to holders of an age: its holder is that old when it expires.
    const struct
    {
        const char *born;
        const char *expires;
        bool fits;
    } aged[] = {
        {"1975-09-02", "2028-06-14", true},
        {"2010-06-14", "2026-06-14", true},
        {"2010-06-15", "2026-06-14", false},
        // An issue date read for the date of birth: a licence runs ten years at most.
        {"2018-06-14", "2028-06-14", false},
        {"2028-06-14", "1975-09-02", false},
    };
    for (const auto &c : aged) {
        SCOPED_TRACE(c.born);
        // The third argument is the least age in years on the expiry day. A holder born on
        // 2010-06-14 turns 16 on 2026-06-14 and fits; one born a day later is still 15 and does
        // not. The 2018 row gives an age of only 10.
        EXPECT_EQ(IntakeChecks::bornBeforeExpiry(QString::fromLatin1(c.born), QString::fromLatin1(c.expires), 16),
                  c.fits);
    }
}

// In the last assertion, taking "1-05-2031" out of the card number would give 1 May 2031, later
// than the 1 May 2030 passed in, and the answer would be false. With no printed date to compare
// with, the value passes although the page does not show it.
TEST(IntakeChecksTest, AnExpiryIsTheLastDateACardPrintsAndABirthTheFirst)
{
    using Bound = IntakeChecks::DateBound;
    // Issue, expiry and birth side by side in three forms, as a card prints them in a row.
    const QString row = QStringLiteral("ISSUE 14 AUG 2023  EXPIRY 14/08/2033  DATE OF BIRTH 02-05-1977\n"
                                       "Class C issued 3 March 2001\n");
    // The text holds four dates: 14 August 2023, 14 August 2033, 2 May 1977 and 3 March 2001. Of
    // these only the 2033 one is the last and only the 1977 one the first. They are compared as
    // dates, not as text, so "2033-08-14" passes although the card prints "14/08/2033".
    const struct
    {
        const char *date;
        Bound bound;
        bool bounds;
    } cases[] = {
        {"14/08/2033", Bound::last, true},
        {"2033-08-14", Bound::last, true},
        // The issue read for the expiry, or for the date of birth.
        {"14 AUG 2023", Bound::last, false},
        {"14 AUG 2023", Bound::first, false},
        {"3 March 2001", Bound::first, false},
        {"02-05-1977", Bound::first, true},
        {"02-05-1977", Bound::last, false},
        // A value that is no date is left to the other checks.
        {"ONGOING", Bound::last, true},
        {"", Bound::first, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.date) + (c.bound == Bound::last ? " last" : " first"));
        EXPECT_EQ(IntakeChecks::boundsPrintedDates(QString::fromLatin1(c.date), row, c.bound), c.bounds);
    }
    // Figures that only look like a date's, inside a number or a street, are no printed date.
    EXPECT_TRUE(IntakeChecks::boundsPrintedDates(QStringLiteral("1 May 2030"),
                                                 QStringLiteral("Card No 2041-05-2031\n12 May Street"), Bound::last));
}

TEST(IntakeChecksTest, AHolderIsBornByTodayAndADocumentExpiresWithinItsTerm)
{
    const FakeClock clock(QDateTime(QDate(2025, 3, 4), QTime(9, 30), Qt::LocalTime));
    const struct
    {
        // Each row feeds one date to both checks, first as a birth and then as an expiry. A past
        // date such as 1975 passes the second too, because expiresWithinTerm sets only an upper
        // limit; documents that have run out are left to expiryWarning.
        std::optional<QString> date;
        bool born;
        bool withinTenYears;
    } cases[] = {
        {QStringLiteral("02/09/1975"), true, true},
        {QStringLiteral("4 March 2025"), true, true},
        {QStringLiteral("5 March 2025"), false, true},
        // Ten years and one more from today at most: "2053" read for "2033" is not an expiry.
        {QStringLiteral("4 March 2036"), false, true},
        {QStringLiteral("5 March 2036"), false, false},
        {QStringLiteral("14 JUN 2053"), false, false},
        // What is not read as a date is left to the other checks.
        {QStringLiteral("ONGOING"), true, true},
        {std::nullopt, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.value_or(QStringLiteral("(absent)")).toStdString());
        EXPECT_EQ(IntakeChecks::bornByToday(c.date, clock), c.born);
        // With a term of 10 and today at 4 March 2025, the latest accepted expiry is 10 + 1 years
        // on, 4 March 2036 inclusive; the day after it fails.
        EXPECT_EQ(IntakeChecks::expiresWithinTerm(c.date, clock, 10), c.withinTenYears);
    }
}

TEST(IntakeChecksTest, AsxCodeIsThreeToFiveUpperCaseLettersOrDigits)
{
    // "BHP." and "BH P" are four characters long, within the limits, and warn because of the full
    // stop and the space. "BH" and "BHPGR1" fall just outside the limits with two and six
    // characters, and "bhp" is not raised to upper case before the check.
    const OneValueCase cases[] = {
        {QStringLiteral("BHP"), false}, {QStringLiteral("CBA"), false}, {QStringLiteral("A2M"), false},
        {QStringLiteral("ÄBC"), false}, // upper case outside A to Z
        {QStringLiteral("bhp"), true},  {QStringLiteral("BH"), true},   {QStringLiteral("BHPGR1"), true},
        {QStringLiteral("BHP."), true}, {QStringLiteral("BH P"), true}, {QString(), false},
        {std::nullopt, false},
    };
    for (const OneValueCase &c : cases) {
        SCOPED_TRACE(c.value.value_or(QStringLiteral("(absent)")).toStdString());
        EXPECT_EQ(IntakeChecks::asxCodeWarning(c.value), c.warns ? std::optional(kAsx) : std::nullopt);
    }
}

TEST(IntakeChecksTest, AStreetThePagePrintsUnderAnotherNumberIsInDoubt)
{
    // Two kinds of near miss raise doubt: the same street name under another number, as 22 and 92
    // Jacaranda Parade, and the same number with a name one letter apart, as Beuiah and Beulah.
    // When name and number both differ, or the names are further apart as Hill and Mall are, the
    // other line is taken as a different address and says nothing about this one.
    const struct
    {
        const char *why;
        const char *street;
        // Other mentions on the page are matched ignoring case, even with a replacement character
        // after the number. Where there is a unit, the number next to the street name counts:
        // "Unit 3 22" and "2/22" both give 22.
        const char *page;
        bool agrees;
    } cases[] = {
        {"printed once", "22 Jacaranda Parade", "Usual residence: 22 Jacaranda Parade\nTOOWONG QLD 4066\n", true},
        {"printed twice alike", "22 Jacaranda Parade",
         "Place of death: 22 Jacaranda Parade, Toowong\nUsual residence: 22 Jacaranda Parade\n", true},
        {"a figure of one misread", "92 Jacaranda Parade",
         "Place of death: 22 Jacaranda Parade, Toowong\nUsual residence: 92 Jacaranda Parade\n", false},
        {"the other read in doubt and in capitals", "92 Jacaranda Parade",
         "Place of death: 22\uFFFD JACARANDA PARADE\nUsual residence: 92 Jacaranda Parade\n", false},
        {"a unit before the number", "Unit 3 22 Jacaranda Parade",
         "Usual residence: Unit 3 22 Jacaranda Parade\nInformant: 2/22 Jacaranda Parade\n", true},
        {"another number in the same street, which is not told from a misread one", "22 Jacaranda Parade",
         "Usual residence: 22 Jacaranda Parade\nInformant: 122 Jacaranda Parade\n", false},
        {"another street", "22 Jacaranda Parade", "Usual residence: 22 Jacaranda Parade\nInformant: 5 Hope Street\n",
         true},
        {"no number", "Jacaranda Parade", "Place of death: 22 Jacaranda Parade\n", true},
        {"its name misread under the same number", "27 Beuiah Road",
         "Usual address: 27 Beuiah Road, NORWOOD SA 5067\nInformant: Dorothy May MCKENZIE, 27 Beulah Road\n", false},
        {"the same number in another street", "27 Beulah Road",
         "Usual address: 27 Beulah Road\nInformant: 27 Hope Street\n", true},
        {"a street a letter apart, which is not told from a misread one", "27 Hill Road",
         "Usual address: 27 Hill Road\nInformant: 27 Mill Road\n", false},
        {"the same number in a street two letters apart", "27 Hill Road",
         "Usual address: 27 Hill Road\nInformant: 27 Mall Lane\n", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(IntakeChecks::streetNumberAgrees(QString::fromUtf8(c.street), QString::fromUtf8(c.page)), c.agrees);
    }
}

TEST(IntakeChecksTest, ACompanysLtdMisreadIsMended)
{
    // The misread suffix is replaced as a whole last word and a full stop after it is kept, so
    // "Itd." becomes "Ltd.". "Lid" by itself stays, since no company name comes before it.
    const struct
    {
        const char *read;
        const char *mended;
    } cases[] = {
        {"Quokka Mutual Insurance Lid", "Quokka Mutual Insurance Ltd"},
        {"Example Holdings Pty Lld", "Example Holdings Pty Ltd"},
        {"Example Mining Itd.", "Example Mining Ltd."},
        {"Example Super Pty L1d", "Example Super Pty Ltd"},
        // Only a last word, and only what "Ltd" is misread as.
        {"Lidcombe Mutual Insurance", "Lidcombe Mutual Insurance"},
        {"Example Lid Makers Limited", "Example Lid Makers Limited"},
        {"Example Insurance Ltd", "Example Insurance Ltd"},
        {"Lid", "Lid"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IntakeChecks::mendedCompanySuffix(QString::fromUtf8(c.read)), QString::fromUtf8(c.mended)) << c.read;
}

TEST(IntakeChecksTest, ValuesMustFitTheirFieldsTypeAndNamesRecognitionMayHaveMisreadAreDoubted)
{
    // The labels are in lower case, while values come as printed: "Nom" is refused although its
    // case differs, and "12. Marital status" although a number stands before it. "ACCOUNT HOLDER"
    // is not in the set as a phrase, but both its words are, in "account number" and "card
    // holder", and it is refused too.
    const QSet<QString> labels{
        QStringLiteral("marital status"), QStringLiteral("burial or cremation"), QStringLiteral("nom"),
        QStringLiteral("account number"), QStringLiteral("card holder"),         QStringLiteral("date of statement"),
        QStringLiteral("plan"),           QStringLiteral("plan of subdivision"), QStringLiteral("spouse")};
    // For people, a full name needs more than one word: "McAllister" fails as a witness's full
    // name, while "MCALLISTER" fits a surname field. A single letter at the end, as in "Lorraine
    // William O", counts as cut short. Hyphens, apostrophes and brackets are accepted in names;
    // "!" and "|" are not.
    const struct
    {
        // The key selects the rule, so what fits one field may not fit another: "Spouse" is a
        // relationship but no spouse's name, and "12,500" is a count of shares while "450,000" is
        // no policy number.
        const char *key;
        // The grouping of digits matters as well as their count. "130012345" fits as a member
        // number, but "1300 300 273" is set out like a telephone number and does not. Likewise
        // "046 117 283" fits as an identity document number, while "0412 345 678" and "14 06 2028"
        // do not.
        QString value;
        // Numbers can also be too short to fit. As an account number "4417" fails and "61 4820",
        // with six digits, passes; as an identity document number "2800" fails and "A12345"
        // passes.
        bool fits;
    } cases[] = {
        {"deceased.occupation", QStringLiteral("Burial or cremation"), false}, // the next column's label
        {"deceased.occupation", QStringLiteral("12. Marital status"), false},
        {"client.surname", QStringLiteral("Nom"), false}, // a translation of a label
        {"client.given_names", QStringLiteral("/ Prénoms"), false},
        {"client.surname", QStringLiteral("MCALLISTER"), true},
        {"client.surname", QStringLiteral("P1234567"), false},
        {"client.dob", QStringLiteral("18 Sep 1961"), true},
        {"client.dob", QStringLiteral("AUSTRALIAN"), false},
        {"deceased.postcode", QStringLiteral("2067"), true},
        {"deceased.postcode", QStringLiteral("NSW"), false},
        {"deceased.state", QStringLiteral("NSW"), true},
        {"deceased.age", QStringLiteral("Male"), false},
        {"insurer.name", QStringLiteral("Harbour Mutual Insurance"), true},
        // The headings of the next column, read beside a label as its value.
        {"super.fund_name", QStringLiteral("ACCOUNT HOLDER"), false},
        {"super.fund_name", QStringLiteral("Statement of account"), false},
        {"super.fund_name", QStringLiteral("Harbourside Super"), true},
        {"super.member_number", QStringLiteral("STATEMENT"), false},
        {"super.member_number", QStringLiteral("89984982"), true},
        // A member number's neighbours: a day, the fund's ABN, its telephone number.
        {"super.member_number", QStringLiteral("12"), false},
        {"super.member_number", QStringLiteral("12 345 678 901"), false},
        {"super.member_number", QStringLiteral("1300 300 273"), false},
        {"super.member_number", QStringLiteral("6291 0886"), true},
        {"super.member_number", QStringLiteral("M-00123456"), true},
        {"super.member_number", QStringLiteral("130012345"), true},
        {"insurance.policy_number", QStringLiteral("HMI-4471-A"), true},
        // A licence number in its printed groups; a date or a telephone number read beside its label.
        {"aml.primary_id_number", QStringLiteral("046 117 283"), true},
        {"aml.primary_id_number", QStringLiteral("1234987"), true},
        {"aml.primary_id_number", QStringLiteral("14 06 2028"), false},
        {"aml.primary_id_number", QStringLiteral("05/02/2030"), false},
        {"aml.primary_id_number", QStringLiteral("18-FEB-1970"), false},
        {"aml.primary_id_number", QStringLiteral("13 23 80"), false},
        {"aml.primary_id_number", QStringLiteral("(02) 9876 5432"), false},
        {"aml.primary_id_number", QStringLiteral("0412 345 678"), false},
        // No licence or passport number is as short as a postcode or a day and month beside it.
        {"aml.primary_id_number", QStringLiteral("2800"), false},
        {"aml.primary_id_number", QStringLiteral("14 06"), false},
        {"aml.primary_id_number", QStringLiteral("A12345"), true},
        {"aml.primary_id_number", QStringLiteral("N1009638"), true},
        {"insurance.policy_number", QStringLiteral("1800 640 200"), false},
        {"bank.account_cba", QStringLiteral("Account holder"), false},
        {"bank.account_stgeorge", QStringLiteral("447"), false},
        {"bank.account_anz", QStringLiteral("4417"), false},
        {"bank.account_anz", QStringLiteral("4417 2280"), true},
        {"bank.account_westpac", QStringLiteral("61 4820"), true},
        // A second pair read into the value; a date or an age no document holds.
        {"insurer.name", QStringLiteral("Policy No.: LF5245430"), false},
        {"deceased.date_of_death", QStringLiteral("20 November 1024"), false},
        {"deceased.date_of_death", QStringLiteral("20 November 2024"), true},
        {"deceased.age", QStringLiteral("187"), false},
        {"deceased.age", QStringLiteral("87"), true},
        // A zero or a letter O: the user reads it from the document.
        {"insurance.policy_number", QStringLiteral("LFO810243"), false},
        {"insurance.policy_number", QStringLiteral("LF0810243"), true},
        {"shares.srn", QStringLiteral("I2255949401"), true},
        // An amount read beside a number's label is a premium, an excess or a balance; a count of
        // shares is printed as an amount is.
        {"insurance.policy_number", QStringLiteral("$1,245.60"), false},
        {"insurance.policy_number", QStringLiteral("450,000"), false},
        {"super.member_number", QStringLiteral("118.20"), false},
        {"insurance.policy_number", QStringLiteral("HC 0418 2297 15"), true},
        {"shares.number_figures", QStringLiteral("12,500"), true},
        // Names read with a label, or cut short.
        {"deceased.full_name", QStringLiteral("Wendy Mary Sharma"), true},
        {"deceased.full_name", QStringLiteral("Wendy Date of birth"), false},
        {"deceased.spouse_name", QStringLiteral("Rajesh Anne Hazelwood Occupation"), false},
        {"executor.full_names", QStringLiteral("Lorraine William O"), false},
        {"witness1.full_name", QStringLiteral("McAllister"), false},
        {"client.surname", QStringLiteral("O'BRIEN"), true},
        // A mark read for a letter of a name.
        {"client.given_names", QStringLiteral("ME! LING"), false},
        {"client.surname", QStringLiteral("WI|SON"), false},
        {"client.given_names", QStringLiteral("Anna-Lise (Annie)"), true},
        // A kind of cover in label words names what it covers; the next column's heading does not.
        {"insurance.type", QStringLiteral("Life insurance"), true},
        {"insurance.type", QStringLiteral("Home and contents"), true},
        {"insurance.type", QStringLiteral("Marine cargo"), true},
        {"insurance.type", QStringLiteral("Motorcycle"), true},
        {"insurance.type", QStringLiteral("Critical illness"), true},
        {"insurance.type", QStringLiteral("Harbourview Pty Ltd"), false},
        {"insurance.type", QStringLiteral("Sum insured"), false},
        {"insurance.type", QStringLiteral("Policy number"), false},
        // A seal's letter or a speck read beside a place's or a calling's label names nothing.
        {"deceased.place_of_death", QStringLiteral("R"), false},
        {"deceased.place_of_death", QStringLiteral("1 R"), false},
        {"deceased.place_of_death", QStringLiteral("Ayr"), true},
        {"deceased.occupation", QStringLiteral("M"), false},
        {"deceased.suburb", QStringLiteral("NORTH GEELONG"), true},
        // A plan named by its kind, whose words a label starts with too.
        {"property.plan", QStringLiteral("Plan of Subdivision 512345K"), true},
        {"property.plan", QStringLiteral("Survey Plan 123456"), true},
        {"property.plan", QStringLiteral("Plan of subdivision"), false},
        // A relationship is its set's value's name, whatever label is worded the same.
        {"beneficiary1.relationship", QStringLiteral("Spouse"), true},
        {"deceased.spouse_name", QStringLiteral("Spouse"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value.toStdString());
        // Label words do not rule a value out when something more specific comes with them: "Plan
        // of subdivision" is itself in the set and fails, but "Plan of Subdivision 512345K" names
        // one plan and passes.
        EXPECT_EQ(IntakeChecks::fitsFieldType(QString::fromLatin1(c.key), c.value, labels), c.fits);
    }
    // "lan" begins with a small L where "Ian" has a capital I. A word in lower case is not enough
    // to warn, since the "la" of "Maria la Rosa" belongs to the name.
    EXPECT_TRUE(IntakeChecks::misreadNameWarning(QStringLiteral("Douglas lan MCALLISTER")));
    EXPECT_FALSE(IntakeChecks::misreadNameWarning(QStringLiteral("Douglas Ian MCALLISTER")));
    EXPECT_FALSE(IntakeChecks::misreadNameWarning(QStringLiteral("Maria la Rosa")));
    EXPECT_EQ(IntakeChecks::likelyName(QStringLiteral("Douglas lan MCALLISTER")),
              QStringLiteral("Douglas Ian MCALLISTER"));
    EXPECT_EQ(IntakeChecks::likelyName(QStringLiteral("lsabel lrene Paulson")), QStringLiteral("Isabel Irene Paulson"));
    EXPECT_EQ(IntakeChecks::likelyName(QStringLiteral("Maria la Rosa")), QStringLiteral("Maria la Rosa"));
    // A capital L at the start of a word is left alone, as is the l inside "Carlos".
    EXPECT_EQ(IntakeChecks::likelyName(QStringLiteral("Carlos Lopez")), QStringLiteral("Carlos Lopez"));
}
