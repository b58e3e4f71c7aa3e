/*
 * Runs the reader of a passport's two-line machine-readable zone over tables of recognised text
 * and pins what it takes, mends, leaves empty or rejects. MachineReadableZone::find() turns text
 * into an optional zone, whose fields are then compared or which is asked about printed values
 * through allowsNumber() and allowsDate(); readAlike() is tested alone on pairs of words. Two
 * kinds of failure are kept apart: no zone at all, and a zone with names but an empty number and
 * dates. The undamaged sample lines carry working check digits under the repeating weights 7, 3
 * and 1, so changing a character in one means recomputing its digits, the composite included.
 */
#include "intake/MachineReadableZone.h"

#include <QStringList>

#include <gtest/gtest.h>

// The damage varies by row, and the expected fields show whether it could be undone. In the pound
// sign row E counts 14, so E0000001 gives 14*7 + 1*3 = 101, which ends in the check digit 1; the
// filler in the ninth place adds nothing and is absent from the expected number.
TEST(MachineReadableZoneTest, IsFoundAsRecognitionReadsItAndMendedByItsCheckDigits)
{
    const QString names = QStringLiteral("P<AUSSAMPLE<<MARY<ANNE<<<<<<<<<<<<<<<<<<<<<<\n");
    // P counts 25 and A 10, so the number gives 25*7 + 10*3 + 1*1 = 206 and check digit 6; 800201
    // gives 71 and so 1, 300112 gives 33 and so 3. The last 8 is the composite, summed over these
    // fields with their check digits and the optional data: 248 + 40 + 20 = 308. The country code
    // and the sex letter are not part of it.
    const QString second = QStringLiteral("PA00000016AUS8002011F3001123<<<<<<<<<<<<<<08\n");
    const struct
    {
        const char *why;
        QString text;
        // Empty goes with dates being false: a zone that is found but fails its checks. In the
        // last row the number sums to 207 while its check digit is still 6. QString compares null
        // and empty as equal, so these rows do not tell the two apart.
        QString number;
        bool dates;
        // The default lets rows leave this out; only the row whose given names run into a stray
        // mark overrides it, with an empty string.
        QString givenNames = QStringLiteral("MARY ANNE");
    } cases[] = {
        {"as printed", names + second, QStringLiteral("PA0000001"), true},
        {"filler runs one short",
         QStringLiteral("P<AUSSAMPLE<<MARY<ANNE<<<<<<<<<<<<<<<<<<<<<\n")
             + QStringLiteral("PA00000016AUS8002011F3001123<<<<<<<<<<<<<08\n"),
         QStringLiteral("PA0000001"), true},
        {"filler broken into words and read as guillemets",
         QStringLiteral("P<AUSSAMPLE<<MARY<ANNE «<<<<<<<<< <<<<<<<<<<<\n")
             + QStringLiteral("PA00000016AUS 8002011F3001123<<<<<<< <<<<<<<08\n"),
         QStringLiteral("PA0000001"), true},
        {"O read for 0 and I for 1 in the number and the dates",
         names + QStringLiteral("PAOOOOOOI6AUS8OO2O11F3OO1I23<<<<<<<<<<<<<<08\n"), QStringLiteral("PA0000001"), true},
        {"a name broken by a space and a mark misread after the checked fields",
         QStringLiteral("P<AUSSAMPLE<<MARY<AN NE<<<<<<<<<<<<<<<<<<<<<<\n")
             + QStringLiteral("PA00000016AUS8002011F3001123<<<<<<<<<<<<<<@8\uFFFD\n"),
         QStringLiteral("PA0000001"), true},
        {"filler after the given names read as other marks",
         QStringLiteral("P<AUSSAMPLE<<MARY<ANNE<<<<<<ccecccecece<<<<\u00a2\n") + second, QStringLiteral("PA0000001"),
         true},
        {"an E read as a pound sign, mended by the check digit",
         names + QStringLiteral("\u00a30000001<1AUS8002011F3001123<<<<<<<<<<<<<<08\n"), QStringLiteral("E0000001"),
         true},
        {"given names run into a mark: not read",
         QStringLiteral("P<AUSSAMPLE<<MARY<ANNEc<<<<<<<<<<<<<<<<<<<<<\n") + second, QStringLiteral("PA0000001"), true,
         QString()},
        {"the second line wrapped onto a line of its own",
         names + QStringLiteral("PA00000016AUS8002011F3001123<<\n<<<<<<<<<<<<08\n"), QStringLiteral("PA0000001"), true},
        {"the second line wrapped within its checked fields",
         names + QStringLiteral("PA00000016AUS8002011F\n3001123<<<<<<<<<<<<<<08\n"), QStringLiteral("PA0000001"), true},
        {"a misread digit the check cannot mend",
         names + QStringLiteral("PA00000026AUS8002012F3001124<<<<<<<<<<<<<<08\n"), QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // The heading put before each sample makes find() pick the zone out of other text instead
        // of expecting it at the start.
        const std::optional<MachineReadableZone> zone =
            MachineReadableZone::find(QStringLiteral("PASSPORT\n") + c.text);
        // Must be an ASSERT, since the lines below dereference the optional. It also leaves the
        // whole test, so rows after a failing one are not run.
        ASSERT_TRUE(zone);
        EXPECT_EQ(zone->surname, QStringLiteral("SAMPLE"));
        EXPECT_EQ(zone->givenNames, c.givenNames);
        EXPECT_EQ(zone->passportNumber, c.number);
        // The zone holds two-digit years, so the century is checked here too: 80 must become 1980
        // for the birth and 30 must become 2030 for the expiry.
        EXPECT_EQ(zone->dateOfBirth, c.dates ? std::optional<QDate>(QDate(1980, 2, 1)) : std::nullopt);
        EXPECT_EQ(zone->dateOfExpiry, c.dates ? std::optional<QDate>(QDate(2030, 1, 12)) : std::nullopt);
        EXPECT_EQ(zone->checked(), c.dates);
    }
}

// These inputs must give no zone at all, unlike a line of the right shape with wrong check digits,
// which still gives one with its names. The rows cover a second line that is too short, too long,
// in small letters or absent, and two where joining the following line must not complete it.
TEST(MachineReadableZoneTest, LinesOfTheWrongLengthOrAlphabetAreNoZone)
{
    const QString names = QStringLiteral("P<AUSSAMPLE<<MARY<ANNE<<<<<<<<<<<<<<<<<<<<<<\n");
    for (const QString &text :
         QStringList{names + QStringLiteral("PA00000016AUS8002011F3001123\n"),
                     names + QStringLiteral("PA00000016AUS8002011F3001123<<<<<<<<<<<<<<<<<08\n"),
                     names + QStringLiteral("pa00000016aus8002011f3001123<<<<<<<<<<<<<<08\n"), names,
                     // A line cut short is not made whole by the words after it, nor by a run too long.
                     names + QStringLiteral("PA00000016AUS8002011F3001123\nDate of issue 01 JAN 2020\n"),
                     names + QStringLiteral("PA00000016AUS8002011F3001123<<\n<<<<<<<<<<<<<<<<<<<08\n")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(MachineReadableZone::find(text));
    }
}

// Here the shape of the line is sound and only its digits vary, so find() succeeds in each row and
// the checks decide whether the values are filled in.
TEST(MachineReadableZoneTest, TakesAValueOnlyWhenItsOwnAndTheCompositeCheckDigitsAgree)
{
    const QString names = QStringLiteral("P<AUSNORTHCOTT<<TREVOR<WILLIAM<<<<<<<<<<<<<<\n");
    const QDate born(1959, 11, 28);
    const QDate expires(2027, 5, 27);
    const struct
    {
        const char *why;
        // These strings have no line break at the end, so the zone must also be found when the
        // text stops right after it. In the row with Q for the optional data's check digit, the
        // composite still comes to 532 and so 2, because 0 and filler both count nothing.
        QString second;
        // With 8 for 3 in the sixth place the number sums to 318 instead of 313, so it needs 8
        // where the line has 3. When the last digit and its check digit change together, 314 does
        // agree with 4, but the composite becomes 540 and needs 0 where the line has 2.
        QString number;
        bool dates;
    } cases[] = {
        {"as printed", QStringLiteral("PA94733753AUS5911284M2705273<<<<<<<<<<<<<<02"), QStringLiteral("PA9473375"),
         true},
        {"the optional data's check digit misread where the data is filler only",
         QStringLiteral("PA94733753AUS5911284M2705273<<<<<<<<<<<<<<Q2"), QStringLiteral("PA9473375"), true},
        // One character misread anywhere in the checked fields makes the composite fail, so
        // nothing of the line is taken, not even the fields whose own check digits agree.
        {"a digit of the number misread", QStringLiteral("PA94783753AUS5911284M2705273<<<<<<<<<<<<<<02"), QString(),
         false},
        {"a digit of the birth date misread", QStringLiteral("PA94733753AUS5911234M2705273<<<<<<<<<<<<<<02"), QString(),
         false},
        {"the composite check digit misread", QStringLiteral("PA94733753AUS5911284M2705273<<<<<<<<<<<<<<07"), QString(),
         false},
        // Its own check digit, misread with it, agrees with the number; the composite does not.
        {"the number's last digit and its check digit misread together",
         QStringLiteral("PA94733764AUS5911284M2705273<<<<<<<<<<<<<<02"), QString(), false},
        {"the composite check digit unreadable", QStringLiteral("PA94733753AUS5911284M2705273<<<<<<<<<<<<<<<c"),
         QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<MachineReadableZone> zone = MachineReadableZone::find(names + c.second);
        ASSERT_TRUE(zone);
        EXPECT_EQ(zone->passportNumber, c.number);
        EXPECT_EQ(zone->dateOfBirth, c.dates ? std::optional<QDate>(born) : std::nullopt);
        EXPECT_EQ(zone->dateOfExpiry, c.dates ? std::optional<QDate>(expires) : std::nullopt);
    }
}

// Asks the zone about values read elsewhere on the page, which matters when its own fields were
// left empty. A value may pass by fitting the check digits or by equalling what the zone reads, so
// a wrong value can pass when the zone has the same misreading.
TEST(MachineReadableZoneTest, AllowsAPrintedValueItsCheckDigitsVouchForOrThatItReadsTheSame)
{
    const QString names = QStringLiteral("P<AUSNORTHCOTT<<TREVOR<WILLIAM<<<<<<<<<<<<<<\n");
    using Field = MachineReadableZone::Field;
    const QString right = QStringLiteral("PA9473375");
    const QString misread = QStringLiteral("PA9478375");
    const QDate born(1959, 11, 28);
    const QDate bornMisread(1959, 11, 23);
    const struct
    {
        const char *why;
        QString second;
        // Whether each is allowed: the right number, the number misread ("3" as "8"), the right
        // birth date, the birth date misread ("8" as "3").
        bool rightNumber;
        // True only where the zone itself reads PA9478375. Elsewhere that number sums to 318 and
        // needs check digit 8, which none of these lines has.
        bool misreadNumber;
        bool rightBirth;
        bool misreadBirth;
    } cases[] = {
        // A zone that verifies its own reading allows only that.
        {"as printed", QStringLiteral("PA94733753AUS5911284M2705273<<<<<<<<<<<<<<02"), true, false, true, false},
        // The right number, put in the zone, passes both checks; the misread one is what the zone reads.
        {"the zone's number misread", QStringLiteral("PA94783753AUS5911284M2705273<<<<<<<<<<<<<<02"), true, true, true,
         false},
        {"the zone's birth date misread", QStringLiteral("PA94733753AUS5911234M2705273<<<<<<<<<<<<<<02"), true, false,
         true, true},
        {"the composite misread", QStringLiteral("PA94733753AUS5911284M2705273<<<<<<<<<<<<<<07"), true, false, true,
         false},
        // The check digit misread with the number vouches for neither printed number.
        {"the number's last digit and its check digit misread",
         QStringLiteral("PA94733764AUS5911284M2705273<<<<<<<<<<<<<<02"), false, false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<MachineReadableZone> zone = MachineReadableZone::find(names + c.second);
        ASSERT_TRUE(zone);
        EXPECT_EQ(zone->allowsNumber(right), c.rightNumber);
        // Spaces in a printed number must not affect the answer, so the same result is expected as
        // for the unspaced form.
        EXPECT_EQ(zone->allowsNumber(QStringLiteral("PA 947 3375")), c.rightNumber);
        EXPECT_EQ(zone->allowsNumber(misread), c.misreadNumber);
        EXPECT_EQ(zone->allowsDate(Field::dateOfBirth, born), c.rightBirth);
        EXPECT_EQ(zone->allowsDate(Field::dateOfBirth, bornMisread), c.misreadBirth);
        // The expiry is intact in each row, so it stays allowed even when the number, birth date
        // or composite is damaged. One day later, 270528 sums to 84 and needs 4 where the line has
        // 3.
        EXPECT_TRUE(zone->allowsDate(Field::dateOfExpiry, QDate(2027, 5, 27)));
        EXPECT_FALSE(zone->allowsDate(Field::dateOfExpiry, QDate(2027, 5, 28)));
    }
}

// Small letters are accepted as look-alikes only if the checks then agree. For the birth date
// 850b12, reading 6 gives 118 and matches the check digit 8, while reading 8 gives 132 and does
// not. In 850b13 the sums are 119 and 133, so neither reading fits. An l in the number's second
// place stays undecided because L counts 21 and 1 counts 1, which end alike under any weight.
TEST(MachineReadableZoneTest, ReadsLookAlikesInLowerCaseOnlyWhereItsCheckDigitsAgree)
{
    const QString names = QStringLiteral("P<AUSOAKLEY<<BRIDGET<SOPHIA<<<<<<<<<<<<<<<<<\n");
    // The optional data's check digit is filler here instead of 0, which leaves the composite
    // unchanged: 254 + 86 + 52 = 392, hence the final 2. The row with sss in the filler keeps that
    // 2 only if those marks count as nothing.
    const QString second = QStringLiteral("N110096383AUS8506128M3102282<<<<<<<<<<<<<<<2\n");
    const QDate born(1985, 6, 12);
    const QDate expires(2031, 2, 28);
    const struct
    {
        const char *why;
        QString text;
        QString number; // empty: no zone at all
        std::optional<QDate> born;
        std::optional<QDate> expires;
    } cases[] = {
        {"an i for a 1 in the number", names + QStringLiteral("N1i0096383AUS8506128M3102282<<<<<<<<<<<<<<<2\n"),
         QStringLiteral("N11009638"), born, expires},
        {"o, l, s and z in the dates and check digits",
         names + QStringLiteral("N110096383AUS85o6l28M3lo2282<<<<<<<<<<<<<<<2\n"), QStringLiteral("N11009638"), born,
         expires},
        // "b" is read for "6" as often as for "8", "g" for "9" as for "6": the check digits say which.
        {"a b for the 6 of the birth date", names + QStringLiteral("N110096383AUS850b128M3102282<<<<<<<<<<<<<<<2\n"),
         QStringLiteral("N11009638"), born, expires},
        {"a b for the 8 of the number", names + QStringLiteral("N1100963b3AUS8506128M3102282<<<<<<<<<<<<<<<2\n"),
         QStringLiteral("N11009638"), born, expires},
        {"g for the 9s of both dates and a b for a 6",
         names + QStringLiteral("PB60864138IRLg102169F2g09l9b<<<<<<<<<<<<<<<2\n"), QStringLiteral("PB6086413"),
         QDate(1991, 2, 16), QDate(2029, 9, 19)},
        {"the names in lower case where they look alike",
         QStringLiteral("P<AUSoAKlEY<<BRIDGET<SOPHIA<<<<<<<<<<<<<<<<<\n") + second, QStringLiteral("N11009638"), born,
         expires},
        {"small letters in the optional data's filler",
         names + QStringLiteral("N1i0096383AUS8506128M3102282<<<sss<<<<<<<<<2\n"), QStringLiteral("N11009638"), born,
         expires},
        // Once a small letter is read as a capital, a line whose checks then fail is no zone: it may be
        // any line of text that happens to be long enough.
        {"an i for a 1 where a digit is misread too",
         names + QStringLiteral("N1i0096393AUS8506128M3102282<<<<<<<<<<<<<<<2\n"),
         QString(),
         {},
         {}},
        {"a b whose neither reading agrees",
         names + QStringLiteral("N110096383AUS850b138M3102282<<<<<<<<<<<<<<<2\n"),
         QString(),
         {},
         {}},
        {"names in lower case beside a line whose checks fail",
         QStringLiteral("P<AUSoAKlEY<<BRIDGET<SOPHIA<<<<<<<<<<<<<<<<<\n")
             + QStringLiteral("N110096393AUS8506128M3102282<<<<<<<<<<<<<<<2\n"),
         QString(),
         {},
         {}},
        // "L" and "1" weigh alike in a check digit: in a place a letter may stand, it cannot tell them.
        {"an l in the number's second place",
         names + QStringLiteral("Nl1009638 3AUS8506128M3102282<<<<<<<<<<<<<<<2\n"),
         QString(),
         {},
         {}},
        {"a small letter that looks like no capital",
         names + QStringLiteral("N1a0096383AUS8506128M3102282<<<<<<<<<<<<<<<2\n"),
         QString(),
         {},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<MachineReadableZone> zone = MachineReadableZone::find(c.text);
        // Rows without a number expect no zone, so their empty dates are never compared and the
        // loop must move on before the optional is dereferenced.
        if (c.number.isEmpty()) {
            EXPECT_FALSE(zone);
            continue;
        }
        ASSERT_TRUE(zone);
        EXPECT_EQ(zone->surname, QStringLiteral("OAKLEY"));
        EXPECT_EQ(zone->givenNames, QStringLiteral("BRIDGET SOPHIA"));
        EXPECT_EQ(zone->passportNumber, c.number);
        EXPECT_EQ(zone->dateOfBirth, c.born);
        EXPECT_EQ(zone->dateOfExpiry, c.expires);
    }
}

// The relation has a direction: the printed word may have C where the zone has O, but not the
// reverse. Identical words, and words differing only in case, are not reported as alike, so a true
// result means a misreading was recognised and not that the words match.
TEST(MachineReadableZoneTest, KnowsAPrintedWordReadWithAStrokeLostAsTheZones)
{
    const struct
    {
        const char *printed;
        const char *zone;
        // The false rows mark the limits: two changed letters in PORTFP, an unrelated letter in
        // BAKLEY, a different length in OAKLAND. CO against OO has the same C for O as CAKLEY yet
        // is refused, so the swap alone is not enough in so short a word.
        bool alike;
    } cases[] = {
        {"CAKLEY", "OAKLEY", true},  {"cakley", "OAKLEY", true},   {"PETFRS", "PETERS", true},
        {"W1LSON", "WILSON", true},  {"BRlDGET", "BRIDGET", true}, {"PORTFP", "PORTER", false},
        {"OAKLEY", "OAKLEY", false}, {"Oakley", "OAKLEY", false},  {"OAKLEY", "CAKLEY", false},
        {"SAMPLE", "SAMPIE", false}, {"OAKLAND", "OAKLEY", false}, {"BAKLEY", "OAKLEY", false},
        {"CO", "OO", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.printed) + " / " + c.zone);
        // The printed word goes first and the zone's second; swapping the arguments would turn the
        // CAKLEY rows around.
        EXPECT_EQ(MachineReadableZone::readAlike(QString::fromLatin1(c.printed), QString::fromLatin1(c.zone)), c.alike);
    }
}
