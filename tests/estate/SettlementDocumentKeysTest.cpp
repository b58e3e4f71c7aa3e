/*
 * Pins down the flat key and value map that a computed settlement offers to documents. The first
 * test goes the whole way, from form data through SettlementInput and computeSettlement to
 * contextValues, and compares the complete key set before sampling the values. The second skips
 * the computation and fills a snapshot by hand to reach cases such as clashing names and half-cent
 * amounts. Both build on one list of fixed keys, so a key added to or dropped from the map has to
 * be matched here.
 */
#include "EstateTestSupport.h"

#include "estate/SettlementComputation.h"
#include "estate/SettlementInput.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// QHash gives its keys in no dependable order, so they are sorted before being compared with a
// list.
QStringList sortedKeys(const QHash<QString, QString> &values)
{
    QStringList keys = values.keys();
    keys.sort();
    return keys;
}

// These keys appear even for a default snapshot with no items or rollups. The other keys depend on
// what the settlement contains.
const QStringList kFixedKeys{
    QStringLiteral("settlement.date"),
    QStringLiteral("settlement.sale_price"),
    QStringLiteral("settlement.purchase_price"),
    QStringLiteral("settlement.deposit"),
    QStringLiteral("settlement.balance_purchase_money"),
    QStringLiteral("settlement.total_vendor_allowance"),
    QStringLiteral("settlement.total_purchaser_allowance"),
    QStringLiteral("settlement.total_ledger_disbursements"),
    QStringLiteral("settlement.total_purchaser_disbursements"),
    QStringLiteral("settlement.balance"),
    QStringLiteral("settlement.balance_label"),
    QStringLiteral("settlement.default_interest"),
    QStringLiteral("settlement.default_interest_computed"),
    QStringLiteral("settlement.default_interest_direction"),
    QStringLiteral("settlement.default_interest_overridden"),
    QStringLiteral("settlement.total_source_funds"),
    QStringLiteral("settlement.funds_to_settle_required"),
    QStringLiteral("settlement.source_reconciliation"),
};

} // namespace

TEST(SettlementDocumentKeysTest, TheKeysOfAWorkedSettlement)
{
    // The price is given with thousands separators and no deposit is entered. Ledger items are not
    // entered either, yet four of them are expected below, so they come from reading the form.
    const auto input = SettlementInput::fromFormData(form({
        {"matter.type", "Conveyancing - Sale of Land"},
        {"transaction.sale_price", "1,000,000"},
        {"transaction.settlement_date", "2025-08-15"},
        {"rates.municipal_amount", "1000"},
        {"rates.municipal_start_date", "2025-07-01"},
        {"rates.municipal_end_date", "2025-09-30"},
        {"rates.water_amount", "300"},
        {"rates.water_start_date", "2025-07-01"},
        {"rates.water_end_date", "2025-09-30"},
        {"strata.levies_amount", "840"},
        {"strata.levies_start_date", "2025-07-01"},
        {"strata.levies_end_date", "2025-09-30"},
        {"rates.water_meter_reading_date", "2025-07-16"},
        {"rates.water_avg_daily_kl", "0.45"},
        {"rates.water_cost_per_kl", "2.347"},
        {"finance.has_mortgage", "true"},
        {"property.is_strata", "true"},
        {"source.loan_advance_amount", "600000"},
        {"source.purchaser_equity_amount", "100000"},
        {"settlement.override.water_rates.value", "160"},
        {"settlement.override.water_rates.reason", "Agreed"},
        {"settlement.override.water_rates.overridden_by", "ada"},
        {"settlement.override.water_rates.overridden_at", "2025-08-01T10:00"},
    }));
    // The conversion returns an optional, and the test must stop here on failure because the next
    // line dereferences it.
    ASSERT_TRUE(input.has_value());
    const QHash<QString, QString> values = computeSettlement(*input).contextValues();

    // The expected set is built up by group and sorted at the end. An exact comparison catches
    // surplus keys as well as missing ones.
    QStringList expected = kFixedKeys;
    for (const char *source : {"loan_advance", "purchaser_equity"}) {
        for (const char *suffix : {"amount", "description"})
            expected << QStringLiteral("source.%1.%2").arg(QLatin1String(source), QLatin1String(suffix));
    }
    for (const char *rollup : {"council_rates", "strata", "water_rates", "water_usage"}) {
        for (const char *suffix : {"effective", "computed", "overridden", "not_adjusted", "period_days", "buyer_days",
                                   "explanation", "direction", "component_count"})
            expected << QStringLiteral("adjustments.%1.%2").arg(QLatin1String(rollup), QLatin1String(suffix));
    }
    // Only water rates was set by hand in the form, so it alone gains keys for the reason, the
    // time and the person.
    expected << QStringLiteral("adjustments.water_rates.override_reason")
             << QStringLiteral("adjustments.water_rates.overridden_at")
             << QStringLiteral("adjustments.water_rates.overridden_by");
    for (const char *ledger :
         {"discharge_of_mortgage", "s184_certificate", "pexa_transfer", "lrs_registration_transfer"}) {
        for (const char *suffix : {"amount", "description", "paid_to"})
            expected << QStringLiteral("ledger.%1.%2").arg(QLatin1String(ledger), QLatin1String(suffix));
    }
    // These names repeat rollup amounts under other keys. They follow the effective figure, so
    // water rates shows the manual 160.00 and not the computed 150.00.
    expected << QStringLiteral("rates.municipal_purchaser_allowance")
             << QStringLiteral("rates.water_purchaser_allowance") << QStringLiteral("adjustments.ewu_vendor_allowance")
             << QStringLiteral("strata.levies_purchaser_allowance")
             << QStringLiteral("adjustments.municipal_rates_purchaser")
             << QStringLiteral("adjustments.water_rates_purchaser");
    expected.sort();
    EXPECT_EQ(sortedKeys(values), expected);

    // The amounts tie together. Allowances are 500 + 160 + 420 = 1,080, and the balance is
    // 1,000,000 + 1,080 − 31.68 − 295.60 = 1,000,752.72. Adding the purchaser's 316.28 gives
    // 1,001,069.00 to settle, and sources of 700,000 fall short of that by 301,069.00.
    const struct
    {
        const char *key;
        const char16_t *value;
    } cases[] = {
        {"settlement.date", u"2025-08-15"},
        {"settlement.sale_price", u"1000000.00"},
        {"settlement.purchase_price", u"1000000.00"},
        {"settlement.total_purchaser_allowance", u"1080.00"},
        {"settlement.total_vendor_allowance", u"31.68"},
        {"settlement.total_ledger_disbursements", u"295.60"},
        {"settlement.total_purchaser_disbursements", u"316.28"},
        {"settlement.balance", u"1000752.72"},
        {"settlement.balance_label", u"to vendor"},
        {"settlement.default_interest_direction", u"none"},
        {"settlement.default_interest_overridden", u"false"},
        {"settlement.total_source_funds", u"700000.00"},
        {"settlement.funds_to_settle_required", u"1001069.00"},
        {"settlement.source_reconciliation", u"-301069.00"},
        {"source.purchaser_equity.description", u"Purchaser's own funds"},
        {"adjustments.strata.effective", u"420.00"},
        {"adjustments.strata.period_days", u"92"},
        {"adjustments.strata.buyer_days", u"46"},
        {"adjustments.strata.component_count", u"1"},
        {"adjustments.water_usage.direction", u"vendor_to_purchaser"},
        {"adjustments.water_rates.overridden", u"true"},
        {"adjustments.water_rates.computed", u"150.00"},
        {"adjustments.water_rates.explanation", u"Manually set to $160.00 (computed was $150.00) — Agreed"},
        {"adjustments.water_rates.overridden_at", u"2025-08-01T10:00"},
        {"ledger.s184_certificate.amount", u"119.90"},
        {"ledger.pexa_transfer.paid_to", u"PEXA"},
        {"rates.municipal_purchaser_allowance", u"500.00"},
        {"adjustments.water_rates_purchaser", u"160.00"},
        {"adjustments.ewu_vendor_allowance", u"31.68"},
        {"strata.levies_purchaser_allowance", u"420.00"},
    };
    // Looking up an absent key returns an empty string, which matches none of the expected values,
    // so a missing key fails here too.
    for (const auto &c : cases)
        EXPECT_EQ(values.value(QString::fromLatin1(c.key)), QString::fromUtf16(c.value)) << c.key;
}

TEST(SettlementDocumentKeysTest, SlugsLaterItemsAndComponentOverrides)
{
    // A default snapshot must yield exactly the fixed keys. The lambda is called on the spot to
    // sort a copy, since the shared list is const.
    SettlementSnapshot bare;
    EXPECT_EQ(sortedKeys(bare.contextValues()), [] {
        QStringList keys = kFixedKeys;
        keys.sort();
        return keys;
    }());

    SettlementSnapshot snapshot;
    // Names are lowercased and spaces become underscores, so the last two items land on the same
    // key. The later one wins, and its override of 2 replaces its amount of 1.
    snapshot.sourceItems = {
        {QStringLiteral("Settlement Cheque"), QStringLiteral("Cheque"), dec("10.005"), std::nullopt, std::nullopt},
        {QStringLiteral("Deposit Bond"), QStringLiteral("Bond"), Decimal(1), std::nullopt, std::nullopt},
        {QStringLiteral("deposit_bond"), QStringLiteral("Bond again"), Decimal(1), Decimal(2), std::nullopt},
    };
    snapshot.ledgerItems = {{QStringLiteral("gst_withholding"), QStringLiteral("GST"), dec("10.005"),
                             QStringLiteral("ATO"), std::nullopt, std::nullopt}};
    SettlementRollup component;
    component.overridden = true; // a component's override, not a manual rollup figure
    component.overrideReason = QString();
    snapshot.rollups.insert(QStringLiteral("council_rates"), component);
    const QHash<QString, QString> values = snapshot.contextValues();
    // The half cent does not go up here: 10.005 is written as 10.00, whereas computeSettlement
    // turns a price ending in .005 into .01. Amounts that reach this step unrounded can therefore
    // differ by a cent.
    EXPECT_EQ(values.value(QStringLiteral("source.settlement_cheque.amount")), QStringLiteral("10.00"));
    EXPECT_EQ(values.value(QStringLiteral("source.deposit_bond.amount")), QStringLiteral("2.00"));
    EXPECT_EQ(values.value(QStringLiteral("source.deposit_bond.description")), QStringLiteral("Bond again"));
    EXPECT_EQ(values.value(QStringLiteral("ledger.gst_withholding.amount")), QStringLiteral("10.00"));
    EXPECT_EQ(values.value(QStringLiteral("adjustments.council_rates.overridden")), QStringLiteral("true"));
    // The overridden flag alone does not bring in these keys, and an empty reason adds none.
    EXPECT_FALSE(values.contains(QStringLiteral("adjustments.council_rates.override_reason")));
    EXPECT_FALSE(values.contains(QStringLiteral("adjustments.council_rates.overridden_at")));
    // The council rates rollup exists, so its allowance key is written even at zero. The two keys
    // checked next have no rollup behind them and are left out entirely.
    EXPECT_EQ(values.value(QStringLiteral("rates.municipal_purchaser_allowance")), QStringLiteral("0.00"));
    EXPECT_FALSE(values.contains(QStringLiteral("adjustments.ewu_vendor_allowance")));
    EXPECT_FALSE(values.contains(QStringLiteral("strata.levies_purchaser_allowance")));
}
