// The Settlement tab's right-hand column: the statement lines drawn from a snapshot, the ledger
// view and its override rows, the disbursements and the sources of funds, the destinations of the
// funds and the settlement documents.

#include "ReferencePicture.h"
#include "RegisteredControls.h"
#include "RenderCheck.h"
#include "SettlementTabFixture.h"

#include "foundation/numbers/Decimal.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/workspace/model/DocumentGenerationModel.h"
#include "ui/workspace/model/MatterEstateModel.h"
#include "ui/workspace/model/MatterFeedbackModel.h"
#include "ui/workspace/model/MatterWorkspace.h"
#include "ui/workspace/settlement/SettlementDestinationsPanel.h"
#include "ui/workspace/settlement/SettlementDisplay.h"
#include "ui/workspace/settlement/SettlementDocumentsPanel.h"
#include "ui/workspace/settlement/SettlementLedgerPanel.h"
#include "ui/workspace/settlement/SettlementLedgerView.h"
#include "ui/workspace/settlement/SettlementOverrideSheet.h"
#include "ui/workspace/settlement/SettlementSourceCard.h"
#include "ui/workspace/settlement/SettlementStatementLines.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace SettlementStatementLines;

Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

SettlementRollup rollup(const char *effective, const QString &direction)
{
    SettlementRollup made;
    made.effective = dec(effective);
    made.computed = dec(effective);
    made.direction = direction;
    return made;
}

// A purchase settling on 5 March 2026: council rates overridden by agreement, water rates whose
// inputs moved after their override, strata without a direction and land tax not adjusted.
SettlementSnapshot purchaseSnapshot()
{
    SettlementSnapshot snapshot;
    snapshot.settlementDate = *PlainDate::fromIsoText(u"2026-03-05"_s);
    snapshot.salePrice = dec("1385000");
    snapshot.deposit = dec("50000");
    snapshot.balancePurchaseMoney = dec("1335000");
    SettlementRollup council = rollup("880", u"vendor_to_purchaser"_s);
    council.computed = dec("912.40");
    council.overridden = true;
    council.overrideReason = u"Agreed with the vendor's solicitor"_s;
    council.overriddenAt = u"2026-03-05T03:30:00Z"_s;
    council.overriddenBy = u"Ada Conveyancer"_s;
    council.explanation = u"Vendor paid to 30 Jun; purchaser allows 117 days"_s;
    SettlementRollup water = rollup("214.75", u"purchaser_to_vendor"_s);
    water.overridden = true;
    water.drifted = true;
    water.driftFields = {u"computed"_s, u"period_days"_s};
    snapshot.rollups = {{u"water_rates"_s, water},
                        {u"council_rates"_s, council},
                        {u"strata"_s, rollup("0", u"none"_s)},
                        {u"land_tax"_s, [] {
                             SettlementRollup skipped = rollup("512", u"vendor_to_purchaser"_s);
                             skipped.notAdjusted = true;
                             skipped.overridden = true;
                             return skipped;
                         }()}};
    snapshot.totalVendorAllowance = dec("880");
    snapshot.totalPurchaserAllowance = dec("214.75");
    snapshot.ledgerItems = {
        LedgerItem{
            u"discharge_of_mortgage"_s, u"Discharge of Mortgage"_s, dec("175.70"), u"Westpac"_s, dec("2000"), {}},
        LedgerItem{u"pexa_transfer"_s, u"PEXA lodgement (Transfer)"_s, dec("124.89"), u"PEXA"_s, {}, {}},
    };
    snapshot.defaultInterestDirection = u"purchaser_to_vendor"_s;
    snapshot.defaultInterestValue = dec("123.45");
    snapshot.totalSourceFunds = dec("1000000");
    snapshot.fundsToSettleRequired = dec("1335124.89");
    snapshot.sourceReconciliation = dec("-335124.89");
    snapshot.balance = dec("1334334.75");
    snapshot.balanceLabel = u"from purchaser"_s;
    return snapshot;
}

TEST(SettlementStatementLinesTest, TheStatementReadsItsFiguresFromTheSnapshot)
{
    const SettlementSnapshot snapshot = purchaseSnapshot();
    const QList<Line> adjustments = adjustmentLines(snapshot);
    QStringList labels;
    for (const Line &line : adjustments)
        labels.append(line.label);
    // Land tax is not adjusted: no row, overridden or not.
    EXPECT_EQ(labels, (QStringList{u"Council Rates"_s, u"Strata"_s, u"Water Rates"_s}));
    EXPECT_EQ(adjustments.at(0).vendor, u"880.00"_s);
    EXPECT_FALSE(adjustments.at(0).purchaser.has_value());
    EXPECT_FALSE(adjustments.at(1).vendor.has_value() || adjustments.at(1).purchaser.has_value());
    EXPECT_EQ(adjustments.at(2).purchaser, u"214.75"_s);
    EXPECT_EQ(rowLabel(u"water_usage"_s), u"Water Usage"_s);

    // The deposit is shown as a deduction; none shows as nothing taken off.
    EXPECT_EQ(SettlementDisplay::statementAmountText(*headLines(snapshot).at(1).purchaser), u"-$50,000.00"_s);
    SettlementSnapshot noDeposit = snapshot;
    noDeposit.deposit = Decimal();
    EXPECT_EQ(SettlementDisplay::statementAmountText(*headLines(noDeposit).at(1).purchaser), u"$0.00"_s);

    EXPECT_EQ(balanceTitle(snapshot), u"Balance from purchaser"_s);
    noDeposit.balanceLabel = u"to vendor"_s;
    EXPECT_EQ(balanceTitle(noDeposit), u"Balance to vendor"_s);
}

TEST(SettlementStatementLinesTest, ADriftedOverrideNamesTheInputsThatChanged)
{
    const struct
    {
        QStringList fields;
        QString help;
    } cases[] = {
        {{u"computed"_s, u"period_days"_s, u"buyer_days"_s},
         u"Inputs changed since override (computed figure, rating period length, and purchaser's share of the "
         u"period). Click the row to review."_s},
        {{u"period_days"_s, u"buyer_days"_s},
         u"Inputs changed since override (rating period length and purchaser's share of the period). Click the row "
         u"to review."_s},
        {{u"meter_reading"_s}, u"Inputs changed since override (meter reading). Click the row to review."_s},
        {{}, u"Inputs have changed since this override was recorded"_s},
    };
    for (const auto &row : cases)
        EXPECT_EQ(driftHelp(row.fields), row.help) << row.fields.join(u',').toStdString();
}

TEST(SettlementStatementLinesTest, TheOverrideTargetCarriesTheOverrideInForceInTheUsersTime)
{
    const SettlementSnapshot snapshot = purchaseSnapshot();
    const QTimeZone sydney("Australia/Sydney");
    const QLocale australian(QLocale::English, QLocale::Australia);
    const SettlementTabViewModel::OverrideTarget plain =
        overrideTarget(u"strata"_s, snapshot.rollups[u"strata"_s], sydney, australian);
    EXPECT_EQ(plain, (SettlementTabViewModel::OverrideTarget{u"strata"_s, u"Strata"_s, u"0.00"_s, std::nullopt}));

    SettlementRollup council = snapshot.rollups[u"council_rates"_s];
    const struct
    {
        QString stored;
        QString shown;
    } times[] = {
        {u"2026-03-05T03:30:00Z"_s, u"5 Mar 2026, 14:30"_s},
        {u"2026-03-05T03:30:00"_s, u"5 Mar 2026, 14:30"_s},
        {u"yesterday"_s, u"yesterday"_s},
    };
    for (const auto &time : times) {
        council.overriddenAt = time.stored;
        const auto target = overrideTarget(u"council_rates"_s, council, sydney, australian);
        EXPECT_EQ(target.computed, u"912.40"_s);
        ASSERT_TRUE(target.existing.has_value());
        EXPECT_EQ(*target.existing,
                  (SettlementTabViewModel::ExistingOverride{u"880.00"_s, u"Agreed with the vendor's solicitor"_s,
                                                            time.shown, u"Ada Conveyancer"_s}))
            << time.stored.toStdString();
    }
}

TEST(SettlementStatementLinesTest, DisbursementsFallInTheirColumnAndTheVendorsMatterLeavesOutTransferFees)
{
    SettlementSnapshot snapshot = purchaseSnapshot();
    const QList<Disbursement> purchaser = disbursements(snapshot);
    ASSERT_EQ(purchaser.size(), 2);
    // The override is shown in the label without grouping and counted in the Vendor column.
    EXPECT_EQ(purchaser.at(0).label, u"Vendor allows 1 \u00d7 Discharge of Mortgage @ $2000.00"_s);
    EXPECT_EQ(purchaser.at(0).payee, u"Westpac"_s);
    EXPECT_EQ(SettlementDisplay::statementAmountText(*purchaser.at(0).vendor), u"$2,000.00"_s);
    EXPECT_FALSE(purchaser.at(0).purchaser.has_value());
    EXPECT_TRUE(purchaser.at(0).overridden);
    EXPECT_EQ(purchaser.at(1), (Disbursement{u"PEXA lodgement (Transfer)"_s, u"PEXA"_s, std::nullopt, u"124.89"_s}));
    snapshot.ledgerItems[0].overrideValue.reset();
    EXPECT_EQ(disbursements(snapshot).at(0).label, u"Vendor allows 1 \u00d7 Discharge of Mortgage @ $175.70"_s);

    const struct
    {
        QString direction;
        std::optional<QString> amount;
        QString caption;
    } interests[] = {
        {u"purchaser_to_vendor"_s, u"+$123.45"_s, u"Payable by the purchaser"_s},
        {u"vendor_to_purchaser"_s, u"\u2212$123.45"_s, u"Allowed by the vendor"_s},
        {u"none"_s, std::nullopt, QString()},
    };
    for (const auto &row : interests) {
        snapshot.defaultInterestDirection = row.direction;
        const std::optional<Interest> interest = defaultInterest(snapshot);
        EXPECT_EQ(interest ? std::optional(interest->amount) : std::nullopt, row.amount);
        if (interest) {
            EXPECT_EQ(interest->caption, row.caption);
        }
    }

    // Acting for the vendor with transfer fees only: the block shows, empty.
    snapshot.balanceLabel = u"to vendor"_s;
    snapshot.ledgerItems.removeFirst();
    EXPECT_TRUE(showsDisbursements(snapshot));
    EXPECT_TRUE(disbursements(snapshot).isEmpty());
    snapshot.ledgerItems.clear();
    EXPECT_FALSE(showsDisbursements(snapshot));
}

class SettlementLedgerTest : public SettlementTabTest
{
protected:
    static QColor textColor(const QWidget *widget) { return widget->palette().color(QPalette::WindowText); }

    // Windows that give the ledger column its narrowest width (320 px) and its usual one (380 px).
    static constexpr int kNarrowWindow = 800;
    static constexpr int kUsualWindow = 1000;

    // A purchase as it stands the day before settlement: with purchaseSnapshot()'s overridden and
    // drifted rows and short funds, destinations one cent over the balance and documents generating.
    MatterWorkspace &busyPurchase()
    {
        MatterWorkspace &model = matter({});
        model.estate().addDestination(MatterDestination{QUuid::createUuid(), u"Westpac"_s, u"1,000,000.00"_s,
                                                        DestinationKind::mortgageDischarge, std::nullopt});
        model.estate().addDestination(
            MatterDestination{QUuid::createUuid(), u"Vendor"_s, u"334,334.76"_s, DestinationKind::other, std::nullopt});
        model.generation().setDocgenPhase(DocumentGenerationPhase::rendering);
        return model;
    }
};

TEST_F(SettlementLedgerTest, TheLedgerShowsTheStatementAndItsRowsChooseTheFigureToOverride)
{
    MatterWorkspace &model = matter({});
    auto tab = section(model, {1000, 900}, purchaseSnapshot());
    SettlementLedgerPanel *panel = tab->ledgerPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->ledgerCard()->isVisible());
    EXPECT_FALSE(panel->hint()->isVisible());
    SettlementLedgerView *ledger = panel->ledger();
    const QStringList texts = ledger->shownTexts();
    EXPECT_TRUE(texts.contains(u"5 March 2026"_s));
    EXPECT_TRUE(texts.contains(u"-$50,000.00"_s));
    EXPECT_TRUE(texts.contains(u"Balance from purchaser"_s));
    EXPECT_TRUE(texts.contains(u"+$123.45"_s));
    EXPECT_LT(texts.indexOf(u"Council Rates"_s), texts.indexOf(u"Strata"_s));
    EXPECT_LT(texts.indexOf(u"Strata"_s), texts.indexOf(u"Water Rates"_s));
    EXPECT_EQ(ledger->rowKeys(), (QStringList{u"council_rates"_s, u"strata"_s, u"water_rates"_s}));

    // The marks: the pencil on both overrides, the warning on the drifted one only.
    SettlementHoverRow *water = ledger->row(u"water_rates"_s);
    ASSERT_NE(water, nullptr);
    QStringList tips;
    for (const QLabel *label : water->findChildren<QLabel *>()) {
        if (!label->toolTip().isEmpty())
            tips.append(label->toolTip());
    }
    EXPECT_EQ(tips, (QStringList{u"Overridden from computed value"_s, driftHelp({u"computed"_s, u"period_days"_s})}));
    EXPECT_EQ(water->toolTip(), u"Click to override the Water Rates figure"_s);

    // A row under the pointer is highlighted.
    EXPECT_FALSE(water->isHovered());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), water->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(water, &enter);
    EXPECT_TRUE(water->isHovered());

    // A click and the registered control choose the same figure; the tab opens its sheet for it.
    QTest::mouseClick(ledger->row(u"strata"_s), Qt::LeftButton);
    ASSERT_TRUE(tab->model().overrideTarget().has_value());
    EXPECT_EQ(tab->model().overrideTarget()->key, u"strata"_s);
    EXPECT_FALSE(tab->model().overrideTarget()->existing.has_value());
    tab->model().setOverrideTarget(std::nullopt);
    ASSERT_TRUE(invokeRegistered(controls, u"matter.settlement.override_row.council_rates"_s));
    const auto chosen = tab->model().overrideTarget();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, overrideTarget(u"council_rates"_s, purchaseSnapshot().rollups[u"council_rates"_s]));
    ASSERT_NE(tab->overrideSheet(), nullptr);
    EXPECT_EQ(tab->overrideSheet()->valueField()->text(), u"880.00"_s);
    tab->overrideSheet()->reject();
}

// A figure overridden by keys: the statement is drawn anew under the sheet, and when the sheet closes
// the focus is back on the row that opened it, not lost with the row drawn over.
TEST_F(SettlementLedgerTest, TheRowThatOpenedTheOverrideSheetHasTheFocusAgainAfterTheStatementIsRedrawn)
{
    MatterWorkspace &model = matter({});
    auto tab = section(model, {1000, 900}, purchaseSnapshot());
    QApplication::setActiveWindow(tab.get());
    SettlementLedgerView *ledger = tab->ledgerPanel()->ledger();
    // The Tab stops read just before the first row and just after the last.
    const auto stops = [ledger] {
        const auto stop = [](QWidget *from, bool next) {
            QWidget *at = from;
            do
                at = next ? at->nextInFocusChain() : at->previousInFocusChain();
            while (at != from && !((at->focusPolicy() & Qt::TabFocus) && at->isVisible() && at->isEnabled()));
            return at;
        };
        return std::pair(stop(ledger->row(u"council_rates"_s), false), stop(ledger->row(u"water_rates"_s), true));
    };
    const auto stopsAround = stops();
    ledger->row(u"strata"_s)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ledger->row(u"strata"_s), Qt::Key_Space);
    ASSERT_NE(tab->overrideSheet(), nullptr);
    SettlementSnapshot changed = purchaseSnapshot();
    changed.balanceLabel = u"Balance to purchaser"_s;
    ledger->setSnapshot(changed);
    QTest::keyClick(tab->overrideSheet()->valueField(), Qt::Key_Escape);
    QApplication::setActiveWindow(tab.get());
    advance(std::chrono::milliseconds(100));
    EXPECT_EQ(tab->overrideSheet(), nullptr);
    QWidget *focus = tab->focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus, ledger->row(u"strata"_s));
    EXPECT_TRUE(focus->isVisible());
    // The rows drawn anew are read between the same controls as before.
    EXPECT_EQ(stops(), stopsAround);
}

TEST_F(SettlementLedgerTest, TheColumnWithoutASnapshotShowsTheHintAndTheDestinationsOnly)
{
    MatterWorkspace &model = matter({});
    auto tab = section(model);
    SettlementLedgerPanel *panel = tab->ledgerPanel();
    EXPECT_FALSE(tab->model().snapshot().has_value());
    EXPECT_TRUE(panel->hint()->isVisible());
    EXPECT_EQ(panel->hint()->text(), SettlementLedgerPanel::kHint);
    EXPECT_FALSE(panel->ledgerCard()->isVisible());
    EXPECT_FALSE(panel->sourceCardPanel()->isVisible());
    EXPECT_TRUE(panel->destinations()->explanation()->isVisible());
    EXPECT_TRUE(panel->documents()->preSettlementButton()->isEnabled());
    EXPECT_TRUE(panel->documents()->exportButton()->isEnabled());

    // The sources are asked for only where the purchaser pays the balance.
    for (const auto &[label, shown] : {std::pair{u"from purchaser"_s, true}, std::pair{u"to vendor"_s, false}}) {
        SettlementSnapshot snapshot = purchaseSnapshot();
        snapshot.balanceLabel = label;
        auto seeded = section(model, {1000, 760}, snapshot);
        EXPECT_EQ(seeded->ledgerPanel()->sourceCardPanel()->isVisible(), shown) << label.toStdString();
    }
}

TEST_F(SettlementLedgerTest, TheSourcesWriteEachKeystrokeAndTheTotalsSayWhetherTheFundsCoverTheSettlement)
{
    MatterWorkspace &model = matter({});
    SettlementSnapshot snapshot = purchaseSnapshot();
    auto tab = section(model, {1000, 900}, snapshot);
    SettlementSourceCard *card = tab->ledgerPanel()->sourceCard();
    QLineEdit *loan = card->field(u"loan_advance"_s);
    ASSERT_NE(loan, nullptr);
    EXPECT_EQ(loan->placeholderText(), u"$0"_s);
    QStringList written;
    model.matter().onChanged(OpenMatter::Change::formData, card,
                             [&] { written.append(model.matter().formData().value(u"source.loan_advance_amount"_s)); });
    QTest::keyClicks(loan, u"2500"_s);
    written.removeDuplicates();
    EXPECT_EQ(written, (QStringList{u"2"_s, u"25"_s, u"250"_s, u"2500"_s}));
    EXPECT_EQ(loan->text(), u"2500"_s);

    const QColor red = DesignTokens::color(ColorToken::systemRed);
    const struct
    {
        const char *required;
        const char *reconciliation;
        QString title;
        QString shown;
        bool warned;
    } cases[] = {
        {"510", "-10", u"Shortfall"_s, u"-$10.00"_s, true},
        {"490", "10", u"Surplus"_s, u"$10.00"_s, false},
        {"500", "0", u"Surplus"_s, u"$0.00"_s, false},
    };
    for (const auto &row : cases) {
        snapshot.totalSourceFunds = dec("500");
        snapshot.fundsToSettleRequired = dec(row.required);
        snapshot.sourceReconciliation = dec(row.reconciliation);
        auto seeded = section(model, {1000, 900}, snapshot);
        SettlementSourceCard *sources = seeded->ledgerPanel()->sourceCard();
        EXPECT_EQ(sources->totalFunds()->text(), u"$500.00"_s);
        EXPECT_EQ(sources->reconciliationTitle()->text(), row.title);
        EXPECT_EQ(sources->reconciliation()->text(), row.shown);
        EXPECT_EQ(textColor(sources->reconciliation()) == red, row.warned) << row.reconciliation;
        EXPECT_EQ(sources->shortfallWarning()->isVisible(), row.warned) << row.reconciliation;
    }
}

TEST_F(SettlementLedgerTest, DestinationsAreEditedInPlaceAndTheResidualWarnsWhenTheyExceedTheBalance)
{
    MatterWorkspace &model = matter({});
    auto tab = section(model);
    SettlementDestinationsPanel *panel = tab->ledgerPanel()->destinations();
    EXPECT_TRUE(panel->explanation()->isVisible());
    EXPECT_FALSE(panel->totals()->isVisible());

    panel->addButton()->click();
    ASSERT_TRUE(invokeRegistered(controls, SettlementDestinationsPanel::kAddId));
    ASSERT_EQ(panel->rowCount(), 2);
    EXPECT_EQ(panel->rowSymbol(0), u"circle.dotted"_s);
    EXPECT_EQ(panel->nameField(0)->placeholderText(), u"Other"_s);
    EXPECT_EQ(panel->amountField(0)->text(), u"0"_s);
    EXPECT_EQ(panel->sum()->text(), u"$0.00"_s);
    EXPECT_TRUE(panel->noBalance()->isVisible());
    EXPECT_FALSE(panel->residual()->isVisible());

    QTest::keyClicks(panel->nameField(0), u"Westpac"_s);
    panel->amountField(0)->selectAll();
    QTest::keyClicks(panel->amountField(0), u"1,250.50"_s);
    panel->amountField(1)->selectAll();
    QTest::keyClicks(panel->amountField(1), u"$498,749.50"_s);
    // Amounts are kept as typed.
    EXPECT_EQ(model.estate().destinations().at(1).amount, u"$498,749.50"_s);
    panel->setBalance(dec("500000"));
    EXPECT_EQ(panel->sum()->text(), u"$500,000.00"_s);
    EXPECT_EQ(panel->residual()->text(), u"$0.00"_s);
    EXPECT_FALSE(panel->overAllocated()->isVisible());
    QTest::keyClick(panel->amountField(0), Qt::Key_Backspace);
    QTest::keyClicks(panel->amountField(0), u"1"_s);
    EXPECT_EQ(panel->residual()->text(), u"-$0.01"_s);
    EXPECT_EQ(textColor(panel->residual()), DesignTokens::color(ColorToken::systemRed));
    EXPECT_TRUE(panel->overAllocated()->isVisible());
    EXPECT_EQ(panel->overAllocated()->text(), u"Destinations exceed the balance \u2014 trim a row."_s);

    // A new kind keeps the name; an empty name takes the kind's label as its placeholder.
    const auto choose = [panel](qsizetype row, const QString &title) {
        for (QAction *action : panel->rowMenu(row)->menu()->actions()) {
            if (action->text() == title)
                action->trigger();
        }
    };
    choose(0, u"Mortgage discharge"_s);
    choose(1, u"Mortgage discharge"_s);
    EXPECT_EQ(model.estate().destinations().at(0).name, u"Westpac"_s);
    EXPECT_EQ(model.estate().destinations().at(0).kind, DestinationKind::mortgageDischarge);
    EXPECT_EQ(panel->rowSymbol(0), u"building.columns"_s);
    EXPECT_EQ(panel->nameField(1)->placeholderText(), u"Mortgage discharge"_s);

    // Read-only: nothing can be added or edited.
    model.lifecycle().setReadOnly(true);
    EXPECT_FALSE(panel->addButton()->isEnabled());
    EXPECT_EQ(panel->addButton()->toolTip(), u"Another computer is editing this matter"_s);
    EXPECT_FALSE(panel->nameField(0)->isEnabled());
    EXPECT_FALSE(panel->rowMenu(1)->isEnabled());
    model.lifecycle().setReadOnly(false);

    // Each row's controls are registered by its number, which follows the row when one above it goes.
    const auto text = [this](const QString &id) {
        const std::optional<TestControlEntry> entry = controls.entry(id);
        return entry ? entry->access.read().text.value_or(QString()) : u"(none)"_s;
    };
    EXPECT_EQ(text(u"matter.settlement.destinations.1.name"_s), u"Westpac"_s);
    EXPECT_EQ(text(u"matter.settlement.destinations.2.amount"_s), u"$498,749.50"_s);
    EXPECT_TRUE(controls.entry(u"matter.settlement.destinations.2.menu"_s));
    panel->addButton()->click();
    ASSERT_EQ(panel->rowCount(), 3);
    choose(0, u"Remove"_s);
    ASSERT_EQ(panel->rowCount(), 2);
    EXPECT_EQ(text(u"matter.settlement.destinations.1.amount"_s), u"$498,749.50"_s);
    EXPECT_EQ(panel->amountField(0)->objectName(), u"matter.settlement.destinations.1.amount"_s);
    for (const char *gone : {"name", "amount", "menu"})
        EXPECT_FALSE(controls.entry(u"matter.settlement.destinations.3."_s + QLatin1String(gone))) << gone;

    choose(1, u"Remove"_s);
    choose(0, u"Remove"_s);
    EXPECT_EQ(panel->rowCount(), 0);
    EXPECT_TRUE(panel->explanation()->isVisible());
    EXPECT_FALSE(panel->totals()->isVisible());
}

TEST_F(SettlementLedgerTest, TheDocumentActionsWaitForAGenerationAndForTheEditingLock)
{
    MatterWorkspace &model = matter({});
    auto tab = section(model);
    SettlementDocumentsPanel *documents = tab->ledgerPanel()->documents();
    const QList<SettlementActionCard *> actions{documents->preSettlementButton(), documents->postSettlementButton(),
                                                documents->exportButton()};
    EXPECT_FALSE(documents->spinner()->isVisible());
    EXPECT_FALSE(documents->phaseText()->isVisible());

    const struct
    {
        DocumentGenerationPhase phase;
        bool readOnly;
        QString shown; // empty: no progress shown
    } states[] = {
        {DocumentGenerationPhase::preparing, false, u"Preparing\u2026"_s},
        {DocumentGenerationPhase::rendering, false, u"Generating\u2026"_s},
        {DocumentGenerationPhase::idle, true, QString()},
        {DocumentGenerationPhase::idle, false, QString()},
    };
    for (const auto &state : states) {
        model.generation().setDocgenPhase(state.phase);
        model.lifecycle().setReadOnly(state.readOnly);
        const bool enabled = state.shown.isEmpty() && !state.readOnly;
        for (SettlementActionCard *action : actions) {
            EXPECT_EQ(action->isEnabled(), enabled) << action->title().toStdString();
            EXPECT_EQ(action->toolTip() == u"Another computer is editing this matter"_s, state.readOnly);
        }
        EXPECT_EQ(controls.entry(u"matter.settlement.export_statement.csv"_s)->isEnabled, enabled);
        EXPECT_EQ(documents->spinner()->isVisible(), !state.shown.isEmpty());
        EXPECT_EQ(documents->phaseText()->isVisible(), !state.shown.isEmpty());
        if (!state.shown.isEmpty()) {
            EXPECT_EQ(documents->phaseText()->text(), state.shown);
        }
    }

    // The export menu: the three worded versions, a divider, then the line items.
    QStringList items;
    for (const QAction *action : documents->exportMenu()->actions())
        items.append(action->isSeparator() ? u"--"_s : action->text());
    EXPECT_EQ(items,
              (QStringList{u"Practitioner statement (PDF)"_s, u"Client letter (PDF)"_s, u"Detailed breakdown (PDF)"_s,
                           u"--"_s, u"Line items (CSV)"_s}));
    for (const QString &id : {u"practitioner"_s, u"client"_s, u"detailed"_s, u"csv"_s}) {
        const auto entry = controls.entry(u"matter.settlement.export_statement."_s + id);
        ASSERT_TRUE(entry.has_value()) << id.toStdString();
        EXPECT_EQ(entry->kind, TestControlKind::menuItem);
    }
    // Without a price and a date there is no statement to export; the model says so.
    ASSERT_TRUE(invokeRegistered(controls, u"matter.settlement.export_statement.csv"_s));
    ASSERT_TRUE(model.feedback().actionFeedback().has_value());
    EXPECT_EQ(model.feedback().actionFeedback()->message,
              u"Enter a price and settlement date to produce a statement"_s);

    // The registered control starts the post-settlement set (this template has none to render).
    ASSERT_TRUE(invokeRegistered(controls, u"matter.settlement.generate_post"_s));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return model.feedback().actionFeedback()
            && model.feedback().actionFeedback()->message.startsWith(u"No Post-Settlement templates"_s);
    }));
}

// At its narrowest and at its usual width the column holds everything: labels wrap, figures keep
// every digit and nothing lies past the column's edge.
TEST_F(SettlementLedgerTest, EveryWidgetFitsTheColumnWithoutScrollingSidewaysOrCuttingText)
{
    MatterWorkspace &model = busyPurchase();
    for (const auto &[window, columnWidth] : {std::pair{kNarrowWindow, 320}, std::pair{kUsualWindow, 380}}) {
        auto tab = section(model, {window, 900}, purchaseSnapshot());
        QScrollArea *scroll = tab->ledgerColumn();
        ASSERT_EQ(scroll->width(), columnWidth);
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << columnWidth;
        QWidget *column = scroll->widget();
        const int inside = scroll->viewport()->width();
        const auto pastTheEdge = [column, inside](const QWidget *widget) {
            return widget != column && widget->mapTo(column, QPoint(widget->width(), 0)).x() > inside;
        };
        // The outermost widgets past the column's edge, and the labels that cut their text.
        QStringList outside;
        QStringList cut;
        for (const QWidget *child : column->findChildren<QWidget *>()) {
            if (!child->isVisibleTo(column))
                continue;
            const QLabel *label = qobject_cast<const QLabel *>(child);
            QString name = child->objectName();
            if (label && !label->text().isEmpty())
                name = label->text();
            else if (name.isEmpty())
                name = QString::fromLatin1(child->metaObject()->className());
            if (pastTheEdge(child) && !pastTheEdge(child->parentWidget()))
                outside.append(name);
            // A wrapped label has the lines it needs; any other shows its text whole.
            if (label
                && (label->wordWrap()
                        ? label->height() < std::min(label->heightForWidth(label->width()), label->maximumHeight())
                        : label->width() < label->sizeHint().width()))
                cut.append(name);
        }
        EXPECT_TRUE(outside.isEmpty()) << columnWidth << " px: " << outside.join(u", "_s).toStdString();
        EXPECT_TRUE(cut.isEmpty()) << columnWidth << " px: " << cut.join(u", "_s).toStdString();
    }
}

TEST_F(SettlementLedgerTest, PictureOfTheLedgerColumnOverriddenShortOverAllocatedAndGenerating)
{
    MatterWorkspace &model = busyPurchase();
    for (const auto &[window, name] :
         {std::pair{kUsualWindow, u"settlement-ledger"_s}, std::pair{kNarrowWindow, u"settlement-ledger-narrow"_s}}) {
        auto tab = section(model, {window, 900}, purchaseSnapshot());
        SettlementLedgerPanel *panel = tab->ledgerPanel();
        EXPECT_TRUE(panel->sourceCard()->shortfallWarning()->isVisible());
        EXPECT_TRUE(panel->destinations()->overAllocated()->isVisible());
        EXPECT_EQ(panel->documents()->phaseText()->text(), u"Generating\u2026"_s);

        // A long disbursement wraps: the column fits its width without scrolling sideways.
        QScrollArea *scroll = tab->ledgerColumn();
        QWidget *column = scroll->widget();
        const int width = scroll->width() - scroll->verticalScrollBar()->sizeHint().width();
        EXPECT_LE(column->minimumSizeHint().width(), width) << name.toStdString();
        // The whole column at that width, as tall as its content: the tab shows it scrolled.
        const int tall = column->hasHeightForWidth() ? column->heightForWidth(width) : -1;
        column->setFixedSize(width, std::max(tall, column->sizeHint().height()));
        expectPictures(*column, name);
    }
}

} // namespace
