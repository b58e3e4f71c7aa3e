#include "records/PlainDate.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <ostream>

void PrintTo(const PlainDate &date, std::ostream *out)
{
    *out << date.toString().toStdString();
}

namespace {

constexpr PlainDate kMarch5{2024, 3, 5};

// Runs the test body with the machine's zone set to another place.
class ScopedMachineTimeZone
{
public:
    explicit ScopedMachineTimeZone(const char *zone)
        : m_previous(qgetenv("TZ")), m_hadPrevious(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedMachineTimeZone()
    {
        if (m_hadPrevious)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_previous;
    bool m_hadPrevious;
};

} // namespace

TEST(PlainDateTest, IsoTextIsStrictAndTakesTheDatePartOfATimestamp)
{
    for (const char16_t *good : {u"2024-03-05", u"  2024-03-05 ", u"2024-03-05\n", u"2024-03-05T23:59:59+11:00"})
        EXPECT_EQ(PlainDate::fromIsoText(good), kMarch5) << QString::fromUtf16(good).toStdString();
    for (const char16_t *bad : {u"2024-03-05 10:00", u"2024-3-5", u"20240305", u"2024/03/05", u"2023-02-29",
                                u"2024-04-31", u"0000-01-01", u"2024-03-0", u""})
        EXPECT_FALSE(PlainDate::fromIsoText(bad).has_value()) << QString::fromUtf16(bad).toStdString();
    EXPECT_TRUE(PlainDate::isValid(2024, 2, 29));
    EXPECT_FALSE(PlainDate::isValid(2023, 2, 29));
    EXPECT_FALSE(PlainDate::isValid(0, 1, 1));
    EXPECT_FALSE(PlainDate::isValid(2024, 13, 1));
}

TEST(PlainDateTest, UserTextAcceptsDayFirstAndNamedMonths)
{
    for (const char16_t *good :
         {u"5/3/2024", u"05.03.2024", u"5-3-2024", u" 2024-03-05 ", u"5 Mar 2024", u"5 March 2024", u"05 March 2024"})
        EXPECT_EQ(PlainDate::fromUserText(good), kMarch5) << QString::fromUtf16(good).toStdString();
    for (const char16_t *bad :
         {u"31/02/2024", u"5/3/24", u"2024/03/05", u"", u"   ", u"5 Marchember 2024", u"March 5 2024", u"5//2024"})
        EXPECT_FALSE(PlainDate::fromUserText(bad).has_value()) << QString::fromUtf16(bad).toStdString();
    EXPECT_EQ(PlainDate::fromUserText(u"31 December 2023"), (PlainDate{2023, 12, 31}));
}

TEST(PlainDateTest, NamedMonthsInFullOrAbbreviatedEitherWay)
{
    const QList<std::pair<const char16_t *, std::optional<PlainDate>>> cases = {
        {u"5 Sep 2024", PlainDate{2024, 9, 5}},
        {u"5 Sept 2024", PlainDate{2024, 9, 5}},
        {u"5 September 2024", PlainDate{2024, 9, 5}},
        {u"5 Jun 2024", PlainDate{2024, 6, 5}},
        {u"5 June 2024", PlainDate{2024, 6, 5}},
        {u"5 Jul 2024", PlainDate{2024, 7, 5}},
        {u"5 July 2024", PlainDate{2024, 7, 5}},
        {u"29 feb 2024", PlainDate{2024, 2, 29}},
        {u"1 MAY 2024", PlainDate{2024, 5, 1}},
        {u"29 Feb 2023", std::nullopt},
        {u"5 Septe 2024", std::nullopt},
        {u"5 Sep. 2024", std::nullopt},
        {u"5 Sep 24", std::nullopt},
        {u"105 Sep 2024", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(PlainDate::fromUserText(text), expected) << QString::fromUtf16(text).toStdString();
}

TEST(PlainDateTest, ATimeInTheDaylightSavingGapGivesTheNextValidTime)
{
    const QTimeZone &sydney = PlainDate::sydneyTimeZone();
    const PlainDate changeDay{2026, 10, 4}; // clocks go from 2:00 to 3:00
    const QList<std::pair<const char *, QDateTime>> cases = {
        {"1:59", QDateTime(QDate(2026, 10, 3), QTime(15, 59), Qt::UTC)},
        {"2:00", QDateTime(QDate(2026, 10, 3), QTime(16, 0), Qt::UTC)},
        {"2:30", QDateTime(QDate(2026, 10, 3), QTime(16, 30), Qt::UTC)},
        {"3:00", QDateTime(QDate(2026, 10, 3), QTime(16, 0), Qt::UTC)},
        {"3:30", QDateTime(QDate(2026, 10, 3), QTime(16, 30), Qt::UTC)},
        {"9:00", QDateTime(QDate(2026, 10, 3), QTime(22, 0), Qt::UTC)},
    };
    for (const auto &[time, expected] : cases) {
        const auto instant = changeDay.date(QString::fromLatin1(time), sydney);
        ASSERT_TRUE(instant.has_value()) << time;
        EXPECT_EQ(instant->toUTC(), expected) << time;
    }
    EXPECT_EQ(changeDay.date(QStringLiteral("2:30"), sydney)->toTimeZone(sydney).time(), QTime(3, 30));
}

TEST(PlainDateTest, ParsesTimesOfDay)
{
    EXPECT_EQ(PlainDate::parseTime(u"9:05"), (std::pair<int, int>{9, 5}));
    EXPECT_EQ(PlainDate::parseTime(u"12::30"), (std::pair<int, int>{12, 30}));
    EXPECT_EQ(PlainDate::parseTime(u"+7:00"), (std::pair<int, int>{7, 0}));
    for (const char16_t *bad : {u"24:00", u"12:60", u"12", u" 9:05", u"9:05 ", u"9:05:00", u"a:b"})
        EXPECT_FALSE(PlainDate::parseTime(bad).has_value()) << QString::fromUtf16(bad).toStdString();
}

TEST(PlainDateTest, InstantsAndDaysFollowTheZoneAsked)
{
    const QTimeZone &sydney = PlainDate::sydneyTimeZone();
    EXPECT_EQ(sydney.id(), QByteArray("Australia/Sydney"));
    const auto nineAm = kMarch5.date(QStringLiteral("9:05"), sydney);
    ASSERT_TRUE(nineAm.has_value());
    EXPECT_EQ(nineAm->toUTC(), QDateTime(QDate(2024, 3, 4), QTime(22, 5), Qt::UTC));
    // An unreadable time gives midnight, not nothing.
    EXPECT_EQ(kMarch5.date(QStringLiteral("25:00"), sydney)->toUTC(),
              QDateTime(QDate(2024, 3, 4), QTime(13, 0), Qt::UTC));
    EXPECT_EQ(kMarch5.date(std::nullopt, sydney), kMarch5.date(QStringLiteral("0:00"), sydney));

    // 2024-03-04 14:00 UTC is already 5 March in Sydney.
    const QDateTime instant(QDate(2024, 3, 4), QTime(14, 0), Qt::UTC);
    EXPECT_EQ(PlainDate::fromDate(instant, sydney), kMarch5);
    EXPECT_EQ(PlainDate::fromDate(instant, QTimeZone(QByteArrayLiteral("UTC"))), (PlainDate{2024, 3, 4}));
}

TEST(PlainDateTest, DayArithmeticIsInCalendarDaysWhateverTheMachineZone)
{
    for (const char *zone : {"UTC", "America/Los_Angeles", "Pacific/Kiritimati", "Australia/Sydney"}) {
        ScopedMachineTimeZone machineZone(zone);
        SCOPED_TRACE(zone);
        // Daylight saving ended in Sydney on 7 April 2024 (a 25-hour day) and began on 6 October.
        EXPECT_EQ(PlainDate::days(PlainDate{2024, 4, 7}, PlainDate{2024, 4, 8}), 1);
        EXPECT_EQ(PlainDate::days(PlainDate{2024, 10, 7}, PlainDate{2024, 10, 5}), -2);
        EXPECT_EQ(PlainDate::days(kMarch5, kMarch5), 0);
        EXPECT_EQ((PlainDate{2024, 4, 6}).adding(2), (PlainDate{2024, 4, 8}));
        EXPECT_EQ((PlainDate{2024, 10, 5}).adding(1), (PlainDate{2024, 10, 6}));
        EXPECT_EQ((PlainDate{2024, 12, 31}).adding(1), (PlainDate{2025, 1, 1}));
        EXPECT_EQ((PlainDate{2024, 3, 1}).adding(-1), (PlainDate{2024, 2, 29}));
        EXPECT_EQ(PlainDate::fromUserText(u"5 March 2024"), kMarch5);
        EXPECT_EQ(PlainDate::fromDate(QDateTime(QDate(2024, 3, 4), QTime(14, 0), Qt::UTC), PlainDate::sydneyTimeZone()),
                  kMarch5);
    }
}

TEST(PlainDateTest, WritesAndReadsOneStringAndSortsByDay)
{
    EXPECT_EQ(kMarch5.toJson(), QJsonValue(QStringLiteral("2024-03-05")));
    EXPECT_EQ(PlainDate::fromJson(kMarch5.toJson()).value(), kMarch5);
    EXPECT_EQ(PlainDate::fromJson(QJsonValue(QStringLiteral("2024-03-05T10:00:00Z"))).value(), kMarch5);
    EXPECT_EQ((PlainDate{12024, 1, 2}).toString(), QStringLiteral("12024-01-02"));

    const auto bad = PlainDate::fromJson(QJsonValue(QStringLiteral("5/3/2024")), {QStringLiteral("date")});
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error().kind, JsonDecodeError::Kind::DataCorrupted);
    EXPECT_EQ(bad.error().detail, QStringLiteral("Expected yyyy-MM-dd date string, got '5/3/2024'"));
    EXPECT_EQ(PlainDate::fromJson(QJsonValue(20240305)).error().kind, JsonDecodeError::Kind::TypeMismatch);

    QList<PlainDate> dates{{2024, 1, 2}, {2023, 12, 31}, {2024, 1, 1}};
    std::sort(dates.begin(), dates.end());
    EXPECT_EQ(dates, (QList<PlainDate>{{2023, 12, 31}, {2024, 1, 1}, {2024, 1, 2}}));
    EXPECT_TRUE(isAllDigits(u""));
    EXPECT_TRUE(isAllDigits(u"0123"));
    EXPECT_FALSE(isAllDigits(u"12a"));
}
