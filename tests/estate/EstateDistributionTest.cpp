#include "EstateTestSupport.h"

#include "estate/EstateDistributionEngine.h"
#include "estate/LegacyInterest.h"

#include <gtest/gtest.h>

namespace {

MatterInstitution valued(const char *value, bool liability = false)
{
    MatterInstitution institution;
    institution.valueAtDeath = QString::fromUtf8(value);
    institution.isLiability = liability;
    return institution;
}

} // namespace

TEST(EstateDistributionTest, TotalsResidueAndEntitlements)
{
    const auto snapshot = EstateDistributionEngine::snapshot(
        {valued(" $100,000.00 "), valued("20000", true), valued("n/a"), MatterInstitution{}},
        form({{"property.value_at_death", "500,000"},
              {"estate.admin_costs", "$10,000"},
              {"estate.legacies_total", "50000"},
              {"beneficiary1.full_name", " Ann Lee "},
              {"beneficiary1.share_percent", "50%"},
              {"beneficiary1.share", "half"},
              {"beneficiary2.full_name", "Bo Lee"},
              {"beneficiary2.share_percent", "25"},
              {"beneficiary3.full_name", "Cy Lee"},
              {"beneficiary3.share_percent", " 25.0 % "},
              {"beneficiary4.full_name", "Di Lee"},
              {"beneficiary4.share_percent", "120"},
              {"beneficiary5.full_name", "  "},
              {"beneficiary5.share_percent", "10"},
              {"beneficiary6.full_name", "Ed Lee"},
              {"beneficiary6.share_percent", "10"}}));
    EXPECT_EQ(snapshot.valuedInstitutionCount, 2);
    EXPECT_EQ(snapshot.totalAssets, Decimal(600000));
    EXPECT_EQ(snapshot.totalLiabilities, Decimal(20000));
    EXPECT_EQ(snapshot.netEstate, Decimal(580000));
    EXPECT_EQ(snapshot.residue, Decimal(520000));
    EXPECT_EQ(snapshot.percentTotal, Decimal(100));
    ASSERT_EQ(snapshot.rows.size(), 4);
    EXPECT_EQ(snapshot.rows[0],
              (EstateDistributionEngine::BeneficiaryRow{1, QStringLiteral("Ann Lee"), QStringLiteral("half"),
                                                        Decimal(50), Decimal(260000)}));
    EXPECT_EQ(snapshot.rows[3].percent, std::nullopt);
    EXPECT_EQ(snapshot.rows[3].entitlement, std::nullopt);

    const QHash<QString, QString> keys = snapshot.contextValues();
    EXPECT_EQ(keys,
              (QHash<QString, QString>{{QStringLiteral("estate.total_assets"), QStringLiteral("600000.00")},
                                       {QStringLiteral("estate.total_liabilities"), QStringLiteral("20000.00")},
                                       {QStringLiteral("estate.net_estate"), QStringLiteral("580000.00")},
                                       {QStringLiteral("estate.residue"), QStringLiteral("520000.00")},
                                       {QStringLiteral("beneficiary1.entitlement"), QStringLiteral("260000.00")},
                                       {QStringLiteral("beneficiary2.entitlement"), QStringLiteral("130000.00")},
                                       {QStringLiteral("beneficiary3.entitlement"), QStringLiteral("130000.00")}}));
}

TEST(EstateDistributionTest, SharesRoundOnTheirOwnAndNothingEnteredWritesNothing)
{
    const auto thirds = EstateDistributionEngine::snapshot({valued("1000")},
                                                           form({{"beneficiary1.full_name", "A"},
                                                                 {"beneficiary1.share_percent", "33.333"},
                                                                 {"beneficiary2.full_name", "B"},
                                                                 {"beneficiary2.share_percent", "33.333"},
                                                                 {"beneficiary3.full_name", "C"},
                                                                 {"beneficiary3.share_percent", "33.333"},
                                                                 {"beneficiary4.full_name", "D"},
                                                                 {"beneficiary4.share_percent", "0"}}));
    EXPECT_EQ(thirds.rows[0].entitlement, dec("333.33"));
    EXPECT_EQ(thirds.percentTotal, dec("99.999"));
    EXPECT_EQ(thirds.contextValues().value(QStringLiteral("beneficiary4.entitlement")), QStringLiteral("0.00"));

    const auto owing = EstateDistributionEngine::snapshot(
        {valued("0")},
        form({{"estate.admin_costs", "1000"}, {"beneficiary1.full_name", "A"}, {"beneficiary1.share_percent", "50"}}));
    EXPECT_EQ(owing.contextValues().value(QStringLiteral("beneficiary1.entitlement")), QStringLiteral("-500.00"));

    EXPECT_TRUE(EstateDistributionEngine::snapshot({},
                                                   form({{"property.value_at_death", "0"},
                                                         {"beneficiary1.full_name", "A"},
                                                         {"beneficiary1.share_percent", "50"}}))
                    .contextValues()
                    .isEmpty());
    EXPECT_EQ(EstateDistributionEngine::snapshot({valued("0")}, {}).contextValues().size(), 4);
    for (const char *bad : {"-5", "100.01", "abc", "%", ""})
        EXPECT_EQ(EstateDistributionEngine::parsePercent(QString::fromLatin1(bad)), std::nullopt) << bad;
    EXPECT_EQ(EstateDistributionEngine::parseMoney(QStringLiteral("\n -$1,250.5 \t")), dec("-1250.5"));
}

TEST(LegacyInterestTest, StatutoryInterestFromTheEndOfTheExecutorsYear)
{
    const struct
    {
        const char *name;
        PlainDate death, payment;
        std::optional<Decimal> rateOverride;
        PlainDate start;
        long days;
        std::optional<Decimal> rate;
        std::optional<int> rateYear;
        std::optional<Decimal> interest;
    } cases[] = {
        {"no days yet", {2024, 3, 15}, {2025, 3, 15}, std::nullopt, {2025, 3, 15}, 0, dec("6.35"), 2025, Decimal()},
        {"91 days", {2024, 3, 15}, {2025, 6, 14}, std::nullopt, {2025, 3, 15}, 91, dec("6.35"), 2025, dec("1583.15")},
        {"one rate for the whole period",
         {2025, 7, 1},
         {2027, 7, 1},
         std::nullopt,
         {2026, 7, 1},
         365,
         dec("5.60"),
         2026,
         dec("5600")},
        {"beyond the table",
         {2026, 1, 1},
         {2027, 6, 1},
         std::nullopt,
         {2027, 1, 1},
         151,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"beyond the table, with a rate",
         {2026, 1, 1},
         {2027, 6, 1},
         dec("8"),
         {2027, 1, 1},
         151,
         dec("8"),
         std::nullopt,
         dec("3309.59")},
        {"leap day", {2024, 2, 29}, {2025, 3, 1}, std::nullopt, {2025, 2, 28}, 1, dec("6.35"), 2025, dec("17.40")},
        {"paid before death",
         {2024, 2, 29},
         {2020, 1, 1},
         std::nullopt,
         {2025, 2, 28},
         0,
         dec("6.35"),
         2025,
         Decimal()},
    };
    for (const auto &c : cases) {
        const LegacyInterestResult result = computeLegacyInterest(Decimal(100000), c.death, c.payment, c.rateOverride);
        EXPECT_EQ(result, (LegacyInterestResult{c.start, c.days, c.rate, c.rateYear, c.interest})) << c.name;
    }
}
