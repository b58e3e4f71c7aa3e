#include "intake/MachineReadableZone.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(MachineReadableZoneTest, IsFoundAsRecognitionReadsItAndMendedByItsCheckDigits)
{
    const QString names = QStringLiteral("P<AUSSAMPLE<<MARY<ANNE<<<<<<<<<<<<<<<<<<<<<<\n");
    const QString second = QStringLiteral("PA00000016AUS8002011F3001123<<<<<<<<<<<<<<08\n");
    const struct
    {
        const char *why;
        QString text;
        QString number;
        bool dates;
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
        {"a misread digit the check cannot mend",
         names + QStringLiteral("PA00000026AUS8002012F3001124<<<<<<<<<<<<<<08\n"), QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<MachineReadableZone> zone =
            MachineReadableZone::find(QStringLiteral("PASSPORT\n") + c.text);
        ASSERT_TRUE(zone);
        EXPECT_EQ(zone->surname, QStringLiteral("SAMPLE"));
        EXPECT_EQ(zone->givenNames, c.givenNames);
        EXPECT_EQ(zone->passportNumber, c.number);
        EXPECT_EQ(zone->dateOfBirth, c.dates ? std::optional<QDate>(QDate(1980, 2, 1)) : std::nullopt);
        EXPECT_EQ(zone->dateOfExpiry, c.dates ? std::optional<QDate>(QDate(2030, 1, 12)) : std::nullopt);
        EXPECT_EQ(zone->checked(), c.dates);
    }
}

TEST(MachineReadableZoneTest, LinesOfTheWrongLengthOrAlphabetAreNoZone)
{
    const QString names = QStringLiteral("P<AUSSAMPLE<<MARY<ANNE<<<<<<<<<<<<<<<<<<<<<<\n");
    for (const QString &text :
         QStringList{names + QStringLiteral("PA00000016AUS8002011F3001123\n"),
                     names + QStringLiteral("PA00000016AUS8002011F3001123<<<<<<<<<<<<<<<<<08\n"),
                     names + QStringLiteral("pa00000016aus8002011f3001123<<<<<<<<<<<<<<08\n"), names}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(MachineReadableZone::find(text));
    }
}
