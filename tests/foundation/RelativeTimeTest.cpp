#include "foundation/time/RelativeTime.h"

#include <gtest/gtest.h>

namespace {

TEST(RelativeTimeTest, WholeUnitsBackAndAhead)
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
        EXPECT_EQ(RelativeTime::abbreviated(now.addSecs(-c.secondsBefore), now), QLatin1String(c.text))
            << c.secondsBefore;
}

} // namespace
