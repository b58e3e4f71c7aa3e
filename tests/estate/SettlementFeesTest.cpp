/*
 * Checks how decimal amounts become text and which settlement fee applies on a given date.
 * Formatting is called directly on parsed values, while fee lookups go first through the built-in
 * schedules and then through a small hand-made version list that isolates the choice by date. A
 * lookup with no answer is an empty optional, not a zero fee.
 */
#include "EstateTestSupport.h"

#include "estate/DecimalText.h"
#include "estate/SettlementFeeSchedule.h"

#include <gtest/gtest.h>

// formatDecimal rounds ties to the even digit: 2.5 and 1.5 at no places both give 2, and 10.005 at
// two places gives 10.00. Grouping starts at four whole digits, the sign stays when a value rounds
// to zero, and the 30-digit case would lose digits if the value passed through a double.
TEST(SettlementFeesTest, FormatDecimal)
{
    const struct
    {
        const char *value;
        int places;
        bool grouped;
        const char *text;
    } cases[] = {
        {"1234.5", 2, true, "1,234.50"},
        {"-1234.565", 2, false, "-1234.56"},
        {"2.5", 0, false, "2"},
        {"1.5", 0, false, "2"},
        {"0.05", 2, false, "0.05"},
        {"12", 3, false, "12.000"},
        {"999", 2, true, "999.00"},
        {"1000", 2, true, "1,000.00"},
        {"1234567.891", 2, true, "1,234,567.89"},
        {"-0.004", 2, false, "-0.00"},
        {"10.005", 2, false, "10.00"},
        {"-1234567", 0, true, "-1,234,567"},
        {"0", 2, true, "0.00"},
        {"123456789012345678901234567890.125", 2, true, "123,456,789,012,345,678,901,234,567,890.12"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatDecimal(dec(c.value), c.places, c.grouped), QString::fromLatin1(c.text)) << c.value;
    EXPECT_EQ(moneyText(dec("-12.5")), QStringLiteral("$-12.50"));
    EXPECT_EQ(moneyText(dec("2.345")), QStringLiteral("$2.35")); // cents first, halves away from zero
}

// Schedule and key must match exactly, so PEXA in capitals and the partial key transfer find
// nothing. The start day itself counts as in force: 1 July 2025 has a fee, 30 June 2025 has none.
TEST(SettlementFeesTest, FeesOfTheVersionInForce)
{
    const struct
    {
        const char *schedule;
        const char *key;
        PlainDate date;
        const char *fee; // null: none
    } cases[] = {
        {"pexa", "transfer_single", {2025, 8, 15}, "140.58"},
        {"pexa", "discharge_multi", {2031, 1, 1}, "40.26"},
        {"lrs_nsw", "registration_transfer", {2025, 7, 1}, "175.70"},
        {"lrs_nsw", "title_search", {2025, 7, 1}, "16.10"},
        {"pexa", "transfer_single", {2025, 6, 30}, nullptr},
        {"lrs_nsw", "registration_transfer", {2025, 6, 30}, nullptr},
        {"pexa", "transfer", {2025, 8, 15}, nullptr},
        {"PEXA", "transfer_single", {2025, 8, 15}, nullptr},
        {"lrs", "title_search", {2025, 8, 15}, nullptr},
    };
    for (const auto &c : cases) {
        const auto fee = settlementFee(QString::fromLatin1(c.schedule), QString::fromLatin1(c.key), c.date);
        if (c.fee)
            EXPECT_EQ(fee, dec(c.fee)) << c.schedule << " " << c.key;
        else
            EXPECT_EQ(fee, std::nullopt) << c.schedule << " " << c.key;
    }

    // Of several versions the latest in force wins; of two with one date, the first listed.
    const QList<SettlementFeeSchedule::Version> versions{
        {{2025, 7, 1}, {{QStringLiteral("fee"), Decimal(1)}}},
        {{2026, 7, 1}, {{QStringLiteral("fee"), Decimal(2)}}},
        {{2026, 7, 1}, {{QStringLiteral("fee"), Decimal(3)}}},
    };
    EXPECT_EQ(SettlementFeeSchedule::version(versions, {2026, 6, 30})->fees.value(QStringLiteral("fee")), Decimal(1));
    EXPECT_EQ(SettlementFeeSchedule::version(versions, {2026, 7, 1})->fees.value(QStringLiteral("fee")), Decimal(2));
    EXPECT_FALSE(SettlementFeeSchedule::version(versions, {2025, 6, 30}).has_value());
}
