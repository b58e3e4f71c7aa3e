// Relative dates in words: the unit chosen, the named forms and calendar days in the user's zone.

#include "foundation/time/RelativeDateFormatter.h"

#include <QTimeZone>

#include <gtest/gtest.h>

TEST(RelativeDateFormatterTest, NamesTheLargestWholeUnit)
{
    const QTimeZone sydney("Australia/Sydney");
    const RelativeDateFormatter formatter(QLocale(QStringLiteral("en_AU")), sydney);
    const QDateTime now(QDate(2025, 3, 20), QTime(15, 0), sydney);
    struct Case
    {
        QDateTime date;
        QString text;
    };
    const QList<Case> cases{
        {now.addSecs(-30), QStringLiteral("now")},
        {now.addSecs(-60), QStringLiteral("1 minute ago")},
        {now.addSecs(5 * 60), QStringLiteral("in 5 minutes")},
        {now.addSecs(-2 * 3600), QStringLiteral("2 hours ago")},
        // Last night is yesterday, even under 24 hours ago.
        {QDateTime(QDate(2025, 3, 19), QTime(22, 0), sydney), QStringLiteral("yesterday")},
        {now.addDays(1), QStringLiteral("tomorrow")},
        {now.addDays(-3), QStringLiteral("3 days ago")},
        {now.addDays(-8), QStringLiteral("last week")},
        {now.addDays(-21), QStringLiteral("3 weeks ago")},
        {now.addDays(14), QStringLiteral("in 2 weeks")},
        {now.addMonths(-1), QStringLiteral("last month")},
        {now.addMonths(-5), QStringLiteral("5 months ago")},
        {now.addMonths(2), QStringLiteral("in 2 months")},
        {now.addYears(-1), QStringLiteral("last year")},
        {now.addYears(-3), QStringLiteral("3 years ago")},
    };
    for (const Case &testCase : cases)
        EXPECT_EQ(formatter.string(testCase.date, now), testCase.text)
            << testCase.date.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(formatter.string(QDateTime(), now), QString());
}

TEST(RelativeDateFormatterTest, CountsCalendarDaysInItsOwnZone)
{
    // 23:30 UTC on 18 March is the morning of 19 March in Sydney: yesterday there, two days ago in UTC.
    const QDateTime date(QDate(2025, 3, 18), QTime(23, 30), QTimeZone::utc());
    const QDateTime now(QDate(2025, 3, 20), QTime(12, 0), QTimeZone::utc());
    EXPECT_EQ(RelativeDateFormatter(QLocale(), QTimeZone("Australia/Sydney")).string(date, now),
              QStringLiteral("yesterday"));
    EXPECT_EQ(RelativeDateFormatter(QLocale(), QTimeZone::utc()).string(date, now), QStringLiteral("2 days ago"));
}

TEST(RelativeDateFormatterTest, TheShortWordsCountWholeUnitsBackAndAhead)
{
    const QDateTime now(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC);
    const struct
    {
        qint64 secondsBefore;
        const char *text;
    } cases[] = {
        {0, "now"},
        {59, "now"},
        {60, "1 min ago"},
        {3599, "59 min ago"},
        {2 * 3600 + 59, "2 hr ago"},
        {86400, "1 day ago"},
        {6 * 86400, "6 days ago"},
        {13 * 86400, "1 wk ago"},
        {45 * 86400, "1 mo ago"},
        {800 * 86400, "2 yr ago"},
        {-2 * 86400, "in 2 days"},
        {-30, "now"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RelativeDateFormatter::abbreviated(now.addSecs(-c.secondsBefore), now), QLatin1String(c.text))
            << c.secondsBefore;
}
