#include "records/BusinessDayCalculator.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

namespace {

PlainDate date(const char *iso)
{
    return *PlainDate::fromIsoText(QString::fromLatin1(iso));
}

} // namespace

TEST(BusinessDayCalculatorTest, HolidayTable)
{
    const QHash<long, QStringList> expected = {
        {2026,
         QStringList{QStringLiteral("01-01"), QStringLiteral("01-26"), QStringLiteral("04-03"), QStringLiteral("04-04"),
                     QStringLiteral("04-05"), QStringLiteral("04-06"), QStringLiteral("04-25"), QStringLiteral("04-27"),
                     QStringLiteral("06-08"), QStringLiteral("08-03"), QStringLiteral("10-05"), QStringLiteral("12-25"),
                     QStringLiteral("12-26"), QStringLiteral("12-28")}},
        {2027,
         QStringList{QStringLiteral("01-01"), QStringLiteral("01-26"), QStringLiteral("03-26"), QStringLiteral("03-27"),
                     QStringLiteral("03-28"), QStringLiteral("03-29"), QStringLiteral("04-25"), QStringLiteral("04-26"),
                     QStringLiteral("06-14"), QStringLiteral("08-02"), QStringLiteral("10-04"), QStringLiteral("12-25"),
                     QStringLiteral("12-26"), QStringLiteral("12-27"), QStringLiteral("12-28")}},
        {2028,
         QStringList{QStringLiteral("01-01"), QStringLiteral("01-03"), QStringLiteral("01-26"), QStringLiteral("04-14"),
                     QStringLiteral("04-15"), QStringLiteral("04-16"), QStringLiteral("04-17"), QStringLiteral("04-25"),
                     QStringLiteral("06-12"), QStringLiteral("08-07"), QStringLiteral("10-02"), QStringLiteral("12-25"),
                     QStringLiteral("12-26")}},
        {2029,
         QStringList{QStringLiteral("01-01"), QStringLiteral("01-26"), QStringLiteral("03-30"), QStringLiteral("03-31"),
                     QStringLiteral("04-01"), QStringLiteral("04-02"), QStringLiteral("04-25"), QStringLiteral("06-11"),
                     QStringLiteral("08-06"), QStringLiteral("10-01"), QStringLiteral("12-25"),
                     QStringLiteral("12-26")}},
    };
    QSet<PlainDate> table;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        for (const QString &monthDay : it.value())
            table.insert(*PlainDate::fromIsoText(QString(QString::number(it.key()) + QLatin1Char('-') + monthDay)));
    }
    EXPECT_EQ(table.size(), 54);
    EXPECT_EQ(BusinessDayCalculator::holidays(), table);
    EXPECT_EQ(BusinessDayCalculator::firstCoveredYear(), 2026);
    EXPECT_EQ(BusinessDayCalculator::coverageDescription(),
              QStringLiteral("NSW public holiday coverage is available for 2026-2029."));
}

TEST(BusinessDayCalculatorTest, NextBusinessDay)
{
    const QList<std::pair<const char *, const char *>> cases = {
        {"2026-01-24", "2026-01-27"}, // Saturday; Monday is Australia Day
        {"2026-04-03", "2026-04-07"}, // Good Friday through Easter Monday
        {"2026-04-25", "2026-04-28"}, // Anzac Day on a Saturday, the Monday after is a holiday
        {"2026-12-25", "2026-12-29"}, {"2027-12-24", "2027-12-24"}, // a Friday that is no holiday
        {"2028-01-01", "2028-01-04"}, {"2026-06-08", "2026-06-09"},
        {"2030-01-05", "2030-01-07"}, // outside the table only weekends count
    };
    for (const auto &[from, expected] : cases)
        EXPECT_EQ(BusinessDayCalculator::nextBusinessDay(date(from)), date(expected)) << from;
}

TEST(BusinessDayCalculatorTest, AddBusinessDays)
{
    const QList<std::tuple<long, const char *, const char *>> cases = {
        {1, "2026-04-02", "2026-04-07"},  {1, "2026-04-03", "2026-04-07"}, {-1, "2026-04-07", "2026-04-02"},
        {5, "2026-12-23", "2027-01-04"},  {0, "2026-04-04", "2026-04-04"}, {10, "2026-01-01", "2026-01-15"},
        {-3, "2026-01-27", "2026-01-21"},
    };
    for (const auto &[count, from, expected] : cases)
        EXPECT_EQ(BusinessDayCalculator::addBusinessDays(count, date(from)), date(expected)) << count << " " << from;
}

TEST(BusinessDayCalculatorTest, BusinessDaysBetween)
{
    using Pair = std::optional<std::pair<long, bool>>;
    const PlainDate february30{2026, 2, 30};
    const QList<std::tuple<PlainDate, PlainDate, Pair>> cases = {
        {date("2026-04-02"), date("2026-04-07"), std::pair(1L, true)},
        {date("2026-04-07"), date("2026-04-02"), std::pair(-1L, true)},
        {date("2026-12-24"), date("2027-01-04"), std::pair(4L, true)},
        {date("2031-05-05"), date("2031-05-05"), std::pair(0L, true)},
        {date("2029-12-28"), date("2030-01-02"), std::pair(3L, false)},
        // A day that does not exist is refused rather than walked towards for ever.
        {date("2026-02-01"), february30, std::nullopt},
        {february30, date("2026-03-31"), std::nullopt},
        {february30, february30, std::nullopt},
        {date("2026-02-01"), PlainDate{0, 1, 1}, std::nullopt},
    };
    for (const auto &[start, end, expected] : cases)
        EXPECT_EQ(BusinessDayCalculator::businessDaysBetween(start, end), expected)
            << start.toString().toStdString() << " to " << end.toString().toStdString();
}

TEST(BusinessDayCalculatorTest, LaunchCheckOfTheTable)
{
    const QString stale = QStringLiteral(
        "NSW public holiday table is stale — covers up to 2029, current year is 2030. Cooling-off and other "
        "business-day calculations may be wrong by up to 1 day around holidays. Update Vellox Devoz.");
    const QString incomplete2025 =
        QStringLiteral("NSW public holiday table has only 0 holidays for 2025 — expected at least 10. Table may be "
                       "incomplete.");
    {
        LogCapture log;
        BusinessDayCalculator::validateTable(QDateTime(QDate(2030, 6, 1), QTime(12, 0), Qt::UTC));
        EXPECT_EQ(log.count(QStringLiteral("WARNING"), stale), 1);
    }
    {
        LogCapture log;
        BusinessDayCalculator::validateTable(QDateTime(QDate(2029, 6, 1), QTime(12, 0), Qt::UTC));
        EXPECT_FALSE(log.contains(QStringLiteral("NSW public holiday table")));
    }
    {
        LogCapture log;
        BusinessDayCalculator::validateTable(QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC));
        EXPECT_EQ(log.count(QStringLiteral("WARNING"), incomplete2025), 1);
    }
}
