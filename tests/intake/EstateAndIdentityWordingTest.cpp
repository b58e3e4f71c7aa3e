// Death certificates, wills, licences, passports, title searches and superannuation statements worded as
// other issuers and solicitors word them, as recognition reads them: each kind's reading and the classification.
#include "intake/DocumentKind.h"
#include "intake/DocumentKindCues.h"
#include "intake/IntakeDocumentType.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <gtest/gtest.h>

namespace {

// What the rules read from `text` for the extractor of `kind`.
QJsonObject readAs(DocumentKind kind, const QString &text)
{
    // A kind with no registered document type records a failure here and then yields an empty
    // record, so the remaining cases still run instead of dereferencing a null pointer. The
    // failure has to be recorded at this point, since an empty record satisfies the cases that
    // expect nothing to be read.
    const IntakeDocumentType *type = intakeDocumentType(kind);
    EXPECT_NE(type, nullptr);
    return type ? type->patterns.read(text) : QJsonObject();
}

// One property expected of one text. A text that yields several properties is listed once for each
// of them, and whatever else its record holds is not looked at, so an additional reading does not
// fail a case.
struct Reading
{
    DocumentKind kind;
    QString text;
    // Must match the record's key letter for letter. In a case that expects nothing, a name that
    // no reading uses is absent as well, so the case would pass without testing the rule it was
    // written for.
    const char *property;
    QJsonValue value; // null: nothing read
};

void expectReadings(std::initializer_list<Reading> readings)
{
    for (const Reading &reading : readings) {
        // The checks of all cases share the same few source lines, so the text itself is added to
        // a failure message to tell which case it came from. The checks are non-fatal, and the
        // cases after a failing one still run.
        SCOPED_TRACE(reading.text.toStdString());
        const QJsonObject record = readAs(reading.kind, reading.text);
        const QString property = QString::fromLatin1(reading.property);
        // A default-built QJsonValue is null and means that the key must be missing altogether; a
        // key present with an empty string fails, and the message then shows the value read. Other
        // values are compared by type as well as content: an age is expected as the string "81",
        // which would not equal the number 81.
        if (reading.value.isNull())
            EXPECT_FALSE(record.contains(property)) << record.value(property).toString().toStdString();
        else
            EXPECT_EQ(record.value(property), reading.value);
    }
}

} // namespace

// Many of these texts are a single labelled line, so a pass shows that the label is understood
// without a heading or neighbours to help. Values come back in two manners. Names, places and
// dates keep the printed wording, as in "on or about 3 April 2025", while sex and marital status
// become fixed words: F gives female and Widower gives widowed.
TEST(EstateAndIdentityWordingTest, ReadsADeathCertificatesParticularsInOtherRegistriesWords)
{
    const DocumentKind death = DocumentKind::deathCertificate;
    // A date followed by other words differs from a date that is one end of a span. "3 April 2025
    // at Westmead Hospital" gives the date alone, but "2 June 2024 or 3 June 2024 at Toowong"
    // keeps its full wording, because cutting it to 2 June would state a day the certificate does
    // not. Under the combined date and place label, two dates give nothing. In the second
    // informant case both people are farmers, so the later occupation must not cancel the
    // deceased's own.
    expectReadings({
        {death, QStringLiteral("Deceased's surname: CITIZEN\n"), "familyName", QStringLiteral("CITIZEN")},
        {death, QStringLiteral("First and middle names: Jane Mary\n"), "givenNames", QStringLiteral("Jane Mary")},
        {death, QStringLiteral("Date died: 3 April 2025\n"), "dateOfDeath", QStringLiteral("3 April 2025")},
        {death, QStringLiteral("Date and place of death: 3 April 2025, Westmead Hospital\n"), "dateOfDeath",
         QStringLiteral("3 April 2025")},
        {death, QStringLiteral("Location of death: Westmead Hospital\n"), "placeOfDeath",
         QStringLiteral("Westmead Hospital")},
        {death, QStringLiteral("Place of residence: 12 Example Street, Chatswood NSW 2067\n"), "suburb",
         QStringLiteral("Chatswood")},
        {death, QStringLiteral("Profession: Retired nurse\n"), "occupation", QStringLiteral("Retired nurse")},
        {death, QStringLiteral("Name and surname of deceased: Colin Reginald THORNBURY\n"), "fullName",
         QStringLiteral("Colin Reginald THORNBURY")},
        {death, QStringLiteral("Age of deceased: 81\n"), "age", QStringLiteral("81")},
        {death, QStringLiteral("Gender: F\n"), "sex", QStringLiteral("female")},
        {death, QStringLiteral("Civil status: Widower\n"), "maritalStatus", QStringLiteral("widowed")},
        {death, QStringLiteral("Name of surviving spouse: John Citizen\n"), "spouseName",
         QStringLiteral("John Citizen")},
        {death, QStringLiteral("Death registration number: 1028453/2025\n"), "registrationNumber",
         QStringLiteral("1028453/2025")},
        {death, QStringLiteral("Certificate No.: 1028453/2025\n"), "registrationNumber",
         QStringLiteral("1028453/2025")},
        // A certificate's own serial is no registration: it is not numbered within a year.
        {death, QStringLiteral("Certificate No.: 88812345\n"), "registrationNumber", QJsonValue()},
        {death, QStringLiteral("When registered: 10/04/2025\n"), "registrationDate", QStringLiteral("10/04/2025")},
        // Labels known by their words, in wordings no list above holds.
        {death, QStringLiteral("Day of death: 3 April 2025\n"), "dateOfDeath", QStringLiteral("3 April 2025")},
        {death, QStringLiteral("Location where the deceased died: Westmead Hospital\n"), "placeOfDeath",
         QStringLiteral("Westmead Hospital")},
        {death, QStringLiteral("Main profession: Retired nurse\n"), "occupation", QStringLiteral("Retired nurse")},
        // A date that leads its value, whatever the value says after it.
        {death, QStringLiteral("Died: 3 April 2025 at Westmead Hospital\n"), "dateOfDeath",
         QStringLiteral("3 April 2025")},
        {death, QStringLiteral("Born: 1 May 1940, Dubbo NSW\n"), "dateOfBirth", QStringLiteral("1 May 1940")},
        {death, QStringLiteral("Date of death: on or about 3 April 2025\n"), "dateOfDeath",
         QStringLiteral("on or about 3 April 2025")},
        // The informant's occupation, printed after the deceased's particulars, is never the deceased's.
        {death,
         QStringLiteral("Particulars of deceased\nGiven names: Margaret Evelyn\nInformant: Peter DELACROIX, 9 Hope "
                        "Street Bendigo VIC 3550\n18 Relationship to deceased: Son\nOccupation: Accountant\n"),
         "occupation", QJsonValue()},
        {death,
         QStringLiteral("Occupation: Farmer\n17 Particulars of informant\nName: Peter DELACROIX\nOccupation: Farmer\n"),
         "occupation", QStringLiteral("Farmer")},
        // A range of days is taken as printed, never its first day alone.
        {death, QStringLiteral("Date of death: 2 June 2024 - 5 June 2024\n"), "dateOfDeath",
         QStringLiteral("2 June 2024 - 5 June 2024")},
        {death, QStringLiteral("Died: 2 June 2024 or 3 June 2024 at Toowong\n"), "dateOfDeath",
         QStringLiteral("2 June 2024 or 3 June 2024 at Toowong")},
        {death, QStringLiteral("Date of death: 02/06/2024 to 05/06/2024\n"), "dateOfDeath",
         QStringLiteral("02/06/2024 to 05/06/2024")},
        {death, QStringLiteral("Date and place of death: 2 June 2024 and 3 June 2024, Toowong\n"), "dateOfDeath",
         QJsonValue()},
        {death, QStringLiteral("Date of death: Between 2 and 5 June 2024\n"), "dateOfDeath",
         QStringLiteral("Between 2 and 5 June 2024")},
        {death, QStringLiteral("Late of: 12 Example Street, Chatswood NSW 2067\n"), "suburb",
         QStringLiteral("Chatswood")},
        // Another person's date of death or birth is not the deceased's.
        {death, QStringLiteral("Date of death of spouse: 1 May 2001\n"), "dateOfDeath", QJsonValue()},
        {death, QStringLiteral("Date of death of spouse: 1 May 2001 at Dubbo\n"), "dateOfDeath", QJsonValue()},
        {death, QStringLiteral("Father's date of birth: 1 May 1901\n"), "dateOfBirth", QJsonValue()},
    });
}

// A first line that ends in a comma is unfinished. With "Adelaide" below it, the two lines are
// joined and the line break is kept in the value. With a "Usual residence" pair below it, the rest
// of the place is not there to read, so nothing is offered. "Westmead Hospital, Westmead" has no
// comma at its end and counts as whole, although the same label follows it.
TEST(EstateAndIdentityWordingTest, ReadsAPlaceOfDeathOverItsLinesWholeOrNotAtAll)
{
    const DocumentKind death = DocumentKind::deathCertificate;
    expectReadings({
        {death, QStringLiteral("PLACE OF DEATH Royal Adelaide Hospital, North Terrace,\nAdelaide\n"), "placeOfDeath",
         QStringLiteral("Royal Adelaide Hospital, North Terrace,\nAdelaide")},
        {death, QStringLiteral("Place of death: Westmead Hospital, Westmead\nUsual residence: 1 Example Street\n"),
         "placeOfDeath", QStringLiteral("Westmead Hospital, Westmead")},
        // Its first line alone, when the next is another pair's, is not all of it.
        {death, QStringLiteral("Place of death: Royal Adelaide Hospital,\nUsual residence: 1 Example Street\n"),
         "placeOfDeath", QJsonValue()},
    });
}

// The counterpart of the place of death test above: here no comma at the end of the first line
// shows that the value goes on, so the look of the next line decides. Words that could finish the
// value, such as "Park" after "Bedford" or "ASHCOMBE" after "Patricia Maree", void the reading.
// The lines are not joined either, as the second might belong to something else in the box.
TEST(EstateAndIdentityWordingTest, ReadsAParticularSetOverTwoLinesOfItsBoxNeverByItsFirstLineAlone)
{
    const DocumentKind death = DocumentKind::deathCertificate;
    // Small differences in the second line decide these cases, so a rule loosened for one should
    // be tried against the others. "(taxation officer)" voids an occupation, but "(nee Markou)"
    // leaves a spouse's name standing. "Hospital", "for Women" and "Spirit of Hope" void a place,
    // but the French for "place of death" does not, being a label again. A bare "Name" takes the
    // line below it as the full name, while "Name of informant" and "Name of spouse" must not pass
    // for that shorter label.
    expectReadings({
        // The last words of a value left on the next line: which they are, the reader cannot tell.
        {death, QStringLiteral("Place of death: Flinders Medical Centre, Bedford\nPark\nDate of birth: 1 May 1940\n"),
         "placeOfDeath", QJsonValue()},
        {death, QStringLiteral("Occupation: Retired public servant\n(taxation officer)\nAge: 81\n"), "occupation",
         QJsonValue()},
        {death, QStringLiteral("Name of spouse: Patricia Maree\nASHCOMBE\nFather: Clifford Stanley\n"), "spouseName",
         QJsonValue()},
        {death, QStringLiteral("Name of deceased: Yvonne Vincent\nDELANEY\nDate of death: 25th June 2023\n"),
         "fullName", QJsonValue()},
        // A label with no value, the next pair, a figure or a sentence under the value is none of it.
        {death, QStringLiteral("Occupation: Boilermaker\nName of spouse\nMarital status: Divorced\n"), "occupation",
         QStringLiteral("Boilermaker")},
        {death, QStringLiteral("Spouse: Jane Mary Citizen\nRegistration number: 1028453/2025\n"), "spouseName",
         QStringLiteral("Jane Mary Citizen")},
        {death, QStringLiteral("Occupation: Boilermaker\nI certify that this is a true copy of the register.\n"),
         "occupation", QStringLiteral("Boilermaker")},
        {death, QStringLiteral("Spouse: Jane Mary Citizen\n(nee Markou)\n"), "spouseName",
         QStringLiteral("Jane Mary Citizen")},
        {death, QStringLiteral("Place of death: Westmead Hospital\n|\uFFFD\nDate of birth: 1 May 1940\n"),
         "placeOfDeath", QStringLiteral("Westmead Hospital")},
        {death, QStringLiteral("Place of death: Orange Health Service\nLieu du d\u00E9c\u00E8s\n"), "placeOfDeath",
         QStringLiteral("Orange Health Service")},
        {death, QStringLiteral("Place of death: Prince of Wales\nHospital\n"), "placeOfDeath", QJsonValue()},
        {death, QStringLiteral("Place of death: Royal Hospital\nfor Women\n"), "placeOfDeath", QJsonValue()},
        {death, QStringLiteral("Place of death: Mercy Hospice\nSpirit of Hope\n"), "placeOfDeath", QJsonValue()},
        // A label that begins a longer one standing alone on its line takes no value from it.
        {death, QStringLiteral("Family name: CITIZEN\nGiven names: Jane Mary\nName of spouse\nSex: Female\n"),
         "fullName", QJsonValue()},
        {death, QStringLiteral("Name of informant\nJohn Citizen\n"), "fullName", QJsonValue()},
        {death, QStringLiteral("Name\nJane Mary CITIZEN\n"), "fullName", QStringLiteral("Jane Mary CITIZEN")},
    });
}

// A will has no labels to go by, so the names are found from the sentence: a verb such as appoint
// or make on one side and the word executor on the other, or "My executors are" in front. Words of
// kinship such as "my sister" are left out of the name. The lettering stays as printed, so the
// clause in capitals gives "ALICE MARY EXAMPLE", and the array keeps the order in which the will
// names people.
TEST(EstateAndIdentityWordingTest, ReadsTheExecutorsAWillAppointsHoweverItWordsTheAppointment)
{
    // Returns the bare JSON value and not an array, so that a missing key stays distinct from an
    // empty list of executors. QJsonObject::value gives Undefined for a key that is not there.
    const auto executors = [](const QString &text) {
        return readAs(DocumentKind::will, text).value(QStringLiteral("executors"));
    };
    const QJsonArray one{QStringLiteral("Alice Mary Example")};
    const QJsonArray two{QStringLiteral("Alice Mary Example"), QStringLiteral("Ben Example")};
    const struct
    {
        QString text;
        // Null stands for a will that appoints no executor, in which case the record must have no
        // such key. The substitute's case expects Alice alone: the conditional sentence is skipped
        // without spoiling the plain appointment before it.
        QJsonValue executors;
    } cases[] = {
        {QStringLiteral("I hereby appoint Alice Mary Example as executor of this my will.\n"), one},
        {QStringLiteral("I wish to appoint my sister Alice Mary Example to act as my executor.\n"), one},
        {QStringLiteral("I make my sister Alice Mary Example my sole executor.\n"), one},
        {QStringLiteral("My executors are Alice Mary Example and Ben Example.\n"), two},
        {QStringLiteral("3. I APPOINT MY SISTER ALICE MARY EXAMPLE AND MY SON BEN EXAMPLE AS MY EXECUTORS.\n"),
         QJsonArray{QStringLiteral("ALICE MARY EXAMPLE"), QStringLiteral("BEN EXAMPLE")}},
        // A substitute is appointed only if the first cannot act: not an executor appointed.
        {QStringLiteral("I appoint Alice Mary Example as executor. If she does not survive me by thirty days, I "
                        "appoint Ben Example as executor.\n"),
         one},
        // A guardian's clause before the executor's duties names no executor.
        {QStringLiteral("I appoint my sister Alice Mary Example as guardian of my children. My executor shall pay my "
                        "debts.\n"),
         QJsonValue()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // A missing key comes back as Undefined, which does not compare equal to null. The table
        // writes "no executors" as null, so it has to be turned into Undefined first; without this
        // the guardian's case would fail even when nothing was read.
        EXPECT_EQ(executors(c.text), c.executors.isNull() ? QJsonValue(QJsonValue::Undefined) : c.executors);
    }
}

// The name has to be parted from calling and address in whichever order they follow it: "Alan
// Example, Solicitor, of 2/40 Miller Street" and "Alan Example of 2/40 Miller Street, Law clerk"
// both give "Alan Example". The texts cover a sentence of attestation, labelled lines and numbered
// blocks. In a sentence the name must also stop before words that are neither, as in "BETH SAMPLE
// WHO WERE BOTH PRESENT".
TEST(EstateAndIdentityWordingTest, ReadsTheWitnessesNamesNeverTheirCallingsOrAddresses)
{
    const QJsonArray both{QStringLiteral("Alan Example"), QStringLiteral("Beth Sample")};
    const struct
    {
        QString text;
        // Position carries meaning: index 0 is the first witness and index 1 the second. The
        // arrays are compared in order, so the right names in the wrong order fail, and so does a
        // blank that is left out.
        QJsonArray witnesses;
    } cases[] = {
        {QStringLiteral("Signed by the willmaker in the presence of Alan Example, Solicitor, of 2/40 Miller Street, "
                        "and Beth Sample, Justice of the Peace, of 5/10 Wattle Avenue.\n"),
         both},
        {QStringLiteral("Witnessed by Alan Example of 2/40 Miller Street, Law clerk and Beth Sample of 5/10 Wattle "
                        "Avenue, Paralegal.\n"),
         both},
        {QStringLiteral("Name of first witness: Alan Example, Solicitor, 2/40 Miller Street\nName of second witness: "
                        "Beth Sample, Legal secretary, 5/10 Wattle Avenue\n"),
         both},
        {QStringLiteral("Witness 1\nName: Alan Example\nOccupation: Solicitor\nAddress: 2/40 Miller Street\n"
                        "Witness 2\nFull name: Beth Sample\nOccupation: Paralegal\n"),
         both},
        {QStringLiteral("SIGNED BY THE TESTATOR IN THE PRESENCE OF ALAN EXAMPLE AND BETH SAMPLE WHO WERE BOTH PRESENT "
                        "AT THE SAME TIME.\n"),
         QJsonArray{QStringLiteral("ALAN EXAMPLE"), QStringLiteral("BETH SAMPLE")}},
        // A calling where the first witness's name stands is no one's name: the place stays blank, and
        // the second witness is not offered as the first.
        {QStringLiteral("Witness: Solicitor\nWitness: Beth Sample, Paralegal\n"),
         QJsonArray{QString(), QStringLiteral("Beth Sample")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // toArray() turns a missing key into an empty array. Each case here expects two entries,
        // so a will from which no witness was read still fails the comparison.
        EXPECT_EQ(readAs(DocumentKind::will, c.text).value(QStringLiteral("witnesses")).toArray(), c.witnesses);
    }
}

TEST(EstateAndIdentityWordingTest, ReadsTheDayAWillWasSignedNotTheDayOfAWillItRevokes)
{
    expectReadings({
        {DocumentKind::will, QStringLiteral("This will is dated 3 May 2019.\n"), "willDate",
         QStringLiteral("3 May 2019")},
        {DocumentKind::will,
         QStringLiteral("I revoke my will dated 1 January 2000.\nIN WITNESS I have set my hand this 3rd day of May "
                        "2019.\n"),
         "willDate", QStringLiteral("3rd day of May 2019")},
        {DocumentKind::will, QStringLiteral("I revoke my will made on 1 January 2000.\n"), "willDate", QJsonValue()},
    });
}

// The gift is recognised from wordings such as "my whole estate goes to" or "the residue of my
// estate is to be held for". The kinship word becomes a fixed relationship, with son and daughter
// both giving child, while the name keeps its lettering. Ben in the conditional will would take
// only if the wife did not survive, so he is not offered. The guardian's clause speaks of property
// and of a son, yet gives nothing away.
TEST(EstateAndIdentityWordingTest, ReadsWhoAWillsEstateGoesToNotTheSubstituteOfAConditionalGift)
{
    // Builds an array of exactly one beneficiary with exactly these two keys. It is compared as a
    // whole, so a second person or a further key in the record would make the case fail.
    const auto beneficiary = [](const char *name, const char *relationship) {
        return QJsonArray{QJsonObject{{QStringLiteral("fullName"), QString::fromLatin1(name)},
                                      {QStringLiteral("relationship"), QString::fromLatin1(relationship)}}};
    };
    const DocumentKind will = DocumentKind::will;
    expectReadings({
        {will, QStringLiteral("My whole estate goes to my son Ben Example.\n"), "beneficiaries",
         beneficiary("Ben Example", "child")},
        {will, QStringLiteral("THE RESIDUE OF MY ESTATE IS TO BE HELD FOR MY DAUGHTER ANN EXAMPLE.\n"), "beneficiaries",
         beneficiary("ANN EXAMPLE", "child")},
        {will, QStringLiteral("If my wife does not survive me, my estate goes to my son Ben Example.\n"),
         "beneficiaries", QJsonValue()},
        {will, QStringLiteral("I appoint my son Ben Example as guardian of the property of my children.\n"),
         "beneficiaries", QJsonValue()},
    });
    const QJsonArray left = readAs(will, QStringLiteral("I leave everything I own to my niece Anna Example.\n"))
                                .value(QStringLiteral("beneficiaries"))
                                .toArray();
    // Fatal, unlike the other checks, because the two below are about the first entry and say
    // nothing useful unless there is exactly one beneficiary.
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.at(0).toObject().value(QStringLiteral("fullName")), QStringLiteral("Anna Example"));
    EXPECT_EQ(left.at(0).toObject().value(QStringLiteral("relationship")), QStringLiteral("nieceOrNephew"));
}

// No label announces the holder, so the name is known from standing between the card's heading and
// the address, and from its own form. A comma puts the family name first: "CITIZEN, Mary Anne"
// gives the surname CITIZEN. Without one, the last word is the surname and the words before it are
// the given names, as in "MARY ANNE CITIZEN".
TEST(EstateAndIdentityWordingTest, ReadsALicencesUnlabelledHolderByWhereItStandsAndWhatItIs)
{
    const DocumentKind licence = DocumentKind::driverLicence;
    // The licence number stands between the name and the street line, so the holder has to be
    // found even when the name is not directly above the address. The street keeps its unit, "3/12
    // EXAMPLE ST".
    const QString familyFirst = QStringLiteral(
        "DRIVER LICENCE\nCITIZEN, Mary Anne\nLicence No. 12345678\n3/12 EXAMPLE ST\nCHATSWOOD NSW 2067\n");
    // Street, suburb, state and postcode share one line here. The street has to end with "Road"
    // and the suburb to begin at "Chatswood", with no line break or comma to mark the border.
    const QString oneLine = QStringLiteral("Driver Licence\nMARY ANNE CITIZEN\n12 Example Road Chatswood NSW 2067\n");
    // A heading above the address is no holder's name.
    const QString heading = QStringLiteral("NEW SOUTH WALES\n12 EXAMPLE ST\nCHATSWOOD NSW 2067\n");
    // The heading case is listed twice because refusing a name must not cost the address: "NEW
    // SOUTH WALES" gives no surname, yet CHATSWOOD is still read from the lines below it.
    expectReadings({
        {licence, familyFirst, "surname", QStringLiteral("CITIZEN")},
        {licence, familyFirst, "givenNames", QStringLiteral("Mary Anne")},
        {licence, familyFirst, "streetAddress", QStringLiteral("3/12 EXAMPLE ST")},
        {licence, familyFirst, "postcode", QStringLiteral("2067")},
        {licence, oneLine, "surname", QStringLiteral("CITIZEN")},
        {licence, oneLine, "givenNames", QStringLiteral("MARY ANNE")},
        {licence, oneLine, "streetAddress", QStringLiteral("12 Example Road")},
        {licence, oneLine, "suburb", QStringLiteral("Chatswood")},
        {licence, heading, "surname", QJsonValue()},
        {licence, heading, "suburb", QStringLiteral("CHATSWOOD")},
    });
}

// The surname and the given names stand or fall together: in each case both are read or neither
// is. Half a name would look complete to whoever checks it, so a doubtful line also voids the
// sound line beside it.
TEST(EstateAndIdentityWordingTest, ReadsAHolderNamePrintedOverTwoLinesWholeOrNotAtAll)
{
    const DocumentKind licence = DocumentKind::driverLicence;
    const QString address = QStringLiteral("12 WARATAH PARADE\nORANGE NSW 2800\n");
    // Puts a heading above the name lines and a fixed address below them, so that the name is the
    // only thing that varies. The cases with an authority's name build their text by hand, as that
    // name takes the heading's place. The stated return type makes the result a QString even where
    // Qt's string builder is switched on, whose operator+ returns an unevaluated expression.
    const auto card = [&address](const char *name) -> QString {
        return QStringLiteral("DRIVER LICENCE\n") + QString::fromUtf8(name) + QLatin1Char('\n') + address;
    };
    // "RAMANATHAN" over "Priya" is one word each, and the line in capitals is the family name;
    // "PRIYA" over "RAMANATHAN" has both in capitals, so nothing tells them apart. The doubtful
    // cases show what taking one line would do: in "MCAL1STER" a digit stands among the letters,
    // and if "SIOBHAN PATRICIA" above it were accepted alone, PATRICIA would become the surname. A
    // word of the card's own, such as "Signature", does no such harm, and the name above it is
    // kept.
    const struct
    {
        QString text;
        // Null means that no surname may be offered at all. An authority's name such as "VicRoads
        // Victoria" directly above the address has the look and the place of a holder's name,
        // which is why several cases expect null here.
        QJsonValue surname;
        QJsonValue givenNames;
    } cases[] = {
        // Given names over the family name, the family name over given names: the line of one word is
        // the family name; when both are one word, the one in capitals, and neither in the same lettering.
        {card("HAMISH ALEXANDER\nDRUMMOND"), QStringLiteral("DRUMMOND"), QStringLiteral("HAMISH ALEXANDER")},
        {card("NGUYEN\nTHI LAN"), QStringLiteral("NGUYEN"), QStringLiteral("THI LAN")},
        {card("PRIYA\nRAMANATHAN"), QJsonValue(), QJsonValue()},
        {card("RAMANATHAN\nPriya"), QStringLiteral("RAMANATHAN"), QStringLiteral("Priya")},
        {card("Priya\nRAMANATHAN"), QStringLiteral("RAMANATHAN"), QStringLiteral("Priya")},
        {card("Jane Mary\nCITIZEN"), QStringLiteral("CITIZEN"), QStringLiteral("Jane Mary")},
        {card("CITIZEN,\nMARY ANNE"), QStringLiteral("CITIZEN"), QStringLiteral("MARY ANNE")},
        // Two lines of several words: no reading is sure.
        {card("MARY ANNE\nCITIZEN SMITH"), QJsonValue(), QJsonValue()},
        // An authority's name in other lettering above the holder's is not part of it.
        {QStringLiteral("Access Canberra\nSAMUEL THOMAS ABERNETHY\n") + address, QStringLiteral("ABERNETHY"),
         QStringLiteral("SAMUEL THOMAS")},
        // An authority's name where the holder's was not read is no holder's name.
        {QStringLiteral("Access Canberra\n") + address, QJsonValue(), QJsonValue()},
        {QStringLiteral("VicRoads Victoria\n") + address, QJsonValue(), QJsonValue()},
        {QStringLiteral("Main Roads Western Australia\n") + address, QJsonValue(), QJsonValue()},
        {QStringLiteral("Infrastructure Planning Logistics\n") + address, QJsonValue(), QJsonValue()},
        // A name line not read as one (an initial) is not passed over for the authority's name above.
        {QStringLiteral("Access Canberra\nSAMUEL T ABERNETHY\n") + address, QJsonValue(), QJsonValue()},
        // The name's last line read with marks after it: the line above is not the whole name.
        {card("HAMISH ALEXANDER\nDRUMMOND mes,\uFFFD Maa?"), QJsonValue(), QJsonValue()},
        // ... or itself read with doubt: the line above is no whole name either.
        {card("Siobhan Patricia\nMCALISTER\uFFFD"), QJsonValue(), QJsonValue()},
        {card("SIOBHAN PATRICIA\nMCAL1STER"), QJsonValue(), QJsonValue()},
        // A line of a name read with a speck or a bar beside it: the name is not read whole.
        {card("7 PEMBERTON-SHAW\nJSOBEL GRACE"), QJsonValue(), QJsonValue()},
        {card("JANE MARY\n7 CITIZEN"), QJsonValue(), QJsonValue()},
        // A line of the card's own printing in between is passed over as before.
        {card("MARY ANNE CITIZEN\nSignature"), QStringLiteral("CITIZEN"), QStringLiteral("MARY ANNE")},
    };
    for (const auto &c : cases) {
        // The same card is read once for each of the two names, through the shared helper, so a
        // wrong surname and wrong given names are reported as separate failures with the card's
        // text beside them.
        expectReadings({{licence, c.text, "surname", c.surname}, {licence, c.text, "givenNames", c.givenNames}});
    }
}

// Spaces inside the number make its end uncertain, and what follows on the line settles it. "046
// 117 283" runs to the end of its line and is taken with its spaces. "SA4471928 Class C" is
// followed by words, which cannot be part of the number. "18304927 14 JUN 2028" is followed by
// more figures, and nothing is offered, although the first group looks complete by itself.
TEST(EstateAndIdentityWordingTest, ReadsALicenceNumberPrintedInGroupsButNoFigureAfterIt)
{
    const DocumentKind licence = DocumentKind::driverLicence;
    // The line break is a firm border: "1 234987" ends with its line, and the name printed below
    // neither joins it nor casts doubt on it.
    expectReadings({
        {licence, QStringLiteral("Licence No.: 046 117 283\n"), "licenceNumber", QStringLiteral("046 117 283")},
        {licence, QStringLiteral("Licence No.: 1 234987\nName: SAMUEL T\n"), "licenceNumber",
         QStringLiteral("1 234987")},
        {licence, QStringLiteral("Licence No.: SA4471928 Class C\n"), "licenceNumber", QStringLiteral("SA4471928")},
        // A date or another number after it on its line leaves where the number ends unsure.
        {licence, QStringLiteral("Licence No.: 18304927 14 JUN 2028\n"), "licenceNumber", QJsonValue()},
        {licence, QStringLiteral("Licence No.: 18304927 2031 457 896 C\n"), "licenceNumber", QJsonValue()},
    });
}

// Labels for three kinds of document share one table, and the kind given in each row picks the
// rules that read it. A licence label alone does not make a number: "Licence: C R" holds letters
// without a figure and is refused, whereas "79595349" after "Driver's licence No." is taken.
TEST(EstateAndIdentityWordingTest, ReadsLicencePassportAndTitleLabelsInOtherIssuersWords)
{
    // "Fecha de nacimiento" is Spanish for date of birth, and its value is still returned as
    // printed. "Volume/Folio" names two things but gives a single identifier, "12/848392", slash
    // included. In the last case "Whereabouts" is no known label, so HORNSBY has to be found from
    // the form of the address itself, a street line with suburb, state and postcode under it.
    expectReadings({
        {DocumentKind::driverLicence, QStringLiteral("Licence expiry: 25/09/2027\n"), "expiryDate",
         QStringLiteral("25/09/2027")},
        {DocumentKind::driverLicence, QStringLiteral("Driver's licence No.: 79595349\n"), "licenceNumber",
         QStringLiteral("79595349")},
        {DocumentKind::driverLicence, QStringLiteral("Licence: C R\n"), "licenceNumber", QJsonValue()},
        {DocumentKind::driverLicence, QStringLiteral("Card valid until: 25/09/2027\n"), "expiryDate",
         QStringLiteral("25/09/2027")},
        {DocumentKind::passport, QStringLiteral("Number of passport: PA1234567\n"), "passportNumber",
         QStringLiteral("PA1234567")},
        {DocumentKind::titleSearch, QStringLiteral("Folio reference number: 12/848392\n"), "folioIdentifier",
         QStringLiteral("12/848392")},
        {DocumentKind::passport, QStringLiteral("Travel document number: PA1234567\n"), "passportNumber",
         QStringLiteral("PA1234567")},
        {DocumentKind::passport, QStringLiteral("Fecha de nacimiento: 01 FEB 1980\n"), "dateOfBirth",
         QStringLiteral("01 FEB 1980")},
        {DocumentKind::titleSearch, QStringLiteral("Volume/Folio: 12/848392\n"), "folioIdentifier",
         QStringLiteral("12/848392")},
        {DocumentKind::titleSearch, QStringLiteral("Situated at: 12 Example Street, Chatswood NSW 2067\n"),
         "streetAddress", QStringLiteral("12 Example Street")},
        // The only address a search prints, under a label no reading knows.
        {DocumentKind::titleSearch, QStringLiteral("TITLE SEARCH\nWhereabouts: 54 Ironbark Parade\nHORNSBY NSW 2077\n"),
         "suburb", QStringLiteral("HORNSBY")},
    });
}

TEST(EstateAndIdentityWordingTest, ClassifiesEachKindAsPeopleWordItAndAsWeakScansReadIt)
{
    const struct
    {
        // Describes the case in the failure trace in place of the text, which runs over many lines
        // in some of these cases.
        const char *name;
        QString text;
        DocumentKind kind;
    } cases[] = {
        {"a certificate read without its commas and with misread letters",
         QStringLiteral("REGlSTRY OF BIRTHS DEATHS AND MARRlAGES\nDEATH CERTlFlCATE\nSurname: CITIZEN\n"),
         DocumentKind::deathCertificate},
        {"a registration of death",
         QStringLiteral("Registration of death\nDeceased's surname: CITIZEN\nDate died: 3 April 2025\n"),
         DocumentKind::deathCertificate},
        {"a will in plain words",
         QStringLiteral("This Will is made by me, Jane Citizen.\nI cancel all earlier wills.\nI appoint my son Ben "
                        "Citizen as my executor.\n"),
         DocumentKind::will},
        {"a will that never says \"will\" in its heading",
         QStringLiteral("1. I revoke all earlier testamentary instruments.\n2. I give my estate to my husband.\n"),
         DocumentKind::will},
        {"a licence spelt as other countries spell it", QStringLiteral("DRIVER LICENSE\nDL 12345678\nClass C\n"),
         DocumentKind::driverLicence},
        {"a passport in another language", QStringLiteral("PASAPORTE\nApellidos: CITIZEN\n"), DocumentKind::passport},
        {"a registry's statement of holdings",
         QStringLiteral("Statement of holdings\nShares held: 1,200\nClass of securities: Ordinary fully paid\n"),
         DocumentKind::shareStatement},
        {"a search that describes its land alone",
         QStringLiteral("Search of the register\nLOT 12 IN DEPOSITED PLAN 848392\n"), DocumentKind::titleSearch},
        {"an insurer's certificate of currency, its licence to trade under its name",
         QStringLiteral("PELICAN MUTUAL\nPelican Mutual Insurance Ltd ABN 51 008 417 926 AFS Licence No. 241 993\n"
                        "CERTIFICATE OF CURRENCY\nInsured: Example Joinery Pty Ltd\nPolicy No.: PL 0047 93316\n"
                        "CLASS OF INSURANCE: Public liability\n"),
         DocumentKind::insurancePolicy},
        {"a bank's term deposit certificate",
         QStringLiteral("Example Bank Limited\nTERM DEPOSIT CERTIFICATE\nDepositor\nJane Citizen\nBranch BSB: "
                        "082-401\nPrincipal\n$150,000.00\nMaturity date\n3 March 2026\n"),
         DocumentKind::bankStatement},
        // Everyday letters that use a kind's words in passing.
        {"a letter about an executor",
         QStringLiteral("Dear Ms Citizen,\nThis will confirm that the executor has lodged the papers. Your passport "
                        "and licence are enclosed.\nYours sincerely,\n"),
         DocumentKind::other},
        {"a rates notice",
         QStringLiteral("RATES NOTICE\nAssessment number: 481516\nOwner: Jane Citizen\nProperty: 12 Example Street "
                        "Chatswood\n"),
         DocumentKind::other},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // "other" is a result like the rest and is expected by name for the letter and the rates
        // notice. A rule widened to catch a new wording should therefore be tried against those
        // two as well as against its own kind.
        EXPECT_EQ(DocumentKindCues::classify(c.text), c.kind);
    }
}

// Registries add to a label in many ways: an item number in front ("4. Deceased's family name"), a
// format in brackets ("(dd/mm/yyyy)") or a qualifier ("at last birthday"). None of this may reach
// the value. Where a bracketed hint ends the label, the colon is what separates them: "(if any):
// Lorraine May Example" gives the name, and the same line without its colon gives nothing.
TEST(EstateAndIdentityWordingTest, ReadsADeathCertificatesItemsHoweverARegistryWordsThem)
{
    const DocumentKind death = DocumentKind::deathCertificate;
    // Whose detail it is depends on the person the label names. "Date of death of the deceased" is
    // accepted, while "Occupation of father", "Spouse's occupation" and "Informant's address"
    // belong to others and are refused. The last two cases compare two places in one text: 22 and
    // 92 Jacaranda Parade differ in the number alone, so no street address is offered, but with 22
    // in both places it is. Agreement between the two is what makes it sure.
    expectReadings({
        {death, QStringLiteral("Date of death (dd/mm/yyyy): 03/04/2025\n"), "dateOfDeath",
         QStringLiteral("03/04/2025")},
        {death, QStringLiteral("Place of death (hospital or address): Westmead Hospital\n"), "placeOfDeath",
         QStringLiteral("Westmead Hospital")},
        {death, QStringLiteral("Occupation (usual): Retired nurse\n"), "occupation", QStringLiteral("Retired nurse")},
        {death, QStringLiteral("Age (in years): 81\n"), "age", QStringLiteral("81")},
        {death, QStringLiteral("Age at last birthday: 81\n"), "age", QStringLiteral("81")},
        {death, QStringLiteral("4. Deceased's family name: CITIZEN\n"), "familyName", QStringLiteral("CITIZEN")},
        {death, QStringLiteral("Surname of the deceased: CITIZEN\n"), "familyName", QStringLiteral("CITIZEN")},
        {death, QStringLiteral("Given name(s): Jane Mary\n"), "givenNames", QStringLiteral("Jane Mary")},
        {death, QStringLiteral("Christian or other names: Jane Mary\n"), "givenNames", QStringLiteral("Jane Mary")},
        {death, QStringLiteral("Date of death of the deceased: 3 April 2025\n"), "dateOfDeath",
         QStringLiteral("3 April 2025")},
        {death, QStringLiteral("Date of birth (if known): 1 May 1940\n"), "dateOfBirth", QStringLiteral("1 May 1940")},
        {death, QStringLiteral("Place of usual residence: 12 Example Street, Chatswood NSW 2067\n"), "streetAddress",
         QStringLiteral("12 Example Street")},
        {death,
         QStringLiteral("Usual residential address of deceased: 12 Example Street, Chatswood NSW "
                        "2067\n"),
         "postcode", QStringLiteral("2067")},
        {death, QStringLiteral("Marital status at date of death: Widowed\n"), "maritalStatus",
         QStringLiteral("widowed")},
        {death, QStringLiteral("Name of last spouse or partner: John Citizen\n"), "spouseName",
         QStringLiteral("John Citizen")},
        {death, QStringLiteral("Spouse (full name): John Citizen\n"), "spouseName", QStringLiteral("John Citizen")},
        // A hint in brackets after a label is no part of its value.
        {death, QStringLiteral("Spouse's full name (if any) Lorraine May Example\n"), "spouseName", QJsonValue()},
        {death, QStringLiteral("Spouse's full name (if any): Lorraine May Example\n"), "spouseName",
         QStringLiteral("Lorraine May Example")},
        {death, QStringLiteral("Full name of deceased (family name in capitals): Gregory Alan EXAMPLE\n"), "fullName",
         QStringLiteral("Gregory Alan EXAMPLE")},
        {death,
         QStringLiteral("Usual residence (street, suburb, state, postcode):\n31 Example Drive\nNIGHTCLIFF NT 0810\n"),
         "suburb", QStringLiteral("NIGHTCLIFF")},
        {death, QStringLiteral("Date of birth (day/month/year): 22/12/1958\n"), "dateOfBirth",
         QStringLiteral("22/12/1958")},
        {death, QStringLiteral("Registration No. 2025/012345\n"), "registrationNumber", QStringLiteral("2025/012345")},
        // Neighbouring details: another person's, or the registration's own.
        {death, QStringLiteral("Date of birth of informant: 1 May 1960\n"), "dateOfBirth", QJsonValue()},
        {death, QStringLiteral("Occupation of father: Farmer\n"), "occupation", QJsonValue()},
        {death, QStringLiteral("Place of birth: Dubbo NSW\n"), "placeOfDeath", QJsonValue()},
        {death, QStringLiteral("Date of burial: 10 April 2025\n"), "dateOfDeath", QJsonValue()},
        {death, QStringLiteral("Informant's address: 5 Other Road, Ryde NSW 2112\n"), "postcode", QJsonValue()},
        {death, QStringLiteral("Spouse's occupation: Teacher\n"), "occupation", QJsonValue()},
        // The residence's street printed as the place of death too, its number read otherwise
        // there: one of the two is misread.
        {death,
         QStringLiteral("Place of death: 22 Jacaranda Parade, Toowong\nUsual residence: 92 Jacaranda Parade\n"
                        "TOOWONG QLD 4066\n"),
         "streetAddress", QJsonValue()},
        {death,
         QStringLiteral("Place of death: 22 Jacaranda Parade, Toowong\nUsual residence: 22 Jacaranda Parade\n"
                        "TOOWONG QLD 4066\n"),
         "streetAddress", QStringLiteral("22 Jacaranda Parade")},
    });
}

// A member number is accepted from a label or from a sentence, and keeps its printed groups, as in
// "6291 0886". The word account is enough when the letter speaks of the reader's own, so "Your
// account 88041233 has been closed" gives the number. In "Your account 2024/25 statement" the
// figures are a financial year and are refused.
TEST(EstateAndIdentityWordingTest, ReadsASuperStatementsFundAndMemberNumberNeverANeighbour)
{
    const DocumentKind super = DocumentKind::superStatement;
    // A known label is not enough; the value must also have the right form. After "Member number",
    // a date, an amount of money, a USI and another label each give nothing. The same holds for
    // "Fund name" followed by an amount or by "Member number". Without a label, a line can still
    // name the fund: "Example Retirement Trust ABN 12 345 678 901" gives the name without its ABN.
    // Ending with the word Trust does not suffice, as "Example Family Trust" shows.
    expectReadings({
        {super, QStringLiteral("Member no: 12345678\n"), "memberNumber", QStringLiteral("12345678")},
        {super, QStringLiteral("Your member number: 12345678\n"), "memberNumber", QStringLiteral("12345678")},
        {super, QStringLiteral("Member account number 12345678\n"), "memberNumber", QStringLiteral("12345678")},
        {super, QStringLiteral("Client number (member): 12345678\n"), "memberNumber", QStringLiteral("12345678")},
        {super, QStringLiteral("Fund name: Example Retirement Trust\n"), "fundName",
         QStringLiteral("Example Retirement Trust")},
        {super, QStringLiteral("Name of fund (the Fund): Example Retirement Trust\n"), "fundName",
         QStringLiteral("Example Retirement Trust")},
        {super, QStringLiteral("Superannuation fund: Example Super\n"), "fundName", QStringLiteral("Example Super")},
        {super, QStringLiteral("Dear Ms Example,\nThank you for your enquiry. Your member number is 6291 0886.\n"),
         "memberNumber", QStringLiteral("6291 0886")},
        {super, QStringLiteral("Your employer's member number is not shown.\n"), "memberNumber", QJsonValue()},
        {super, QStringLiteral("Dear Mr Example,\nYour account 88041233 has been closed.\n"), "memberNumber",
         QStringLiteral("88041233")},
        {super, QStringLiteral("Dear Mr Example,\nYour account 2024/25 statement is enclosed.\n"), "memberNumber",
         QJsonValue()},
        {super, QStringLiteral("Membership No: 12345678\n"), "memberNumber", QStringLiteral("12345678")},
        // Its last group read in doubt: the first group alone is not the number.
        {super, QStringLiteral("Member number: 1048 22736\uFFFD\n"), "memberNumber", QJsonValue()},
        {super, QStringLiteral("Member number: 1048 2273 6\n"), "memberNumber", QStringLiteral("1048 2273 6")},
        {super, QStringLiteral("Your account number: 12345678\n"), "memberNumber", QStringLiteral("12345678")},
        {super, QStringLiteral("MEMBER ID 12345678\n"), "memberNumber", QStringLiteral("12345678")},
        {super, QStringLiteral("Investor number: 12345678\n"), "memberNumber", QStringLiteral("12345678")},
        {super, QStringLiteral("Your super fund: Example Super\n"), "fundName", QStringLiteral("Example Super")},
        {super, QStringLiteral("Superannuation fund name: Example Retirement Trust\n"), "fundName",
         QStringLiteral("Example Retirement Trust")},
        {super, QStringLiteral("Employer: Example Pty Ltd\nEmployer number: 445566\n"), "memberNumber", QJsonValue()},
        {super, QStringLiteral("BSB and account number: 062-000 12345678\n"), "memberNumber", QJsonValue()},
        {super, QStringLiteral("Trustee: Example Super Pty Ltd\n"), "fundName", QJsonValue()},
        // The fund's other numbers, amounts and dates are no member number.
        {super, QStringLiteral("Fund ABN: 12 345 678 901\n"), "memberNumber", QJsonValue()},
        {super, QStringLiteral("Employer number: 445566\n"), "memberNumber", QJsonValue()},
        {super, QStringLiteral("Member number: 01/07/2024\n"), "memberNumber", QJsonValue()},
        {super, QStringLiteral("Member number: $12,345.67\n"), "memberNumber", QJsonValue()},
        {super, QStringLiteral("Member number: USI 12345678901001\n"), "memberNumber", QJsonValue()},
        {super, QStringLiteral("Member number\nDate joined fund\n"), "memberNumber", QJsonValue()},
        // A heading or a sentence that ends with a fund's word is no fund's name.
        {super, QStringLiteral("Your Annual Statement for Super\n"), "fundName", QJsonValue()},
        {super, QStringLiteral("Welcome to Example Super\n"), "fundName", QJsonValue()},
        {super, QStringLiteral("Annual Member Statement - Superannuation\n"), "fundName", QJsonValue()},
        {super, QStringLiteral("Thank you for choosing Example Super\n"), "fundName", QJsonValue()},
        {super, QStringLiteral("Fund name: $12,345.67\n"), "fundName", QJsonValue()},
        {super, QStringLiteral("Fund name: Member number\n"), "fundName", QJsonValue()},
        {super, QStringLiteral("EXAMPLE WORKERS SUPER\nABN 12 345 678 901\n"), "fundName",
         QStringLiteral("EXAMPLE WORKERS SUPER")},
        {super, QStringLiteral("Example Retirement Trust ABN 12 345 678 901\n"), "fundName",
         QStringLiteral("Example Retirement Trust")},
        {super, QStringLiteral("Example Staff Superannuation Scheme\n"), "fundName",
         QStringLiteral("Example Staff Superannuation Scheme")},
        {super, QStringLiteral("MEMBER STATEMENT - EXAMPLE SUPER\n"), "fundName", QJsonValue()},
        {super, QStringLiteral("Example Family Trust\n"), "fundName", QJsonValue()},
        {super, QStringLiteral("Example Retirement Super Fund ABN 12 345 678 901\n"), "fundName",
         QStringLiteral("Example Retirement Super Fund")},
    });
}

// Two dangers are tested here: the fund's own numbers taken for its name, and another party's
// number taken for the member's. Letters that lead a number belong to it, so "L5570194" and
// "M00451278" are kept entire. In the case that sets label and value on separate lines, "4001 2398
// 7" is taken from below "Member no" and ends before "Date joined".
TEST(EstateAndIdentityWordingTest, ReadsMemberAndBenefitStatementsOfSmallerFundsNeverTheirNumbersAsNames)
{
    const DocumentKind super = DocumentKind::superStatement;
    // "Fund" is a label for the name only when it stands as the whole label or follows a word like
    // "Super"; in "Fund ABN", "Fund USI" and "Fund contact" it merely begins a different one.
    // "Fund: ABN 22 615 004 817" has the proper label but a number for its value, and is refused
    // as well. The Lyrebird company has Superannuation in its name, yet it acts as trustee and is
    // not the fund.
    expectReadings({
        {super, QStringLiteral("Client no.: 4001 2398 7\n"), "memberNumber", QStringLiteral("4001 2398 7")},
        {super, QStringLiteral("Member #: L5570194\n"), "memberNumber", QStringLiteral("L5570194")},
        {super, QStringLiteral("Membership ID: 88120045\n"), "memberNumber", QStringLiteral("88120045")},
        {super, QStringLiteral("Member reference number: M00451278\n"), "memberNumber", QStringLiteral("M00451278")},
        {super, QStringLiteral("Member no\n4001 2398 7\nDate joined\n03/05/2009\n"), "memberNumber",
         QStringLiteral("4001 2398 7")},
        {super, QStringLiteral("Super fund: Ironbark Retirement Fund\n"), "fundName",
         QStringLiteral("Ironbark Retirement Fund")},
        {super, QStringLiteral("IRONBARK RETIREMENT FUND\nMember Benefit Statement\n"), "fundName",
         QStringLiteral("IRONBARK RETIREMENT FUND")},
        {super, QStringLiteral("Example Corporate Superannuation Master Trust\nAnnual statement\n"), "fundName",
         QStringLiteral("Example Corporate Superannuation Master Trust")},
        // The fund's own numbers and contacts under labels that start with "Fund".
        {super, QStringLiteral("Fund ABN\n22 615 004 817\n"), "fundName", QJsonValue()},
        {super, QStringLiteral("Fund ABN 22 615 004 817\n"), "fundName", QJsonValue()},
        {super, QStringLiteral("Fund USI: 22615004817001\n"), "fundName", QJsonValue()},
        {super, QStringLiteral("Fund SPIN\nIRB0100AU\n"), "fundName", QJsonValue()},
        {super, QStringLiteral("Fund contact\nHelpline\n"), "fundName", QJsonValue()},
        {super, QStringLiteral("Fund: ABN 22 615 004 817\n"), "fundName", QJsonValue()},
        {super, QStringLiteral("Lyrebird Superannuation Pty Ltd ABN 70 112 330 458 as trustee\n"), "fundName",
         QJsonValue()},
        // The member's tax file number, the employer's and the fund's numbers are no member number.
        {super, QStringLiteral("Tax file number: 123 456 782\n"), "memberNumber", QJsonValue()},
        {super, QStringLiteral("Employer ID: 445566\n"), "memberNumber", QJsonValue()},
        {super, QStringLiteral("USI: 22615004817001\n"), "memberNumber", QJsonValue()},
        {super, QStringLiteral("Withdrawal benefit: $184,220.15\n"), "memberNumber", QJsonValue()},
        {super, QStringLiteral("Preserved amount $184,220.15\n"), "memberNumber", QJsonValue()},
    });
}

// The label is printed in two languages with a slash between them, and the value begins after the
// colon that closes both. If the slash ended the label, "Nom" would be read as the surname. Either
// language may come first, as "Nom / Surname" shows. The date of issue is close to the others in
// wording, and may be given neither as the expiry nor as the date of birth.
TEST(EstateAndIdentityWordingTest, ReadsAPassportsBilingualLabels)
{
    const DocumentKind passport = DocumentKind::passport;
    // The accented letters stand in the source as themselves and not as escapes. QStringLiteral
    // turns them into UTF-16 when compiled, so the file has to be read as UTF-8 for "Prénoms" and
    // "délivrance" to match the printed labels.
    expectReadings({
        {passport, QStringLiteral("Surname / Nom: CITIZEN\n"), "surname", QStringLiteral("CITIZEN")},
        {passport, QStringLiteral("Given names / Prénoms: JANE MARY\n"), "givenNames", QStringLiteral("JANE MARY")},
        {passport, QStringLiteral("Passport No. / No. du passeport: PA1234567\n"), "passportNumber",
         QStringLiteral("PA1234567")},
        {passport, QStringLiteral("Date of expiry / Date d'expiration: 25 SEP 2030\n"), "expiryDate",
         QStringLiteral("25 SEP 2030")},
        {passport, QStringLiteral("Date of birth / Date de naissance: 01 FEB 1980\n"), "dateOfBirth",
         QStringLiteral("01 FEB 1980")},
        {passport, QStringLiteral("Nom / Surname: CITIZEN\n"), "surname", QStringLiteral("CITIZEN")},
        {passport, QStringLiteral("Date of issue / Date de délivrance: 25 SEP 2020\n"), "expiryDate", QJsonValue()},
        {passport, QStringLiteral("Date of issue: 25 SEP 2020\n"), "dateOfBirth", QJsonValue()},
    });
}

// Each text opens with a statement's heading, so the number has to be found below other wording
// and not on a first line alone. An account number serves when it is the only one, as with
// 600123456. When both are printed, the member number is preferred even though it comes second:
// 1234567 is returned and 7654321 is not.
TEST(EstateAndIdentityWordingTest, ReadsAMembersNumberInEachFundsWords)
{
    const DocumentKind super = DocumentKind::superStatement;
    // The number must end where the next thing begins. "4471209 Date joined fund 01/07/2011" gives
    // 4471209 without the date, and the full stop after "60012 3456" is dropped. In "number 1s
    // 4410 2231" the word "is" was misread, and its 1 must not join the number. The value stays a
    // string, so the zero that leads "01234567" is kept. "Receiving fund member number: 88120045"
    // is refused although the same digits are accepted after "Mbr No", because it belongs to
    // another fund.
    expectReadings({
        {super, QStringLiteral("Annual statement\nMember no. 1029 3847\n"), "memberNumber",
         QStringLiteral("1029 3847")},
        {super, QStringLiteral("Annual statement\nAccount no: 600123456\n"), "memberNumber",
         QStringLiteral("600123456")},
        {super, QStringLiteral("Annual statement\nClient ID: C0045127\n"), "memberNumber", QStringLiteral("C0045127")},
        {super, QStringLiteral("Exit statement\nYour account number is 60012 3456.\n"), "memberNumber",
         QStringLiteral("60012 3456")},
        {super, QStringLiteral("Benefit statement\nMember number 4471209 Date joined fund 01/07/2011\n"),
         "memberNumber", QStringLiteral("4471209")},
        {super, QStringLiteral("Annual statement\nAccount number: 7654321\nMember number: 1234567\n"), "memberNumber",
         QStringLiteral("1234567")},
        {super, QStringLiteral("Exit statement\nYour member number 1s 4410 2231. Please quote it.\n"), "memberNumber",
         QStringLiteral("4410 2231")},
        {super, QStringLiteral("Pension statement\nPension account number: 7788 1234\n"), "memberNumber",
         QStringLiteral("7788 1234")},
        {super, QStringLiteral("Annual statement\nYour super account number: 1234567\n"), "memberNumber",
         QStringLiteral("1234567")},
        {super, QStringLiteral("Annual statement\nMember Number\n01234567\n"), "memberNumber",
         QStringLiteral("01234567")},
        {super, QStringLiteral("Annual statement\nMbr No: 88120045\n"), "memberNumber", QStringLiteral("88120045")},
        // The fund's and other people's numbers, contacts, amounts and cover.
        {super, QStringLiteral("Annual statement\nMember services: 1300 300 820\n"), "memberNumber", QJsonValue()},
        {super, QStringLiteral("Annual statement\nMember enquiries 13 11 22\n"), "memberNumber", QJsonValue()},
        {super, QStringLiteral("Annual statement\nEmployee number: 445566\n"), "memberNumber", QJsonValue()},
        {super, QStringLiteral("Annual statement\nSPIN: ABC0100AU\n"), "memberNumber", QJsonValue()},
        {super, QStringLiteral("Annual statement\nDeath cover: $250,000\n"), "memberNumber", QJsonValue()},
        {super, QStringLiteral("Annual statement\nTPD cover 250000\n"), "memberNumber", QJsonValue()},
        {super, QStringLiteral("Annual statement\nEmployer contributions: 8,412.00\n"), "memberNumber", QJsonValue()},
        {super, QStringLiteral("Annual statement\nBeneficiary: Jane Citizen (spouse) 100%\n"), "memberNumber",
         QJsonValue()},
        {super, QStringLiteral("Rollover benefit statement\nReceiving fund member number: 88120045\n"), "memberNumber",
         QJsonValue()},
    });
}

// The fund's name can come from a letterhead without a label, from a label such as Scheme or Your
// fund, or from the sentence in which a trustee says whom it acts for. In that sentence the fund
// is what follows "as trustee of the" or "trustee for"; the company named before those words, such
// as "Example Trustees Pty Ltd", is not the fund, and has an ABN of its own.
TEST(EstateAndIdentityWordingTest, ReadsTheFundOfEachLetterheadLabelAndTrusteesSentence)
{
    const DocumentKind super = DocumentKind::superStatement;
    // Identifiers after the name are cut off, whether they follow directly, after a bar or in
    // brackets: "Example Super (ABN 12 345 678 901)" gives "Example Super". A bare "2024" is no
    // such identifier, and the line then gives nothing. A leading "The" is kept when it opens the
    // labelled value, as in "The Citizen Family Superannuation Fund", but not when it belongs to
    // the trustee's sentence. The word super inside a phrase, as in "Insurance in your super",
    // makes no name.
    expectReadings({
        {super, QStringLiteral("CareExample Super\nAnnual statement\n"), "fundName",
         QStringLiteral("CareExample Super")},
        {super, QStringLiteral("ExampleSuper\nAnnual statement\n"), "fundName", QStringLiteral("ExampleSuper")},
        {super, QStringLiteral("Example Master Trust\nMember statement\n"), "fundName",
         QStringLiteral("Example Master Trust")},
        {super, QStringLiteral("Example Public Sector Superannuation Scheme\nAnnual statement\n"), "fundName",
         QStringLiteral("Example Public Sector Superannuation Scheme")},
        {super,
         QStringLiteral("Member statement\nIssued by Example Trustees Pty Ltd ABN 12 345 678 901 as trustee of "
                        "the Example Retirement Fund ABN 98 765 432 109\n"),
         "fundName", QStringLiteral("Example Retirement Fund")},
        {super, QStringLiteral("Member statement\nExample Trustees Limited, trustee for Ironbark Super Fund.\n"),
         "fundName", QStringLiteral("Ironbark Super Fund")},
        {super, QStringLiteral("Member statement\nScheme: Example State Super\n"), "fundName",
         QStringLiteral("Example State Super")},
        {super, QStringLiteral("Member statement\nYour fund: The Citizen Family Superannuation Fund\n"), "fundName",
         QStringLiteral("The Citizen Family Superannuation Fund")},
        {super, QStringLiteral("Example Super USI 12345678901001\nMember statement\n"), "fundName",
         QStringLiteral("Example Super")},
        {super, QStringLiteral("Example Retirement Fund | RSE R1000123\nMember statement\n"), "fundName",
         QStringLiteral("Example Retirement Fund")},
        {super, QStringLiteral("Member statement\nFund name: Example Super (ABN 12 345 678 901)\n"), "fundName",
         QStringLiteral("Example Super")},
        {super, QStringLiteral("Member statement\nFund: Example Retirement Fund ABN 12 345 678 901\n"), "fundName",
         QStringLiteral("Example Retirement Fund")},
        {super, QStringLiteral("Member statement\nFund name: Example Super 2024\n"), "fundName", QJsonValue()},
        // Another fund named on an exit or rollover statement is not the statement's own.
        {super, QStringLiteral("Rollover benefit statement\nReceiving fund: Other Example Super\n"), "fundName",
         QJsonValue()},
        {super, QStringLiteral("Rollover benefit statement\nReceiving fund name: Other Example Super\n"), "fundName",
         QJsonValue()},
        {super, QStringLiteral("Exit statement\nPrevious fund: Other Example Super\n"), "fundName", QJsonValue()},
        // Headings, insurance and the trustee are no fund.
        {super, QStringLiteral("Member statement\nInsurance in your super\n"), "fundName", QJsonValue()},
        {super, QStringLiteral("Member statement\nTrustee: Example Trustees Pty Ltd\n"), "fundName", QJsonValue()},
        {super, QStringLiteral("Member statement\nThe trustee of your super\n"), "fundName", QJsonValue()},
        {super, QStringLiteral("Member statement\nDeath and TPD cover in your super\n"), "fundName", QJsonValue()},
    });
}
