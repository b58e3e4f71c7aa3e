/*
 * Checks the settlement arithmetic from a single outgoing up to the final balance. Small builders
 * make adjustments and sale inputs; computeAdjustment apportions each one by days,
 * settlementRollups groups the results by category, and overrides and drift checks then act on
 * those groups. The later tests feed whole inputs through computeSettlement, which joins rollups,
 * ledger items, source funds and default interest in one snapshot. Expected amounts are exact
 * decimals, and the explanation strings are compared character by character, so a change in
 * rounding or wording shows up here.
 */
#include "EstateTestSupport.h"

#include "estate/SettlementComputation.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Splits the July to September quarter evenly, 46 days on each side, so a paid and an unpaid bill
// give the same amount and only the direction tells them apart.
const PlainDate kAugust15{2025, 8, 15};

// Both dates count as part of the period, so 1 July to 30 September is 31 + 31 + 30 = 92 days.
Adjustment ratePeriod(AdjustmentKind kind, const char *amount, PlainDate start, PlainDate end,
                      PaidStatus status = PaidStatus::paid)
{
    Adjustment adjustment;
    adjustment.kind = kind;
    adjustment.amount = dec(amount);
    adjustment.periodStart = start;
    adjustment.periodEnd = end;
    adjustment.paidStatus = status;
    return adjustment;
}

Adjustment councilQuarter(PaidStatus status = PaidStatus::paid)
{
    return ratePeriod(AdjustmentKind::councilRates, "1000", {2025, 7, 1}, {2025, 9, 30}, status);
}

// Usage is charged from the meter read up to settlement, so the cost comes from days × daily
// kilolitres × price and no amount is set. The period end stays at 15 August whatever the read
// date, which lets a later read produce an inverted span.
Adjustment waterUsage(PlainDate meterRead)
{
    Adjustment adjustment;
    adjustment.kind = AdjustmentKind::waterUsage;
    adjustment.periodStart = meterRead;
    adjustment.periodEnd = kAugust15;
    adjustment.paidStatus = PaidStatus::unpaidAtSettlement;
    adjustment.meterReadDate = meterRead;
    adjustment.avgDailyKl = dec("0.45");
    adjustment.costPerKl = dec("2.347");
    return adjustment;
}

// Sets the flag and the rebate together. Under the net convention a 250 rebate cuts 1,000 to 750
// before apportioning, giving 375; under gross the full 1,000 is shared and the result is 500.
Adjustment pensioner(Adjustment adjustment, const char *rebate)
{
    adjustment.vendorIsPensioner = true;
    adjustment.pensionRebateAmount = dec(rebate);
    return adjustment;
}

SettlementInput sale(const char *price, const char *deposit)
{
    SettlementInput input;
    input.matterRole = QStringLiteral("vendor");
    input.settlementDate = kAugust15;
    input.salePrice = dec(price);
    input.depositPaid = dec(deposit);
    return input;
}

} // namespace

TEST(SettlementComputationTest, ApportionsEachOutgoingAsTheWorkedExamples)
{
    // The settlement day belongs to the vendor, so buyer days run from the day after it: 16 in
    // August plus 30 in September make 46. A paid bill is shared on buyer days and an unpaid one
    // on the remaining days, as with land tax: 365 − 274 = 91 days, and 2,400 × 91 / 365 = 598.36.
    // Settlement dates outside the period clamp to no buyer days or the full period.
    const struct
    {
        const char *name;
        Adjustment adjustment;
        PlainDate settlement;
        PensionRebateConvention convention;
        const char *value;
        long periodDays, buyerDays;
        const char *direction;
        const char16_t *explanation;
    } cases[] = {
        {"paid council rates", councilQuarter(), kAugust15, PensionRebateConvention::net, "500.00", 92, 46,
         "purchaser_to_vendor", u"46 of 92 days × $1,000.00 = $500.00"},
        {"pensioner, net", pensioner(councilQuarter(), "250"), kAugust15, PensionRebateConvention::net, "375.00", 92,
         46, "purchaser_to_vendor", u"46 of 92 days × $750.00 (net of $250.00 pension rebate) = $375.00"},
        {"pensioner, gross", pensioner(councilQuarter(), "250"), kAugust15, PensionRebateConvention::gross, "500.00",
         92, 46, "purchaser_to_vendor", u"46 of 92 days × $1,000.00 = $500.00"},
        {"settled on the last day",
         councilQuarter(),
         {2025, 9, 30},
         PensionRebateConvention::net,
         "0.00",
         92,
         0,
         "purchaser_to_vendor",
         u"0 of 92 days × $1,000.00 = $0.00"},
        {"settled before the period",
         councilQuarter(),
         {2025, 6, 1},
         PensionRebateConvention::net,
         "1000.00",
         92,
         92,
         "purchaser_to_vendor",
         u"92 of 92 days × $1,000.00 = $1,000.00"},
        {"settled after the period",
         councilQuarter(),
         {2025, 10, 3},
         PensionRebateConvention::net,
         "0.00",
         92,
         0,
         "purchaser_to_vendor",
         u"0 of 92 days × $1,000.00 = $0.00"},
        {"unpaid, settled on the first day",
         councilQuarter(PaidStatus::unpaidAtSettlement),
         {2025, 7, 1},
         PensionRebateConvention::net,
         "10.87",
         92,
         91,
         "vendor_to_purchaser",
         u"1 of 92 days × $1,000.00 = $10.87"},
        {"unpaid land tax",
         ratePeriod(AdjustmentKind::landTax, "2400", {2025, 1, 1}, {2025, 12, 31}, PaidStatus::unpaidAtSettlement),
         {2025, 4, 1},
         PensionRebateConvention::net,
         "598.36",
         365,
         274,
         "vendor_to_purchaser",
         u"91 of 365 days × $2,400.00 = $598.36"},
        {"water usage", waterUsage({2025, 7, 16}), kAugust15, PensionRebateConvention::net, "31.68", 30, 30,
         "vendor_to_purchaser", u"30 days × 0.45kL × $2.347/kL = $31.68"},
        {"meter read after settlement", waterUsage({2025, 8, 20}), kAugust15, PensionRebateConvention::net, "0", 0, 0,
         "vendor_to_purchaser", u"0 days × 0.45kL × $2.347/kL = $0.00"},
        {"inverted period", ratePeriod(AdjustmentKind::councilRates, "1000", {2025, 7, 2}, {2025, 7, 1}), kAugust15,
         PensionRebateConvention::net, "0", 0, 0, "purchaser_to_vendor", u"invalid rate period"},
        {"one-day period",
         ratePeriod(AdjustmentKind::rent, "70", {2025, 6, 1}, {2025, 6, 1}),
         {2025, 5, 1},
         PensionRebateConvention::net,
         "70",
         1,
         1,
         "purchaser_to_vendor",
         u"1 of 1 days × $70.00 = $70.00"},
    };
    // Without an override the effective value must equal the computed one, so both are held to the
    // same figure. The case name is streamed because a failure inside the loop would not otherwise
    // show which row broke.
    for (const auto &c : cases) {
        const ComputedAdjustment computed = computeAdjustment(c.adjustment, c.settlement, c.convention);
        EXPECT_EQ(computed.computedValue, dec(c.value)) << c.name;
        EXPECT_EQ(computed.effectiveValue, dec(c.value)) << c.name;
        EXPECT_EQ(computed.periodDays, c.periodDays) << c.name;
        EXPECT_EQ(computed.buyerDays, c.buyerDays) << c.name;
        EXPECT_EQ(computed.direction, QString::fromLatin1(c.direction)) << c.name;
        EXPECT_EQ(computed.explanation, QString::fromUtf16(c.explanation)) << c.name;
        EXPECT_FALSE(computed.notAdjusted);
    }
    // Clearing one of the usage inputs must give an explanation of the gap instead of a
    // calculation.
    Adjustment missing = waterUsage({2025, 7, 16});
    missing.costPerKl.reset();
    EXPECT_EQ(computeWaterUsage(missing, kAugust15).explanation, QStringLiteral("missing water-usage inputs"));
}

TEST(SettlementComputationTest, OverridesAndOutgoingsNotAdjusted)
{
    Adjustment overridden = councilQuarter();
    overridden.overrideValue = dec("612.345");
    const ComputedAdjustment paid = computeAdjustment(overridden, kAugust15, PensionRebateConvention::net);
    // An override is rounded to cents with the half cent going up, 612.345 to 612.35. The computed
    // 500 and its explanation stay as they were, so the replaced figure can still be shown.
    EXPECT_EQ(paid.effectiveValue, dec("612.35"));
    EXPECT_EQ(paid.computedValue, dec("500"));
    EXPECT_TRUE(paid.isOverridden);
    EXPECT_EQ(paid.explanation, QStringLiteral("46 of 92 days × $1,000.00 = $500.00"));

    // Agreement not to adjust beats an override: the 99 is dropped, both amounts and both day
    // counts are zero, and the direction is "none".
    Adjustment agreed = councilQuarter(PaidStatus::notAdjustedByAgreement);
    agreed.overrideValue = dec("99");
    const ComputedAdjustment notAdjusted = computeAdjustment(agreed, kAugust15, PensionRebateConvention::net);
    EXPECT_EQ(notAdjusted,
              (ComputedAdjustment{AdjustmentKind::councilRates, Decimal(), Decimal(), false, true, 0, 0,
                                  QStringLiteral("Not adjusted by agreement"), QStringLiteral("none")}));
    // A reason that is set but empty still replaces the default wording, so the explanation comes
    // out empty.
    agreed.notAdjustedReason = QString();
    EXPECT_EQ(computeAdjustment(agreed, kAugust15, PensionRebateConvention::net).explanation, QString());
}

TEST(SettlementComputationTest, RollupsNetTheirComponents)
{
    // Both levies cover the same quarter, so at 15 August they come to 840 / 2 = 420 and 360 / 2 =
    // 180. Only the paid status of the sinking levy varies between calls.
    const auto strata = [](PaidStatus sinking) {
        return settlementRollups({
            computeAdjustment(ratePeriod(AdjustmentKind::strataAdmin, "840", {2025, 7, 1}, {2025, 9, 30}), kAugust15,
                              PensionRebateConvention::net),
            computeAdjustment(ratePeriod(AdjustmentKind::strataSinking, "360", {2025, 7, 1}, {2025, 9, 30}, sinking),
                              kAugust15, PensionRebateConvention::net),
        });
    };
    const SettlementRollup paid = strata(PaidStatus::paid).value(QStringLiteral("strata"));
    EXPECT_EQ(paid.effective, Decimal(600));
    EXPECT_EQ(paid.direction, QStringLiteral("purchaser_to_vendor"));
    EXPECT_EQ(paid.kinds, (QStringList{QStringLiteral("strata_admin"), QStringLiteral("strata_sinking")}));
    EXPECT_EQ(paid.componentCount, 2);
    // Members that share period and direction are explained as one bill: 840 + 360 = 1,200, half
    // of which is 600.
    EXPECT_EQ(paid.explanation, QStringLiteral("46 of 92 days × $1,200.00 = $600.00"));
    // Stops the test here if the list is absent, since the next check dereferences the optional.
    ASSERT_TRUE(paid.components.has_value());
    EXPECT_EQ(paid.components->at(1),
              (RollupComponent{QStringLiteral("strata_sinking"), Decimal(180), Decimal(180), false,
                               QStringLiteral("46 of 92 days × $360.00 = $180.00")}));

    // An unpaid sinking levy runs the other way, so it is subtracted: 420 − 180 = 240, and the
    // larger side sets the direction.
    const SettlementRollup mixed = strata(PaidStatus::unpaidAtSettlement).value(QStringLiteral("strata"));
    EXPECT_EQ(mixed.effective, Decimal(240));
    EXPECT_EQ(mixed.computed, Decimal(240));
    EXPECT_EQ(mixed.direction, QStringLiteral("purchaser_to_vendor"));
    EXPECT_EQ(mixed.explanation, QStringLiteral("admin $420.00 − sinking $180.00 = $240.00 to vendor"));

    // Equal and opposite: no direction, in neither total.
    const auto even = settlementRollups({
        computeAdjustment(ratePeriod(AdjustmentKind::strataAdmin, "360", {2025, 7, 1}, {2025, 9, 30}), kAugust15,
                          PensionRebateConvention::net),
        computeAdjustment(ratePeriod(AdjustmentKind::strataSpecial, "360", {2025, 7, 1}, {2025, 9, 30},
                                     PaidStatus::unpaidAtSettlement),
                          kAugust15, PensionRebateConvention::net),
    });
    EXPECT_EQ(even.value(QStringLiteral("strata")).direction, QStringLiteral("none"));
    EXPECT_EQ(even.value(QStringLiteral("strata")).explanation,
              QStringLiteral("admin $180.00 − special $180.00 = $0.00 to purchaser"));

    // Different periods list the members; every outgoing not adjusted marks the rollup so.
    const auto rollups = settlementRollups({
        computeAdjustment(ratePeriod(AdjustmentKind::commercialOutgoings, "900", {2025, 7, 1}, {2025, 9, 30}),
                          kAugust15, PensionRebateConvention::net),
        computeAdjustment(ratePeriod(AdjustmentKind::percentageRent, "310", {2025, 8, 1}, {2025, 8, 31}), kAugust15,
                          PensionRebateConvention::net),
        computeAdjustment(councilQuarter(PaidStatus::notAdjustedByAgreement), kAugust15, PensionRebateConvention::net),
    });
    // Commercial outgoings and percentage rent both fall under "other". The keys come out in
    // sorted order, not in the order the adjustments were given.
    EXPECT_EQ(rollups.keys(), (QStringList{QStringLiteral("council_rates"), QStringLiteral("other")}));
    // August has 31 days with 16 after settlement, so the rent share is 310 × 16 / 31 = 160, added
    // to 900 × 46 / 92 = 450.
    EXPECT_EQ(rollups.value(QStringLiteral("other")).explanation,
              QStringLiteral("commercial_outgoings $450.00 + percentage_rent $160.00 = $610.00"));
    // An outgoing left unadjusted still gets a rollup and counts as a component, but a group with
    // a single member carries no component list.
    const SettlementRollup council = rollups.value(QStringLiteral("council_rates"));
    EXPECT_TRUE(council.notAdjusted);
    EXPECT_EQ(council.direction, QStringLiteral("none"));
    EXPECT_EQ(council.componentCount, 1);
    EXPECT_FALSE(council.components.has_value());
}

TEST(SettlementComputationTest, ManualRollupFiguresAndDrift)
{
    RollupOverride manual{dec("1250"), QStringLiteral("Agreed with the other side"), std::nullopt, std::nullopt,
                          std::nullopt};
    EXPECT_EQ(overrideExplanation(manual, dec("1183.56")),
              QStringLiteral("Manually set to $1,250.00 (computed was $1,183.56) — Agreed with the other side"));
    // A computed figure of zero is left out of the text, so no "computed was" clause appears.
    EXPECT_EQ(overrideExplanation(manual, Decimal()),
              QStringLiteral("Manually set to $1,250.00 — Agreed with the other side"));

    QMap<QString, SettlementRollup> rollups = settlementRollups(
        {computeAdjustment(councilQuarter(PaidStatus::unpaidAtSettlement), kAugust15, PensionRebateConvention::net)});
    // The overrides edit the map in place. Council rates already has a rollup, which keeps its
    // direction and computed 500 while 480.004 is rounded to 480. Rent has no adjustment behind
    // it, so a new rollup is created, running from purchaser to vendor.
    applyRollupOverrides(rollups,
                         {{QStringLiteral("council_rates"), RollupOverride{dec("480.004")}},
                          {QStringLiteral("rent"), RollupOverride{dec("70")}}});
    const SettlementRollup council = rollups.value(QStringLiteral("council_rates"));
    EXPECT_EQ(council.effective, Decimal(480));
    EXPECT_EQ(council.direction, QStringLiteral("vendor_to_purchaser")); // an amount in the rollup's direction
    EXPECT_TRUE(council.overridden);
    EXPECT_EQ(council.computed, Decimal(500));
    const SettlementRollup rent = rollups.value(QStringLiteral("rent"));
    EXPECT_EQ(rent.direction, QStringLiteral("purchaser_to_vendor"));
    EXPECT_EQ(rent.explanation, QStringLiteral("Manually set to $70.00"));
    EXPECT_FALSE(rent.components.has_value());

    // Half of 2,367.12 is 1,183.56, over 92 period days and 46 buyer days; the recorded snapshots
    // below are compared with these three figures.
    const SettlementRollup base =
        settlementRollups(
            {computeAdjustment(ratePeriod(AdjustmentKind::councilRates, "2367.12", {2025, 7, 1}, {2025, 9, 30}),
                               kAugust15, PensionRebateConvention::net)})
            .value(QStringLiteral("council_rates"));
    ASSERT_EQ(base.computed, dec("1183.56"));
    // Figures may be recorded as numbers or as text. A half-cent gap is no drift but two cents is;
    // 91.7 is not rounded up to match 92, and " +45 " is read as 45 despite its spaces and sign.
    // Missing, empty or unreadable entries are skipped and do not count as drift.
    const struct
    {
        const char *snapshot;
        QStringList drift;
    } cases[] = {
        {R"({"computed": "1183.555", "period_days": 92, "buyer_days": "46"})", {}},
        {R"({"computed": 1183.54})", {QStringLiteral("computed")}},
        {R"({"computed": "lots", "period_days": "ninety", "buyer_days": ""})", {}},
        {R"({"period_days": 91.7, "buyer_days": " +45 "})",
         {QStringLiteral("period_days"), QStringLiteral("buyer_days")}},
        {R"({})", {}},
    };
    for (const auto &c : cases) {
        // The drift check writes its findings into the rollup, so each case needs a fresh copy or
        // fields from an earlier row could carry over.
        SettlementRollup rollup = base;
        RollupOverride recorded{Decimal(1200)};
        recorded.computedSnapshot = QJsonDocument::fromJson(c.snapshot).object();
        checkRollupDrift(rollup, recorded);
        EXPECT_EQ(rollup.driftFields, c.drift) << c.snapshot;
        EXPECT_EQ(rollup.drifted, !c.drift.isEmpty()) << c.snapshot;
    }
}

TEST(SettlementComputationTest, DefaultInterest)
{
    // Simple interest on a 365-day year: 900,000 × 10% × 5 / 365 = 1,232.88.
    DefaultInterest terms{dec("10"), 5, QStringLiteral("vendor_to_purchaser"), std::nullopt, std::nullopt};
    const DefaultInterestFigure computed = computeDefaultInterest(terms, Decimal(900000));
    EXPECT_EQ(computed.value, dec("1232.88"));
    EXPECT_EQ(computed.computed, dec("1232.88"));
    EXPECT_EQ(computed.direction, QStringLiteral("vendor_to_purchaser"));
    EXPECT_FALSE(computed.overridden);

    // Zero is a real override, distinct from having none. It makes the value zero and the
    // direction "none" while the computed interest is kept.
    terms.overrideValue = Decimal();
    const DefaultInterestFigure zero = computeDefaultInterest(terms, Decimal(900000));
    EXPECT_EQ(zero.value, Decimal());
    EXPECT_EQ(zero.computed, dec("1232.88"));
    EXPECT_EQ(zero.direction, QStringLiteral("none"));
    EXPECT_TRUE(zero.overridden);

    EXPECT_EQ(computeDefaultInterest(std::nullopt, Decimal(900000)).direction, QStringLiteral("none"));
}

TEST(SettlementComputationTest, TheWholeSettlement)
{
    // The half cent in the price is rounded up first, so the balance after the deposit is
    // 900,000.01.
    const SettlementSnapshot bare = computeSettlement(sale("1000000.005", "100000"));
    EXPECT_TRUE(bare.rollups.isEmpty());
    EXPECT_EQ(bare.salePrice, dec("1000000.01"));
    EXPECT_EQ(bare.balance, dec("900000.01"));
    EXPECT_EQ(bare.balanceLabel, QStringLiteral("to vendor"));
    EXPECT_EQ(bare.totalSourceFunds, Decimal());

    SettlementInput input = sale("1000000", "100000");
    input.matterRole = QStringLiteral("Vendor"); // exact comparison: not the vendor's label
    input.adjustments = {
        councilQuarter(), waterUsage({2025, 7, 16}),
        ratePeriod(AdjustmentKind::landTax, "2400", {2025, 1, 1}, {2025, 12, 31}, PaidStatus::notAdjustedByAgreement)};
    // The discharge of mortgage counts towards the ledger total taken off the balance. The other
    // two items are the purchaser's: the 150 override replaces 140.58, and 150 + 175.70 = 325.70.
    input.ledgerItems = {
        {QStringLiteral("discharge_of_mortgage"), QStringLiteral("Discharge of Mortgage"), dec("175.70"),
         QStringLiteral("NSW LRS"), std::nullopt, std::nullopt},
        {QStringLiteral("pexa_transfer"), QStringLiteral("PEXA lodgement (Transfer)"), dec("140.58"),
         QStringLiteral("PEXA"), dec("150"), std::nullopt},
        {QStringLiteral("lrs_registration_transfer"), QStringLiteral("LRS registration (Transfer)"), dec("175.70"),
         QStringLiteral("NSW LRS"), std::nullopt, std::nullopt},
    };
    // The second item's override of 100,000 replaces its amount of 1, so the sources add up to
    // 900,000.
    input.sourceItems = {
        {QStringLiteral("loan_advance"), QStringLiteral("Loan advance"), Decimal(800000), std::nullopt, std::nullopt},
        {QStringLiteral("purchaser_equity"), QStringLiteral("Purchaser's own funds"), Decimal(1), Decimal(100000),
         std::nullopt}};
    input.defaultInterest =
        DefaultInterest{dec("10"), 5, QStringLiteral("purchaser_to_vendor"), std::nullopt, std::nullopt};

    const SettlementSnapshot snapshot = computeSettlement(input);
    EXPECT_EQ(snapshot.adjustments.size(), 3);
    // Land tax keeps its rollup although it was agreed not to adjust it, yet it adds nothing to
    // either allowance total.
    EXPECT_EQ(
        snapshot.rollups.keys(),
        (QStringList{QStringLiteral("council_rates"), QStringLiteral("land_tax"), QStringLiteral("water_usage")}));
    EXPECT_EQ(snapshot.totalPurchaserAllowance, dec("500"));
    EXPECT_EQ(snapshot.totalVendorAllowance, dec("31.68"));
    EXPECT_EQ(snapshot.totalLedgerDisbursements, dec("175.70"));
    EXPECT_EQ(snapshot.totalPurchaserDisbursements, dec("325.70"));
    EXPECT_EQ(snapshot.defaultInterestValue, dec("1232.88"));
    // 900,000 + 500 - 31.68 - 175.70 + 1,232.88
    EXPECT_EQ(snapshot.balance, dec("901525.50"));
    EXPECT_EQ(snapshot.balanceLabel, QStringLiteral("from purchaser"));
    EXPECT_EQ(snapshot.totalSourceFunds, Decimal(900000));
    // The purchaser's own costs sit on top of the balance: 901,525.50 + 325.70 = 901,851.20.
    // Subtracting that from the 900,000 of sources leaves a negative reconciliation, which means a
    // shortfall.
    EXPECT_EQ(snapshot.fundsToSettleRequired, dec("901851.20"));
    EXPECT_EQ(snapshot.sourceReconciliation, dec("-1851.20"));
    // Computing twice from the same input must give equal snapshots, so nothing in the result may
    // depend on when or how often it is run.
    EXPECT_EQ(snapshot, computeSettlement(input));
}

TEST(SettlementComputationTest, SnapshotsDifferingOnlyInARecordedRollupSnapshotAreEqual)
{
    SettlementInput input = sale("500000", "0");
    input.adjustments = {councilQuarter()};
    input.rollupOverrides.insert(QStringLiteral("council_rates"), RollupOverride{Decimal(480)});
    SettlementInput recorded = input;
    // The recorded object holds none of the figures that drift is checked against, so it raises no
    // drift flag and the results differ in nothing but the record itself.
    recorded.rollupOverrides[QStringLiteral("council_rates")].computedSnapshot =
        QJsonObject{{QStringLiteral("note"), QStringLiteral("anything")}};
    EXPECT_EQ(computeSettlement(input), computeSettlement(recorded));
    // Guards against an equality that ignores too much: a change of one dollar in the override
    // value must still make the snapshots differ.
    recorded.rollupOverrides[QStringLiteral("council_rates")].value = Decimal(481);
    EXPECT_NE(computeSettlement(input), computeSettlement(recorded));
}
