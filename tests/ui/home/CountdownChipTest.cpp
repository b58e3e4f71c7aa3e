/*
 * Checks the chip's day count, label, colour and fill opacity against tables of cases. The test
 * supplies every moment, in UTC, while days are counted on Sydney's calendar.
 */
#include "FakeClock.h"

#include "ui/home/CountdownChip.h"

#include <gtest/gtest.h>

namespace {

using Status = CalendarEntry::Status;

// Noon on Friday 3 April 2026 in Sydney, two days before daylight saving ends.
const QDateTime kNow(QDate(2026, 4, 3), QTime(1, 0), Qt::UTC);

// Counts from the Sydney date of kNow, so the two must be changed together.
PlainDate daysAhead(long days)
{
    return PlainDate{2026, 4, 3}.adding(days);
}

TEST(CountdownChipTest, LabelsCountCalendarDaysAcrossTheClockChange)
{
    // The rows sit on the edges of the wording: 7 to 13 days are next week, 14 to 29 are whole
    // weeks rounded down (29 / 7 gives 4), and 30 is in days again.
    const struct
    {
        long days;
        const char *label;
    } cases[] = {
        {-2, "2d ago"},   {-1, "yesterday"}, {0, "today"},  {1, "tomorrow"}, {2, "in 2d"},  {6, "in 6d"},
        {7, "next week"}, {13, "next week"}, {14, "in 2w"}, {21, "in 3w"},   {29, "in 4w"}, {30, "in 30d"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.days);
        EXPECT_EQ(CountdownChip::dayCount(daysAhead(c.days), kNow), c.days);
        EXPECT_EQ(CountdownChip::label(daysAhead(c.days), Status::active, kNow), QString::fromUtf8(c.label));
    }
    // An hour before midnight in Sydney, the first Monday after the change is still three days off.
    const QDateTime lateSunday(QDate(2026, 4, 5), QTime(13, 0), Qt::UTC);
    // 13:00 UTC is 23:00 on Sunday at the new offset of ten hours; at the old eleven it would be
    // Monday already, and the label "today".
    EXPECT_EQ(CountdownChip::label(PlainDate{2026, 4, 6}, Status::active, lateSunday), QStringLiteral("tomorrow"));
    EXPECT_EQ(CountdownChip::label(daysAhead(-40), Status::completed, kNow), QStringLiteral("done"));
    EXPECT_EQ(CountdownChip::label(std::nullopt, Status::active, kNow), QStringLiteral("\u2014"));
}

TEST(CountdownChipTest, ColoursFollowUrgency)
{
    FakeClock clock(kNow);
    const struct
    {
        std::optional<long> days;
        Status status;
        ColorToken color;
        double fill;
    } cases[] = {
        {-1, Status::active, ColorToken::systemRed, 0.16},
        {0, Status::active, ColorToken::systemOrange, 0.16},
        {7, Status::active, ColorToken::accent, 0.16},
        {8, Status::active, ColorToken::secondary, 0.16},
        {std::nullopt, Status::active, ColorToken::secondary, 0.12},
        {-3, Status::completed, ColorToken::systemGreen, 0.15},
    };
    for (const auto &c : cases) {
        // 999 only marks the case without a date in a failure message.
        SCOPED_TRACE(c.days.value_or(999));
        const auto date = c.days ? std::optional(daysAhead(*c.days)) : std::nullopt;
        EXPECT_EQ(CountdownChip::textColor(date, c.status, clock), c.color);
        EXPECT_EQ(CountdownChip::fillOpacity(date, c.status), c.fill);
    }
}

} // namespace
