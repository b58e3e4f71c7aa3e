/*
 * Checks how a flat map of form fields, text to text, becomes the typed input of a settlement
 * calculation. fromFormData is the main path: it needs a price and a settlement date, then gathers
 * adjustments and ledger items, and gives nothing when either is missing. The helpers for single
 * parts are also called directly, so that a failure points to the reader at fault rather than to
 * the whole conversion. Much of what is fixed here is the treatment of bad text, which may become
 * zero, a default or no value at all depending on the field.
 */
#include "EstateTestSupport.h"

#include "estate/SettlementInput.h"

#include <gtest/gtest.h>

namespace {

using Form = QHash<QString, QString>;

// A saleForm with a price and settlement date, plus the given fields.
Form saleForm(std::initializer_list<std::pair<const char *, const char *>> extra)
{
    // The extra fields go in second, so a test that names the price or settlement date itself
    // replaces these defaults: inserting one QHash into another overwrites the values of equal
    // keys.
    Form values = form({{"transaction.sale_price", "$1,000,000.00"}, {"transaction.settlement_date", "2025-08-15"}});
    values.insert(form(extra));
    return values;
}

// Gives a copy of the first item of that kind, or nothing. A second item of the same kind would go
// unnoticed, so tests that care about the number of items must check the list itself.
std::optional<LedgerItem> ledgerItemOfKind(const SettlementInput &input, const char *kind)
{
    for (const LedgerItem &item : input.ledgerItems) {
        if (item.kind == QLatin1String(kind))
            return item;
    }
    return std::nullopt;
}

} // namespace

// The dollar sign, commas, inner spaces and leading blanks are dropped before the number is read,
// and a minus may stand on either side of the dollar sign's place. What remains must be a number
// as a whole: 12abc gives 0, not 12. A trailing newline also makes the text unreadable, unlike in
// a date.
TEST(SettlementInputTest, MoneyIsReadLenientlyAndDefaultsWhenUnreadable)
{
    const struct
    {
        const char *text;
        const char *expected;
    } cases[] = {
        {"$1,250,000.00", "1250000"},
        {"  85.5 ", "85.5"},
        {"\t-50", "-50"},
        {"$-12.5", "-12.5"},
        {"1 000", "1000"},
        {"+7", "7"},
        {".5", "0.5"},
        {"word", "0"},
        {"$", "0"},
        {"", "0"},
        {"12abc", "0"},
        {"1.2.3", "0"},
        {"5\n", "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SettlementInput::decimal(QString::fromUtf8(c.text)), dec(c.expected)) << c.text;
    // The second argument is the fallback, and it serves both a missing field and unreadable text.
    // Without it the fallback is zero, as the table above shows.
    EXPECT_EQ(SettlementInput::decimal(std::nullopt, 9), Decimal(9));
    EXPECT_EQ(SettlementInput::decimal(QStringLiteral("x"), 9), Decimal(9));
    // The optional form keeps two cases apart: text that is there but unreadable counts as zero,
    // while a missing or empty field gives no value. Override fields depend on this, because no
    // value means that nothing was overridden.
    EXPECT_EQ(SettlementInput::optionalDecimal(QStringLiteral("word")), Decimal());
    EXPECT_EQ(SettlementInput::optionalDecimal(QString()), std::nullopt);
    EXPECT_EQ(SettlementInput::optionalDecimal(std::nullopt), std::nullopt);
}

// Only the calendar day is kept; a time and a numeric offset are checked for form but do not shift
// it. With 10:30 at -05:00 the result is still 14 March.
TEST(SettlementInputTest, DatesTakeAnOptionalTimeButNeverZ)
{
    const PlainDate march14{2025, 3, 14};
    // The fractions here have three and six digits, while the two-digit one in the failing list is
    // refused. A trailing newline is tolerated.
    for (const char *good : {"2025-03-14", "2025-03-14T10:30", "2025-03-14 10:30:00.000+10:00", "2025-03-14\n",
                             "2025-03-14T10:30:00.123456-05:00"})
        EXPECT_EQ(SettlementInput::date(QString::fromLatin1(good)), march14) << good;
    // Near misses: a Z suffix, day-first order, a day that February lacks, a wrong separator, an
    // hour without minutes and a month of one digit. Each must give no date rather than a guessed
    // one.
    for (const char *bad : {"2025-03-14T10:30:00Z", "14/03/2025", "2025-02-30", "2025-03-14X10:30", "2025-03-14T10",
                            "2025-03-14T10:30:00.12", "2025-3-14", ""})
        EXPECT_EQ(SettlementInput::date(QString::fromLatin1(bad)), std::nullopt) << bad;
}

TEST(SettlementInputTest, TheInputNeedsAPriceAndASettlementDate)
{
    // A sale price of zero counts as not given, so the purchase price is used: 950,000 here. The
    // form names no jurisdiction, which makes NSW the default checked below.
    const auto purchase = SettlementInput::fromFormData(form({{"transaction.sale_price", "0"},
                                                              {"transaction.purchase_price", "$950,000"},
                                                              {"transaction.settlement_date", "2025-03-14 10:30"},
                                                              {"transaction.deposit_amount", "95,000"}}));
    ASSERT_TRUE(purchase.has_value());
    EXPECT_EQ(purchase->salePrice, Decimal(950000));
    EXPECT_EQ(purchase->depositPaid, Decimal(95000));
    EXPECT_EQ(purchase->settlementDate, (PlainDate{2025, 3, 14}));
    EXPECT_EQ(purchase->jurisdiction, QStringLiteral("NSW"));

    // Four ways to fail: zero with an empty purchase price, a price that is not a number, a
    // settlement date with the refused Z suffix, and no settlement date. An unreadable price thus
    // ends as no input, not as a sale for zero.
    for (const Form &values :
         {form({{"transaction.sale_price", "0"},
                {"transaction.purchase_price", ""},
                {"transaction.settlement_date", "2025-03-14"}}),
          form({{"transaction.sale_price", "lots"}, {"transaction.settlement_date", "2025-03-14"}}),
          form({{"transaction.sale_price", "500000"}, {"transaction.settlement_date", "2025-03-14T10:30:00Z"}}),
          form({{"transaction.sale_price", "500000"}})})
        EXPECT_FALSE(SettlementInput::fromFormData(values).has_value());
}

TEST(SettlementInputTest, RatePeriodAdjustmentsNeedBothDatesAndAnAmount)
{
    // A negative amount is a valid one and keeps its sign. The pensioner flag has no field of its
    // own in this form: a rebate of 50 is what sets it. The override is stored beside the amount
    // and does not replace it, and with no status given the rates count as paid.
    const auto council =
        SettlementInput::councilRatesAdjustment(form({{"rates.municipal_amount", "-50"},
                                                      {"rates.municipal_start_date", "2025-07-01"},
                                                      {"rates.municipal_end_date", "2025-09-30"},
                                                      {"rates.municipal_pensioner_rebate", "50"},
                                                      {"rates.municipal_purchaser_allowance_override", "$40"}}));
    ASSERT_TRUE(council.has_value());
    EXPECT_EQ(council->kind, AdjustmentKind::councilRates);
    EXPECT_EQ(council->amount, Decimal(-50));
    EXPECT_EQ(council->periodStart, (PlainDate{2025, 7, 1}));
    EXPECT_EQ(council->periodEnd, (PlainDate{2025, 9, 30}));
    EXPECT_TRUE(council->vendorIsPensioner);
    EXPECT_EQ(council->pensionRebateAmount, Decimal(50));
    EXPECT_EQ(council->overrideValue, Decimal(40));
    EXPECT_EQ(council->paidStatus, PaidStatus::paid);

    // The amount is readable and the start is there, but without an end date the period is open
    // and no adjustment is made.
    EXPECT_FALSE(SettlementInput::councilRatesAdjustment(
        form({{"rates.municipal_amount", "1,234.56"}, {"rates.municipal_start_date", "2025-07-01"}})));
    // Both dates are present, so the zero amount alone is what prevents the adjustment.
    EXPECT_FALSE(SettlementInput::waterRatesAdjustment(form({{"rates.water_amount", "0"},
                                                             {"rates.water_start_date", "2025-07-01"},
                                                             {"rates.water_end_date", "2025-09-30"}})));
    // Regular levies are filed under the strataAdmin kind. A pension writeback of 0 does not mark
    // the vendor as a pensioner, the counterpart to the rebate of 50 above.
    const auto levies = SettlementInput::strataLeviesAdjustment(form({{"strata.levies_amount", "840"},
                                                                      {"strata.levies_start_date", "2025-07-01"},
                                                                      {"strata.levies_end_date", "2025-09-30"},
                                                                      {"strata.sl_pension_writeback", "0"}}));
    ASSERT_TRUE(levies.has_value());
    EXPECT_EQ(levies->kind, AdjustmentKind::strataAdmin);
    EXPECT_FALSE(levies->vendorIsPensioner);
    EXPECT_EQ(levies->overrideValue, std::nullopt);
}

// Case, surrounding blanks and the choice of hyphen or underscore do not matter in a status. Text
// that is not recognised, such as yes, means paid and still stops the flag from being read. The
// flag counts only when the status is empty, and then only for the word true in either case, so a
// flag of yes leaves the result at paid.
TEST(SettlementInputTest, PaidStatusReadsLoosely)
{
    const struct
    {
        // Null leaves the field out of the form, while an empty string puts it in with no text.
        // Both must lead to the same default, and the loop below keeps them distinct.
        const char *status;
        const char *notAdjustedFlag;
        PaidStatus expected;
    } cases[] = {
        {"Not-Adjusted", nullptr, PaidStatus::notAdjustedByAgreement},
        {"not_adjusted_by_agreement", nullptr, PaidStatus::notAdjustedByAgreement},
        {"unpaid", nullptr, PaidStatus::unpaidAtSettlement},
        {" Unpaid_At_Settlement\n", nullptr, PaidStatus::unpaidAtSettlement},
        {"PAID", nullptr, PaidStatus::paid},
        {"yes", "true", PaidStatus::paid}, // a status wins over the flag
        {"", "TRUE", PaidStatus::notAdjustedByAgreement},
        {"", "yes", PaidStatus::paid},
        {nullptr, nullptr, PaidStatus::paid},
    };
    for (const auto &c : cases) {
        Form values;
        if (c.status)
            values.insert(QStringLiteral("rates.water.paid_status"), QString::fromLatin1(c.status));
        if (c.notAdjustedFlag)
            values.insert(QStringLiteral("rates.water.not_adjusted_by_agreement"),
                          QString::fromLatin1(c.notAdjustedFlag));
        // The first argument is a key prefix: the fields read are the ones stored above under it,
        // ending in paid_status and not_adjusted_by_agreement. Other rates can share the reader by
        // passing their own prefix.
        EXPECT_EQ(SettlementInput::paidStatus(QStringLiteral("rates.water"), values), c.expected)
            << (c.status ? c.status : "(none)");
    }
}

TEST(SettlementInputTest, LandTaxAndWaterUsage)
{
    const PlainDate settlement{2026, 5, 20};
    // The amount is fine here; the answer yes is what fails. The field must say true, in any case,
    // as the next call shows.
    EXPECT_FALSE(SettlementInput::landTaxAdjustment(form({{"land_tax.adjustable", "yes"}, {"land_tax.amount", "2400"}}),
                                                    settlement));
    const auto landTax = SettlementInput::landTaxAdjustment(
        form({{"land_tax.adjustable", "True"}, {"land_tax.amount", "2400"}}), settlement);
    ASSERT_TRUE(landTax.has_value());
    // No period is in the form: it is the whole calendar year of the settlement. Settling on 20
    // May 2026 gives 1 January to 31 December 2026.
    EXPECT_EQ(landTax->periodStart, (PlainDate{2026, 1, 1}));
    EXPECT_EQ(landTax->periodEnd, (PlainDate{2026, 12, 31}));
    EXPECT_EQ(landTax->paidStatus, PaidStatus::paid);

    // An empty average does not block the fallback, so 0.45 is taken from the second, differently
    // named field. Usage runs from the meter reading on 20 April up to the settlement day, and the
    // status defaults to unpaid, the reverse of the other adjustments.
    const auto water = SettlementInput::waterUsageAdjustment(form({{"rates.water_meter_reading_date", "2026-04-20"},
                                                                   {"rates.water_avg_daily_kl", ""},
                                                                   {"Average_Daily_Water_Usage_(kL)", "0.45"},
                                                                   {"rates.water_cost_per_kl", "2.347"}}),
                                                             settlement);
    ASSERT_TRUE(water.has_value());
    EXPECT_EQ(water->avgDailyKl, dec("0.45"));
    EXPECT_EQ(water->costPerKl, dec("2.347"));
    EXPECT_EQ(water->periodStart, (PlainDate{2026, 4, 20}));
    EXPECT_EQ(water->periodEnd, settlement);
    EXPECT_EQ(water->paidStatus, PaidStatus::unpaidAtSettlement);
    // Without a reading date the period has no start, so a known average and price per kilolitre
    // are not enough.
    EXPECT_FALSE(SettlementInput::waterUsageAdjustment(
        form({{"rates.water_avg_daily_kl", "0.45"}, {"rates.water_cost_per_kl", "2.347"}}), settlement));
}

// The form is a hash and carries no order, so the sequence must come from the conversion itself.
// The fields are listed here in a different order from the expected kinds to make that plain.
TEST(SettlementInputTest, AdjustmentsComeInTheFixedOrder)
{
    const auto input = SettlementInput::fromFormData(saleForm({{"rates.water_meter_reading_date", "2025-07-16"},
                                                               {"rates.water_avg_daily_kl", "0.45"},
                                                               {"rates.water_cost_per_kl", "2.347"},
                                                               {"land_tax.adjustable", "true"},
                                                               {"land_tax.amount", "2400"},
                                                               {"strata.special_levy_amount", "100"},
                                                               {"strata.special_levy_start_date", "2025-07-01"},
                                                               {"strata.special_levy_end_date", "2025-09-30"},
                                                               {"rates.municipal_amount", "1000"},
                                                               {"rates.municipal_start_date", "2025-07-01"},
                                                               {"rates.municipal_end_date", "2025-09-30"},
                                                               {"rates.water_amount", "300"},
                                                               {"rates.water_start_date", "2025-07-01"},
                                                               {"rates.water_end_date", "2025-09-30"}}));
    ASSERT_TRUE(input.has_value());
    // Comparing the whole list also catches an extra or repeated adjustment, which separate
    // lookups by kind would let through.
    QList<AdjustmentKind> kinds;
    for (const Adjustment &adjustment : input->adjustments)
        kinds.append(adjustment.kind);
    EXPECT_EQ(
        kinds,
        (QList<AdjustmentKind>{AdjustmentKind::councilRates, AdjustmentKind::waterService,
                               AdjustmentKind::strataSpecial, AdjustmentKind::landTax, AdjustmentKind::waterUsage}));
}

TEST(SettlementInputTest, LedgerItemsFixedFeesAndTransferFees)
{
    // The mortgage and strata flags each bring in one fixed fee, and the settlement date of 15
    // August 2025 from saleForm lies within the fee schedules, so both transfer fees follow. The
    // second flag is in capitals to show that case does not matter.
    const auto input = SettlementInput::fromFormData(saleForm({{"finance.has_mortgage", "true"},
                                                               {"property.is_strata", "TRUE"},
                                                               {"settlement.lrs_transfer_override", "$180"}}));
    ASSERT_TRUE(input.has_value());
    QStringList kinds;
    for (const LedgerItem &item : input->ledgerItems)
        kinds.append(item.kind);
    // This must stop nowhere short of the full list: the indexed checks below rely on four items
    // in this order.
    EXPECT_EQ(kinds,
              (QStringList{QStringLiteral("discharge_of_mortgage"), QStringLiteral("s184_certificate"),
                           QStringLiteral("pexa_transfer"), QStringLiteral("lrs_registration_transfer")}));
    EXPECT_EQ(input->ledgerItems[0],
              (LedgerItem{QStringLiteral("discharge_of_mortgage"), QStringLiteral("Discharge of Mortgage"),
                          dec("175.70"), QStringLiteral("NSW LRS"), std::nullopt, std::nullopt}));
    EXPECT_EQ(input->ledgerItems[1].amount, dec("119.90"));
    EXPECT_EQ(input->ledgerItems[2].amount, dec("140.58"));
    EXPECT_EQ(input->ledgerItems[2].paidTo, QStringLiteral("PEXA"));
    // The override is read as money, so the dollar sign is accepted, and it is kept in its own
    // field.
    EXPECT_EQ(input->ledgerItems[3].overrideValue, Decimal(180));

    // "Yes" is not true; before the fee schedules start there are no transfer fees.
    const auto early = SettlementInput::fromFormData(form({{"transaction.sale_price", "500000"},
                                                           {"transaction.settlement_date", "2025-06-30"},
                                                           {"finance.has_mortgage", "Yes"}}));
    ASSERT_TRUE(early.has_value());
    EXPECT_TRUE(early->ledgerItems.isEmpty());
}

TEST(SettlementInputTest, GstAndForeignResidentWithholding)
{
    const struct
    {
        const char *name;
        Form extra;
        const char *price;
        const char *settlement;
        // The exchange date picks the row when there is one: a sale exchanged on 30 June 2016 owes
        // nothing although it settles in July. With null the settlement date takes its place.
        const char *exchange; // may be null
        const char *gst;      // expected GST item amount, null for none
        // A resident vendor is also caught when the clearance field says false, giving 12.5% of
        // 800,000, but not when that field is empty. The not_applicable flag outranks the foreign
        // resident flag.
        const char *frcgw;    // expected FRCGW item amount, null for none
    } cases[] = {
        {"gst 1/11", form({{"gst.withholding_applies", "true"}}), "1100000", "2025-08-15", nullptr, "100000.00",
         nullptr},
        {"gst margin", form({{"gst.withholding_applies", "true"}, {"gst.margin_scheme", "true"}}), "1100000",
         "2025-08-15", nullptr, "77000.00", nullptr},
        {"gst before July 2018", form({{"gst.withholding_applies", "true"}}), "1100000", "2018-06-30", nullptr, nullptr,
         nullptr},
        {"gst rounds half away", form({{"gst.withholding_applies", "true"}}), "110000.055", "2025-08-15", nullptr,
         "10000.01", nullptr},
        {"foreign below 750k", form({{"frcgw.vendor_is_foreign_resident", "true"}}), "700000", "2024-06-01",
         "2024-05-01", nullptr, nullptr},
        {"foreign at 750k", form({{"frcgw.vendor_is_foreign_resident", "true"}}), "750000", "2024-06-01", "2024-05-01",
         nullptr, "93750.00"},
        {"foreign 2025 no threshold", form({{"frcgw.vendor_is_foreign_resident", "true"}}), "300000", "2025-03-01",
         "2025-02-01", nullptr, "45000.00"},
        {"2016 row, below 2m", form({{"frcgw.vendor_is_foreign_resident", "true"}}), "1999999", "2017-01-10",
         "2016-12-01", nullptr, nullptr},
        {"2016 row, at 2m", form({{"frcgw.vendor_is_foreign_resident", "true"}}), "2000000", "2017-01-10", "2016-12-01",
         nullptr, "200000.00"},
        {"before the table", form({{"frcgw.vendor_is_foreign_resident", "true"}}), "3000000", "2016-07-10",
         "2016-06-30", nullptr, nullptr},
        {"no exchange date: settlement date decides", form({{"frcgw.vendor_is_foreign_resident", "true"}}), "300000",
         "2025-01-01", nullptr, nullptr, "45000.00"},
        {"resident without clearance", form({{"frcgw.clearance_certificate", "False"}}), "800000", "2024-06-01",
         nullptr, nullptr, "100000.00"},
        {"resident, clearance empty", form({{"frcgw.clearance_certificate", ""}}), "800000", "2024-06-01", nullptr,
         nullptr, nullptr},
        {"not applicable", form({{"frcgw.vendor_is_foreign_resident", "true"}, {"frcgw.not_applicable", "true"}}),
         "800000", "2025-06-01", nullptr, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        // A copy, because the table rows are const and the price and dates still have to be added.
        Form values = c.extra;
        values.insert(QStringLiteral("transaction.sale_price"), QString::fromLatin1(c.price));
        values.insert(QStringLiteral("transaction.settlement_date"), QString::fromLatin1(c.settlement));
        if (c.exchange)
            values.insert(QStringLiteral("transaction.exchange_date"), QString::fromLatin1(c.exchange));
        const auto input = SettlementInput::fromFormData(values);
        // The optional is dereferenced next, so a failed conversion has to end the test here
        // rather than be recorded and passed over.
        ASSERT_TRUE(input.has_value()) << c.name;
        const auto gst = ledgerItemOfKind(*input, "gst_withholding");
        const auto frcgw = ledgerItemOfKind(*input, "frcgw_withholding");
        EXPECT_EQ(gst.has_value(), c.gst != nullptr) << c.name;
        // EXPECT_EQ above does not stop the test, so either side may still be missing. Both are
        // tested before the item is read and before a null text is parsed.
        if (gst && c.gst) {
            EXPECT_EQ(gst->amount, dec(c.gst)) << c.name;
        }
        EXPECT_EQ(frcgw.has_value(), c.frcgw != nullptr) << c.name;
        if (frcgw && c.frcgw) {
            EXPECT_EQ(frcgw->amount, dec(c.frcgw)) << c.name;
            EXPECT_EQ(frcgw->paidTo, QStringLiteral("ATO"));
        }
    }
    // Called directly with price and dates, since the form holds neither. No foreign resident
    // field is set, so GST is the single item. The override of 1 is stored while the description
    // still names the scheme that was applied.
    const auto margin = SettlementInput::withholdingItems(
        form({{"gst.withholding_applies", "true"}, {"gst.margin_scheme", "true"}, {"gst.withholding_override", "1"}}),
        Decimal(1100000), {2025, 8, 15}, {2025, 8, 15});
    ASSERT_EQ(margin.size(), 1);
    EXPECT_EQ(margin[0].description, QStringLiteral("GST withholding (7% margin scheme)"));
    EXPECT_EQ(margin[0].overrideValue, Decimal(1));
}

// Unreadable text counts as zero, as in optionalDecimal, and then falls under the rule for zeros:
// rent is kept at 0 because it has a reason. Strata has only blanks for a reason and is dropped. A
// blank value is no override at all, and a key outside the known set is ignored.
TEST(SettlementInputTest, RollupOverridesNeedAValueAndAReasonForZero)
{
    const auto overrides = SettlementInput::rollupOverridesFrom(form({
        {"settlement.override.council_rates.value", "$1,250"},
        {"settlement.override.council_rates.reason", "Agreed with the other side"},
        {"settlement.override.council_rates.overridden_at", "2025-03-01 09:15:00Z"},
        {"settlement.override.council_rates.overridden_by", "ada"},
        {"settlement.override.council_rates.snapshot", "{\"computed\": \"1183.56\", \"period_days\": 92}"},
        {"settlement.override.strata.value", "0"}, // zero without a reason: ignored
        {"settlement.override.strata.reason", "  "},
        {"settlement.override.land_tax.value", "0"},
        {"settlement.override.land_tax.reason", "Exempt"},
        {"settlement.override.land_tax.overridden_at", "2025-03-01"},
        {"settlement.override.rent.value", "unreadable"},
        {"settlement.override.rent.reason", "By agreement"},
        {"settlement.override.rent.snapshot", "[1, 2]"},
        {"settlement.override.other.value", " \t"},
        {"settlement.override.not_a_key.value", "5"},
    }));
    EXPECT_EQ(overrides.keys(),
              (QStringList{QStringLiteral("council_rates"), QStringLiteral("land_tax"), QStringLiteral("rent")}));
    const RollupOverride &council = overrides[QStringLiteral("council_rates")];
    EXPECT_EQ(council.value, Decimal(1250));
    EXPECT_EQ(council.reason, QStringLiteral("Agreed with the other side"));
    // The stored time is normalised text: the space becomes T and the Z becomes +00:00.
    EXPECT_EQ(council.overriddenAt, QStringLiteral("2025-03-01T09:15:00+00:00"));
    EXPECT_EQ(council.overriddenBy, QStringLiteral("ada"));
    // Needed before the snapshot is dereferenced. Only a JSON object is accepted; the array given
    // for rent leaves its snapshot empty.
    ASSERT_TRUE(council.computedSnapshot.has_value());
    EXPECT_EQ(council.computedSnapshot->value(QLatin1String("period_days")).toInt(), 92);
    EXPECT_EQ(overrides[QStringLiteral("land_tax")].value, Decimal());
    // A date without a time is not a timestamp, so the field is left empty while the override
    // itself stays.
    EXPECT_EQ(overrides[QStringLiteral("land_tax")].overriddenAt, std::nullopt);
    EXPECT_EQ(overrides[QStringLiteral("rent")].value, Decimal());
    EXPECT_EQ(overrides[QStringLiteral("rent")].computedSnapshot, std::nullopt);
}

// The result is text, and nothing is added that the input lacks: a time without seconds or offset
// comes back as it was. A fraction may have a single digit here, which differs from the date
// reader, but seven digits are too many. A refused text gives no value, so the raw string is never
// passed on.
TEST(SettlementInputTest, NormalizedTimestamps)
{
    const struct
    {
        const char *text;
        const char *expected; // null: none
    } cases[] = {
        {"2025-03-01 09:15:00Z", "2025-03-01T09:15:00+00:00"},
        {"2025-03-01T09:15", "2025-03-01T09:15"},
        {"2025-03-01T09:15:00.5+10:00", "2025-03-01T09:15:00.5+10:00"},
        {"2025-03-01", nullptr},
        {"2025-03-01T09:15:00.1234567Z", nullptr},
        {"yesterday", nullptr},
    };
    for (const auto &c : cases) {
        const auto normalized = SettlementInput::normalizedTimestamp(QString::fromLatin1(c.text));
        if (c.expected)
            EXPECT_EQ(normalized, QString::fromLatin1(c.expected)) << c.text;
        else
            EXPECT_EQ(normalized, std::nullopt) << c.text;
    }
}

TEST(SettlementInputTest, SourcesInterestRoleAndConvention)
{
    // A source with amount zero makes no item, hence two items from three amounts. The override
    // belongs to the source with the same name before its suffix.
    const auto sources = SettlementInput::sourceItemsFrom(form({{"source.loan_advance_amount", "600,000"},
                                                                {"source.deposit_released_amount", "0"},
                                                                {"source.purchaser_equity_amount", "$150,000"},
                                                                {"source.purchaser_equity_override", "149000"}}));
    ASSERT_EQ(sources.size(), 2);
    EXPECT_EQ(sources[0],
              (SourceItem{QStringLiteral("loan_advance"), QStringLiteral("Loan advance"), Decimal(600000), std::nullopt,
                          std::nullopt}));
    EXPECT_EQ(sources[1].description, QStringLiteral("Purchaser's own funds"));
    EXPECT_EQ(sources[1].overrideValue, Decimal(149000));

    // A rate without days late is no claim, so nothing is built from it.
    EXPECT_FALSE(SettlementInput::defaultInterestFrom(form({{"interest.rate", "10"}})));
    // An override alone is enough. Rate and days are then zero, and the direction falls back to
    // purchaser_to_vendor.
    const auto overrideOnly = SettlementInput::defaultInterestFrom(form({{"interest.override", "500"}}));
    ASSERT_TRUE(overrideOnly.has_value());
    EXPECT_EQ(overrideOnly->rate, Decimal());
    EXPECT_EQ(overrideOnly->daysLate, 0);
    EXPECT_EQ(overrideOnly->direction, QStringLiteral("purchaser_to_vendor"));
    const auto claim = SettlementInput::defaultInterestFrom(form({{"interest.rate", "10"},
                                                                  {"interest.days_late", "3.9"},
                                                                  {"interest.direction", "Vendor_To_Purchaser"},
                                                                  {"interest.override_reason", ""}}));
    ASSERT_TRUE(claim.has_value());
    // Part days are cut off, not rounded: 3.9 gives 3.
    EXPECT_EQ(claim->daysLate, 3);
    EXPECT_EQ(claim->direction, QStringLiteral("vendor_to_purchaser"));
    EXPECT_EQ(claim->overrideReason, std::nullopt);

    // Purchase makes the role purchaser only when the type does not also speak of a sale. Types
    // that name neither, and an empty type, fall back to vendor.
    const struct
    {
        const char *type;
        const char *role;
    } roles[] = {
        {"Conveyancing Purchase", "purchaser"}, {"Sale and Purchase", "vendor"}, {"Lease", "vendor"}, {"", "vendor"}};
    for (const auto &r : roles)
        EXPECT_EQ(SettlementInput::matterRoleFrom(form({{"matter.type", r.type}})), QString::fromLatin1(r.role))
            << r.type;
    // The convention is read without regard to case, and an empty form means net.
    EXPECT_EQ(SettlementInput::pensionRebateConventionFrom(form({{"firm.pension_rebate_convention", "GROSS"}})),
              PensionRebateConvention::gross);
    EXPECT_EQ(SettlementInput::pensionRebateConventionFrom({}), PensionRebateConvention::net);
}
