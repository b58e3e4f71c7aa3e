#include "EstateTestSupport.h"

#include "estate/AdjustmentStatementGenerator.h"
#include "estate/DecimalText.h"
#include "estate/SettlementComputation.h"
#include "estate/SettlementInput.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Generator = AdjustmentStatementGenerator;

// A sale settling on 15 August 2025: council rates paid for the quarter, water usage since the
// meter reading on 16 July, a mortgage to discharge, and the purchaser's transfer fees.
SettlementSnapshot workedSale()
{
    const auto input = SettlementInput::fromFormData(form({
        {"matter.type", "Conveyancing - Sale of Land"},
        {"transaction.sale_price", "$850,000"},
        {"transaction.deposit_amount", "85,000"},
        {"transaction.settlement_date", "2025-08-15"},
        {"rates.municipal_amount", "1000"},
        {"rates.municipal_start_date", "2025-07-01"},
        {"rates.municipal_end_date", "2025-09-30"},
        {"rates.municipal.paid_status", "paid"},
        {"rates.water_meter_reading_date", "2025-07-16"},
        {"rates.water_avg_daily_kl", "0.45"},
        {"rates.water_cost_per_kl", "2.347"},
        {"finance.has_mortgage", "true"},
    }));
    return computeSettlement(*input);
}

Generator::Header header()
{
    return {QStringLiteral("2025-00042"),
            QStringLiteral("Ada Vendor"),
            QStringLiteral("12 Harbour St, Balmain NSW 2041"),
            {2025, 8, 15},
            true,
            QStringLiteral("Smith & Co"),
            QStringLiteral("J Smith"),
            QStringLiteral("JS/123")};
}

QString lines(std::initializer_list<const char16_t *> texts)
{
    QStringList joined;
    for (const char16_t *text : texts)
        joined.append(QString::fromUtf16(text));
    return joined.join(QLatin1Char('\n'));
}

SettlementSnapshot bareSnapshot()
{
    SettlementSnapshot snapshot;
    snapshot.settlementDate = {2026, 3, 5};
    snapshot.salePrice = Decimal(500000);
    snapshot.balancePurchaseMoney = Decimal(500000);
    snapshot.balance = Decimal(-1000);
    snapshot.balanceLabel = QStringLiteral("from purchaser");
    return snapshot;
}

} // namespace

TEST(AdjustmentStatementTest, PractitionerStatementOfAWorkedSale)
{
    EXPECT_EQ(Generator::practitionerStatement(workedSale(), header()),
              lines({
                  u"                  ADJUSTMENT STATEMENT",
                  u"",
                  u"Matter:     2025-00042",
                  u"Date:       15 August 2025",
                  u"Property:   12 Harbour St, Balmain NSW 2041",
                  u"Client:     Ada Vendor",
                  u"Acting for: Vendor",
                  u"",
                  u"To:         Smith & Co",
                  u"Attention:  J Smith",
                  u"Your Ref:   JS/123",
                  u"",
                  u"──────────────────────────────────────────────────────────────────────",
                  u"",
                  u"                                                           To           By",
                  u"──────────────────────────────────────────────────────────────────────",
                  u"By sale price                                                  $850,000.00",
                  u"Less deposit                                       $85,000.00             ",
                  u"By balance purchase money                                      $765,000.00",
                  u"",
                  u"By council rates                                                   $500.00",
                  u"To water usage                                         $31.68             ",
                  u"To discharge of mortgage                              $175.70             ",
                  u"──────────────────────────────────────────────────────────────────────",
                  u"                                                       $31.68      $500.00",
                  u"                                                  ───────────────",
                  u"Balance to vendor                                              $765,292.62",
                  u"══════════════════════════════════════════════════════════════════════",
              }));
}

TEST(AdjustmentStatementTest, ClientLetterDetailedBreakdownAndCsvOfAWorkedSale)
{
    const SettlementSnapshot snapshot = workedSale();
    EXPECT_EQ(Generator::clientLetter(snapshot, header()),
              lines({
                  u"Dear Ada Vendor,",
                  u"",
                  u"Below is a summary of the settlement figures for your sale of 12 Harbour St, Balmain NSW 2041.",
                  u"",
                  u"The price is $850,000.00. After allowing for the deposit of $85,000.00, the balance of purchase "
                  u"money is $765,000.00.",
                  u"",
                  u"The following adjustments have been made:",
                  u"",
                  u"  • An adjustment of $500.00 for council rates, where the other party allows you.",
                  u"  • An adjustment of $31.68 for water usage, where you allow the other party.",
                  u"  • An allowance of $175.70 for discharge of mortgage.",
                  u"",
                  u"The balance to vendor at settlement is $765,292.62.",
                  u"",
                  u"If you have any questions about these figures, please do not hesitate to contact us.",
              }));
    EXPECT_EQ(Generator::detailedBreakdown(snapshot, header()),
              lines({
                  u"DETAILED CALCULATION BREAKDOWN",
                  u"════════════════════════════════════════════════════════════",
                  u"",
                  u"Matter: 2025-00042",
                  u"Settlement Date: 15 August 2025",
                  u"",
                  u"BALANCE PURCHASE MONEY",
                  u"  Sale price:      $850,000.00",
                  u"  Less deposit:    $85,000.00",
                  u"  Balance:         $765,000.00",
                  u"",
                  u"COUNCIL RATES",
                  u"────────────────────────────────────────",
                  u"  46 of 92 days × $1,000.00 = $500.00",
                  u"  By (to vendor): $500.00",
                  u"",
                  u"WATER USAGE",
                  u"────────────────────────────────────────",
                  u"  30 days × 0.45kL × $2.347/kL = $31.68",
                  u"  To (to purchaser): $31.68",
                  u"",
                  u"════════════════════════════════════════════════════════════",
                  u"SUMMARY",
                  u"  Total By (to vendor):    $500.00",
                  u"  Total To (to purchaser): $31.68",
                  u"  Vendor disbursements:    $175.70",
                  u"  Balance to vendor:  $765,292.62",
              }));
    EXPECT_EQ(Generator::csv(snapshot),
              lines({
                  u"Item,By (to vendor),To (to purchaser),Notes",
                  u"\"Balance purchase money\",\"$765,000.00\",,\"Sale $850,000.00 less deposit $85,000.00\"",
                  u"",
                  u"\"Council Rates\",\"$500.00\",,\"46 of 92 days × $1,000.00 = $500.00\"",
                  u"\"Water Usage\",,\"$31.68\",\"30 days × 0.45kL × $2.347/kL = $31.68\"",
                  u"\"Discharge of Mortgage\",,\"$175.70\",\"Paid to NSW LRS\"",
                  u"",
                  u"\"Total adjustments\",\"$500.00\",\"$31.68\",\"\"",
                  u"\"Balance to vendor\",\"$765,292.62\",,\"\"",
              }));
    EXPECT_EQ(Generator::text(Generator::Mode::client, snapshot, header()),
              Generator::clientLetter(snapshot, header()));
    EXPECT_EQ(fromRawValue<Generator::Mode>(u"detailed"), Generator::Mode::detailed);
    EXPECT_EQ(fromRawValue<Generator::Mode>(u"Detailed"), std::nullopt);
}

TEST(AdjustmentStatementTest, AnEmptySettlementAndANegativeBalance)
{
    Generator::Header purchaser{QStringLiteral("7"),
                                QString(),
                                QString(),
                                {2026, 3, 5},
                                false,
                                QString(),
                                QString(),
                                QStringLiteral("ignored without a firm")};
    const SettlementSnapshot snapshot = bareSnapshot();
    const QStringList statement = Generator::practitionerStatement(snapshot, purchaser).split(QLatin1Char('\n'));
    EXPECT_EQ(statement[3], QStringLiteral("Date:       5 March 2026"));
    EXPECT_EQ(statement[4], QStringLiteral("Property:   Property address not specified"));
    EXPECT_EQ(statement[6], QStringLiteral("Acting for: Purchaser"));
    EXPECT_EQ(statement[7], QString()); // no opposing block: the light rule follows
    EXPECT_TRUE(statement[8].startsWith(QChar(u'─')));
    EXPECT_EQ(statement[15], QString()); // straight from the purchase money block to the totals
    EXPECT_TRUE(statement[16].startsWith(QChar(u'─')));
    EXPECT_EQ(statement[19],
              QStringLiteral("Balance from purchaser") + QString(42, QLatin1Char(' ')) + QStringLiteral("$-1,000.00"));
    EXPECT_TRUE(statement.last().startsWith(QChar(u'═')));

    const QString letter = Generator::clientLetter(snapshot, purchaser);
    EXPECT_TRUE(letter.startsWith(QStringLiteral("Dear Client,\n\nBelow is a summary of the settlement figures for "
                                                 "your purchase of the property.")));
    EXPECT_FALSE(letter.contains(QStringLiteral("The following adjustments")));
    EXPECT_TRUE(letter.contains(QStringLiteral("The balance from purchaser at settlement is $-1,000.00.")));
    EXPECT_FALSE(Generator::detailedBreakdown(snapshot, purchaser).contains(QStringLiteral("Vendor disbursements")));
    EXPECT_TRUE(Generator::csv(snapshot).contains(QStringLiteral("deposit $0.00\"\n\n\n\"Total adjustments\"")));
}

TEST(AdjustmentStatementTest, AmountsFromAMillionUpKeepBothColumnsStraight)
{
    for (const char *price : {"1000000", "12500000.5", "999999.99"}) {
        SettlementSnapshot snapshot = bareSnapshot();
        snapshot.salePrice = dec(price);
        snapshot.deposit = dec("125000");
        snapshot.balancePurchaseMoney = snapshot.salePrice.subtract(snapshot.deposit).value();
        snapshot.balance = snapshot.balancePurchaseMoney;
        snapshot.balanceLabel = QStringLiteral("to vendor");
        snapshot.ledgerItems = {
            {QStringLiteral("discharge_of_mortgage"), QString(), dec("175.70"), QString(), std::nullopt, std::nullopt}};
        const QStringList statement = Generator::practitionerStatement(snapshot, {}).split(QLatin1Char('\n'));

        const qsizetype headerAt = statement.indexOf(QRegularExpression(QStringLiteral("^ +To +By$")));
        ASSERT_GE(headerAt, 0) << price;
        const QString heading = statement.at(headerAt);
        const qsizetype toEnd = heading.indexOf(QStringLiteral("To")) + 2;
        const int widest = int(moneyText(snapshot.salePrice).size());
        EXPECT_EQ(heading.size(), 50 + 2 * std::max(12, widest)) << price;
        // Every row with an amount is as wide as the heading; "To" amounts end under "To".
        int rows = 0;
        for (const QString &line : statement.mid(headerAt)) {
            if (!line.contains(QLatin1Char('$')))
                continue;
            ++rows;
            EXPECT_EQ(line.size(), heading.size()) << price << ": " << qPrintable(line);
            if (line.startsWith(QLatin1String("Less deposit")) || line.startsWith(QLatin1String("To discharge"))) {
                EXPECT_EQ(line.indexOf(QLatin1Char('$')) + line.trimmed().section(QLatin1Char(' '), -1).size(), toEnd)
                    << price << ": " << qPrintable(line);
            }
        }
        EXPECT_EQ(rows, 6) << price;
        // The rules span the columns as they did at the narrowest width.
        EXPECT_EQ(statement.at(headerAt + 1).size(), heading.size() - 4) << price;
        EXPECT_EQ(statement.last().size(), heading.size() - 4) << price;
    }
}

TEST(AdjustmentStatementTest, WhatTheStatementLinesShowAndLeaveOut)
{
    SettlementSnapshot snapshot = bareSnapshot();
    SettlementRollup skipped;
    skipped.notAdjusted = true;
    skipped.direction = QStringLiteral("purchaser_to_vendor");
    SettlementRollup none;
    none.effective = Decimal(5);
    SettlementRollup manual;
    manual.effective = Decimal(70);
    manual.direction = QStringLiteral("purchaser_to_vendor");
    manual.overridden = true;
    manual.explanation = QStringLiteral("Manually set to $70.00 — said \"fine\"\nby phone");
    snapshot.rollups = {
        {QStringLiteral("land_tax"), skipped}, {QStringLiteral("strata"), none}, {QStringLiteral("rent"), manual}};
    snapshot.totalPurchaserAllowance = Decimal(999); // shown as given
    const QString longLabel(60, QLatin1Char('x'));
    snapshot.ledgerItems = {
        {QStringLiteral("discharge_of_mortgage"), QString(), dec("175.70"), QString(), std::nullopt, std::nullopt},
        {QStringLiteral("s184_certificate"), QStringLiteral("Certificate"), dec("119.90"), QString(), Decimal(),
         std::nullopt},
        {QStringLiteral("pexa_transfer"), QStringLiteral("PEXA"), dec("140.58"), QString(), std::nullopt, std::nullopt},
        {QStringLiteral("other"), longLabel, Decimal(1), QString(), std::nullopt, std::nullopt},
    };
    snapshot.defaultInterestDirection = QStringLiteral("vendor_to_purchaser");
    snapshot.defaultInterestValue = dec("12.5");

    const auto statementLines = Generator::statementLines(snapshot, false);
    QStringList labels;
    for (const auto &line : statementLines)
        labels.append(line.label);
    EXPECT_EQ(labels,
              (QStringList{QStringLiteral("Rent"), QStringLiteral("Discharge Of Mortgage"), longLabel,
                           QStringLiteral("Default interest (cl 14.5)")}));
    EXPECT_EQ(statementLines[0].clientExplanation,
              QStringLiteral("An adjustment of $70.00 for rent, where you allow the other party."));
    EXPECT_EQ(statementLines[3].to, dec("12.5"));
    EXPECT_EQ(statementLines[3].clientExplanation, QStringLiteral("Interest of $12.50 for late settlement."));

    const QString statement = Generator::practitionerStatement(snapshot, {});
    EXPECT_TRUE(statement.contains(QStringLiteral("By rent *        ")));
    EXPECT_TRUE(statement.contains(QStringLiteral("To discharge of mortgage      ")));
    EXPECT_TRUE(
        statement.contains(QStringLiteral("To ") + QString(45, QLatin1Char('x')) + QStringLiteral("        $1.00")));
    EXPECT_TRUE(statement.contains(QStringLiteral("      $999.00\n")));
    EXPECT_TRUE(statement.endsWith(QStringLiteral("\n\n* manually overridden figure")));

    const QString csv = Generator::csv(snapshot);
    EXPECT_TRUE(csv.contains(
        QStringLiteral("\"Rent\",\"$70.00\",,\"Manually set to $70.00 — said \"\"fine\"\" by phone [OVERRIDDEN]\"")));
    EXPECT_TRUE(csv.contains(QLatin1Char('"') + longLabel + QStringLiteral("\",,\"$1.00\",\"\"")));
    EXPECT_TRUE(
        csv.contains(QStringLiteral("\"Default interest (cl 14.5)\",,\"$12.50\",\"Interest on late settlement\"")));
    EXPECT_FALSE(csv.contains(QStringLiteral("Certificate")));
    EXPECT_FALSE(csv.contains(QStringLiteral("PEXA")));

    const QString detailed = Generator::detailedBreakdown(snapshot, {});
    EXPECT_TRUE(detailed.contains(QStringLiteral("RENT\n")));
    EXPECT_TRUE(detailed.contains(QStringLiteral("  * manually overridden\n")));
    EXPECT_FALSE(detailed.contains(QStringLiteral("LAND TAX")));
    EXPECT_FALSE(detailed.contains(QStringLiteral("STRATA")));
}

TEST(AdjustmentStatementTest, SmallHelpers)
{
    EXPECT_EQ(Generator::humanize(QStringLiteral("council_rates")), QStringLiteral("Council Rates"));
    EXPECT_EQ(Generator::humanize(QStringLiteral("__water__usage ")), QStringLiteral("Water Usage"));
    EXPECT_EQ(Generator::longDate({2026, 3, 5}), QStringLiteral("5 March 2026"));
    EXPECT_EQ(Generator::longDate({2026, 13, 5}), QStringLiteral("5 13 2026"));
    EXPECT_EQ(Generator::row(QStringLiteral("x"), QStringLiteral("$1,000,000.00"), std::nullopt).size(), 75);
    EXPECT_EQ(Generator::csvMoney(std::nullopt), QString());
    EXPECT_EQ(Generator::csvMoney(dec("1234.565")), QStringLiteral("\"$1,234.57\""));
}
