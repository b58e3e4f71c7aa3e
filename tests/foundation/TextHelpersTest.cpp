#include "foundation/text/ClientNameKeys.h"
#include "foundation/text/CountedNoun.h"
#include "foundation/text/FoldedTextFields.h"
#include "foundation/text/MatterFolderName.h"
#include "foundation/time/AustralianDate.h"
#include "foundation/time/SharedFormatters.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using Values = QHash<QString, QString>;

TEST(AustralianDateTest, ConvertsStoredIsoDates)
{
    const struct
    {
        const char *iso;
        std::optional<QString> expected;
    } cases[] = {
        {" \t2024-03-05  ", QStringLiteral("05/03/2024")},
        {"2024-12-31", QStringLiteral("31/12/2024")},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"5/3/2024", std::nullopt},
        {"2024-3-5", std::nullopt},
        {"2024-02-30", std::nullopt},
        {"2024-03-05\n", std::nullopt},
        {"2024-03-05T10:00:00Z", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(australianDate(QString::fromUtf8(c.iso)), c.expected) << c.iso;
}

TEST(SharedFormattersTest, SydneyAndUtcDatesFollowTheirZones)
{
    // 14:00 UTC on 4 March is 01:00 on 5 March in Sydney (daylight time, +11).
    const QDateTime instant(QDate(2024, 3, 4), QTime(14, 0), QTimeZone::utc());
    EXPECT_EQ(SharedFormatters::australianDayMonthYear().string(instant), QStringLiteral("05/03/2024"));
    EXPECT_EQ(SharedFormatters::australianISODate().string(instant), QStringLiteral("2024-03-05"));
    EXPECT_EQ(SharedFormatters::isoDateUTC().string(instant), QStringLiteral("2024-03-04"));

    const auto midnight = SharedFormatters::australianISODate().date(QStringLiteral("2024-03-05"));
    ASSERT_TRUE(midnight);
    EXPECT_EQ(midnight->toUTC(), QDateTime(QDate(2024, 3, 4), QTime(13, 0), QTimeZone::utc()));
    EXPECT_EQ(SharedFormatters::isoDateUTC().date(QStringLiteral("2024-03-05"))->toUTC(),
              QDateTime(QDate(2024, 3, 5), QTime(0, 0), QTimeZone::utc()));

    const QDateTime localNoon(QDate(2024, 3, 5), QTime(12, 0));
    EXPECT_EQ(SharedFormatters::australianLongDate().string(localNoon), QStringLiteral("5 March 2024"));
    EXPECT_FALSE(SharedFormatters::longDate().pattern().contains(QStringLiteral("dddd")));
    EXPECT_EQ(&SharedFormatters::mediumDate(), &SharedFormatters::mediumDate());
}

TEST(SharedFormattersTest, FormatsAustralianDollarsFromDecimalText)
{
    const struct
    {
        const char *decimal;
        std::optional<QString> expected;
    } cases[] = {
        {"1234.5", QStringLiteral("$1,234.50")},
        {"-3", QStringLiteral("-$3.00")},
        {"-1234567.891", QStringLiteral("-$1,234,567.89")},
        {"+12", QStringLiteral("$12.00")},
        {"0", QStringLiteral("$0.00")},
        {"007.1", QStringLiteral("$7.10")},
        {".5", QStringLiteral("$0.50")},
        {"5.", QStringLiteral("$5.00")},
        {"123", QStringLiteral("$123.00")},
        {"123456", QStringLiteral("$123,456.00")},
        // Half to even at the cent, decided on the digits (no binary fractions).
        {"0.125", QStringLiteral("$0.12")},
        {"0.135", QStringLiteral("$0.14")},
        {"0.1250001", QStringLiteral("$0.13")},
        {"2.675", QStringLiteral("$2.68")},
        {"999.995", QStringLiteral("$1,000.00")},
        {"-0.004", QStringLiteral("$0.00")},
        {"12345678901234567890123456789012.345", QStringLiteral("$12,345,678,901,234,567,890,123,456,789,012.34")},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1,234.50", std::nullopt},
        {"$12", std::nullopt},
        {" 12", std::nullopt},
        {"1e5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SharedFormatters::formatAUD(QString::fromUtf8(c.decimal)), c.expected) << c.decimal;
}

TEST(ClientNameKeysTest, DerivesMissingNamesForAnIndividual)
{
    Values values{{QStringLiteral("client.given_name"), QStringLiteral("Alice  Jane")},
                  {QStringLiteral("client.surname"), QStringLiteral("Brown")}};
    addClientNameKeys(values);
    EXPECT_EQ(values.value(QStringLiteral("client.usual_name")), QStringLiteral("Alice"));
    EXPECT_EQ(values.value(QStringLiteral("client.salutation")), QStringLiteral("Alice"));
    EXPECT_EQ(values.value(QStringLiteral("client.addressee")), QStringLiteral("Alice  Jane Brown"));
    EXPECT_EQ(values.size(), 5);

    Values shouting{{QStringLiteral("client.given_names"), QStringLiteral(" ALICE")},
                    {QStringLiteral("client.full_name"), QStringLiteral("ALICE McDONALD")},
                    {QStringLiteral("client.salutation"), QStringLiteral("Ms Brown")},
                    {QStringLiteral("client.usual_name"), QStringLiteral(" \t")}};
    addClientNameKeys(shouting);
    EXPECT_EQ(shouting.value(QStringLiteral("client.usual_name")), QStringLiteral("ALICE"));
    EXPECT_EQ(shouting.value(QStringLiteral("client.salutation")), QStringLiteral("Ms Brown"));
    EXPECT_EQ(shouting.value(QStringLiteral("client.addressee")), QStringLiteral("Alice Mcdonald"));
    EXPECT_EQ(shouting.value(QStringLiteral("client.full_name")), QStringLiteral("ALICE McDONALD"));
}

TEST(ClientNameKeysTest, LeavesOtherClientsAlone)
{
    for (const char *type : {"Company", "individual"}) {
        const Values original{{QStringLiteral("client.type"), QString::fromLatin1(type)},
                              {QStringLiteral("client.given_name"), QStringLiteral("Alice")}};
        Values values = original;
        addClientNameKeys(values);
        EXPECT_EQ(values, original) << type;
    }
    const Values blank{{QStringLiteral("client.given_name"), QStringLiteral("  ")},
                       {QStringLiteral("client.full_name"), QStringLiteral("Alice Brown")}};
    Values values = blank;
    addClientNameKeys(values);
    EXPECT_EQ(values, blank);
}

TEST(ClientNameKeysTest, NumberedClientsStopAtTheFirstGap)
{
    Values values{{QStringLiteral("client.given_name"), QStringLiteral("Alice")},
                  {QStringLiteral("client1.given_name"), QStringLiteral("Alice")},
                  {QStringLiteral("client3.given_names"), QStringLiteral("Carol")}};
    addClientNameKeys(values);
    EXPECT_TRUE(values.contains(QStringLiteral("client.salutation")));
    EXPECT_TRUE(values.contains(QStringLiteral("client1.salutation")));
    EXPECT_FALSE(values.contains(QStringLiteral("client3.salutation")));
}

TEST(MatterFolderNameTest, TokenAndDisplayName)
{
    const QString number = QStringLiteral("2024-00012");
    const QString folder = QStringLiteral("2024-00012 - BROWN Alice - Purchase of 1 Main St");
    EXPECT_EQ(matterNumberToken(folder), number);
    EXPECT_EQ(matterNumberToken(QStringLiteral("2024-00012 Brown")), number);
    EXPECT_EQ(matterNumberToken(QStringLiteral("  2024-00012- Brown")), number);
    EXPECT_EQ(matterNumberToken(QString()), QString());

    EXPECT_EQ(stripMatterNumberPrefix(QStringLiteral("2024-00012 -  Brown"), number), QStringLiteral(" Brown"));
    EXPECT_EQ(stripMatterNumberPrefix(QStringLiteral("2024-00012Brown"), number), QStringLiteral("2024-00012Brown"));
    EXPECT_EQ(stripMatterNumberPrefix(folder, QString()), folder);

    EXPECT_EQ(matterFolderDisplayName(folder, number), QStringLiteral("BROWN Alice"));
    EXPECT_EQ(matterFolderDisplayName(QStringLiteral("2024-00012 - - "), number), QStringLiteral("2024-00012 - - "));
    EXPECT_EQ(matterFolderDisplayName(QStringLiteral("2024-00012 Brown Alice"), number), QStringLiteral("Brown Alice"));
    EXPECT_EQ(matterFolderDisplayName(QStringLiteral("Smith - Sale - 2023"), number), QStringLiteral("Smith"));
    EXPECT_EQ(matterFolderDisplayName(QStringLiteral("2024-00012"), number), QStringLiteral("2024-00012"));
}

TEST(FoldedTextFieldsTest, EachTextIsFoldedAndAMatchNeverSpansTwo)
{
    const FoldedTextFields fields{u"2025-00001", u"Café Sale", u"", u"Zoë MÜLLER"};
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields.field(1), u"cafe sale");
    EXPECT_EQ(fields.field(2), u"");
    EXPECT_EQ(fields.field(3), u"zoe muller");
    EXPECT_EQ(fields.field(4), u"");

    EXPECT_EQ((QList<bool>{fields.isUnchanged(0), fields.isUnchanged(1), fields.isUnchanged(2), fields.isUnchanged(3),
                           fields.isUnchanged(4)}),
              (QList<bool>{true, false, true, false, false}))
        << "folding left the number and the empty text as they were";

    const struct
    {
        const char16_t *query;
        bool found;
        unsigned containing; // bit i: text i
    } cases[] = {
        {u"2025", true, 0b0001}, {u"cafe", true, 0b0010}, {u"muller", true, 0b1000},
        {u"01cafe", false, 0}, // "…00001" + "cafe…"
        {u"salezoe", false, 0},  {u"e s", true, 0b0010},  {u"e", true, 0b1010},
        {u"", true, 0},          {u"zzz", false, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(fields.anyContains(c.query), c.found) << QString::fromUtf16(c.query).toStdString();
        EXPECT_EQ(fields.containing(c.query, 4), c.containing) << QString::fromUtf16(c.query).toStdString();
    }

    // The first occurrence runs over the end of a text; a later one lies inside the next.
    EXPECT_TRUE((FoldedTextFields{u"ab", u"cbc"}.anyContains(u"bc")));
    EXPECT_FALSE((FoldedTextFields{u"ab", u"cab"}.anyContains(u"bc")));
    EXPECT_EQ((FoldedTextFields{u"ab", u"cbc", u"bc"}.containing(u"bc", 3)), 0b110U);
    EXPECT_FALSE(FoldedTextFields().anyContains(u""));

    // Only the first texts: a match in a later one, or running into it, does not count.
    EXPECT_TRUE(fields.anyContains(u"cafe", 2));
    EXPECT_FALSE(fields.anyContains(u"muller", 3));
    EXPECT_FALSE(fields.anyContains(u"salez", 4));
    EXPECT_FALSE(fields.anyContains(u"", 0));
    EXPECT_TRUE(fields.anyContains(u"muller", 9));
    EXPECT_EQ(fields.containing(u"e", 3), 0b0010U);
}

TEST(CountedNounTest, TheNounAgreesWithTheCount)
{
    const struct
    {
        qint64 count;
        const char *plural;
        const char *expected;
    } cases[] = {
        {1, "", "1 value"},          {0, "", "0 values"},       {3, "", "3 values"},
        {2, "entries", "2 entries"}, {1, "entries", "1 value"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(countedNoun(c.count, QStringLiteral("value"), QString::fromUtf8(c.plural)),
                  QString::fromUtf8(c.expected))
            << c.expected;
    }
}
