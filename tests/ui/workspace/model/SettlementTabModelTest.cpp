/*
 * These tests follow the settlement tab from the matter's form to its computed figures and back.
 * When a tab appears it computes a snapshot from price and date and writes the figures into the
 * same form, whose change makes it compute again until nothing differs. Overrides are stored as
 * form fields too, either through the tab or through the override sheet, which checks the typed
 * value first. The fixture loads a matter, builds tabs on it and owns them until TearDown.
 */
#include "WorkspaceFixture.h"

#include "templates/FormStore.h"
#include "ui/workspace/model/SettlementBlocks.h"
#include "ui/workspace/model/SettlementOverrideSheetModel.h"
#include "ui/workspace/model/SettlementTabViewModel.h"

#include "estate/DecimalText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <memory>

namespace {

using namespace Qt::StringLiterals;

// The blocks cover each way of being chosen. "Settlement Adjustments" and "Strata Manager" are
// shown by name, a flag of false hides a block despite its name, and a flag of true still leaves
// the condition to be met. "Contract" has neither a flag nor such a name and stays out.
const QByteArray kTemplate = R"({
  "name": "Settling",
  "blocks": [
    {"id": "contract", "name": "Contract", "fields": [
      {"key": "transaction.purchase_price", "label": "Price", "type": "currency"},
      {"key": "transaction.settlement_date", "label": "Settlement", "type": "date"},
      {"key": "settlement.balance", "label": "Balance", "type": "currency"}]},
    {"id": "adjustments", "name": "Settlement Adjustments", "fields": [
      {"key": "rates.municipal_start_date", "label": "From", "type": "date"},
      {"key": "rates.municipal_end_date", "label": "To", "type": "date"},
      {"key": "rates.municipal_amount", "label": "Council rates", "type": "currency"},
      {"key": "rates.water_cost_per_kl", "label": "Cost per kL", "type": "currency"}]},
    {"id": "strata", "name": "Strata Manager", "fields": []},
    {"id": "strata-off", "name": "Strata Manager", "settlement_workspace": false, "fields": []},
    {"id": "levies", "name": "Levies", "settlement_workspace": true, "visible_when": "property.is_strata == true",
     "fields": []}
  ]
})";

const QString kPrice = SettlementTabViewModel::kPurchasePriceKey;
const QString kDate = SettlementBlocks::kSettlementDateKey;
const QString kBalance = QStringLiteral("settlement.balance");

QStringList ids(const QList<TemplateBlock> &blocks)
{
    QStringList result;
    for (const TemplateBlock &block : blocks)
        result.append(block.id);
    return result;
}

class SettlementTabModelTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        writeTemplate(QStringLiteral("Settling"), kTemplate);
    }

    // The clock is moved on by the auto-save delay before the matter is handed out, so that a save
    // still waiting after loading does not fall into the test itself.
    MatterWorkspace &matter(const QHash<QString, QString> &values, const QString &type = QStringLiteral("Settling"))
    {
        MatterWorkspace &model = loadedWorkspace(writeMatter(matterRecord(QStringLiteral("2026-00078"), type, values)));
        advance(MatterSaveState::kAutoSaveDelay);
        return model;
    }

    // The list holds pointers, so the returned reference stays valid when further tabs are added.
    // With a seeded snapshot the tab shows that one and computes none.
    SettlementTabViewModel &tab(MatterWorkspace &model, std::optional<SettlementSnapshot> seeded = std::nullopt)
    {
        tabs.push_back(std::make_unique<SettlementTabViewModel>(
            SettlementTabViewModel::Services{model.matter(), model.estate(), model.generation(), clock,
                                             [] { return QStringLiteral("Ada Conveyancer"); }},
            std::move(seeded)));
        return *tabs.back();
    }

    // The tabs were given parts of the workspace to work on, so they must go before the base class
    // takes the workspace down.
    void TearDown() override
    {
        tabs.clear();
        WorkspaceTest::TearDown();
    }

    std::vector<std::unique_ptr<SettlementTabViewModel>> tabs;
};

TEST_F(SettlementTabModelTest, BlocksAreChosenByTheirFlagTheirNameAndTheirCondition)
{
    MatterWorkspace &model = matter({});
    SettlementTabViewModel &settlement = tab(model);
    EXPECT_TRUE(settlement.hasTemplate());
    EXPECT_EQ(ids(settlement.shownBlocks()), (QStringList{u"adjustments"_s, u"strata"_s}));
    // The block appears on the same tab as soon as its condition holds, at its place in the
    // template's order.
    model.matter().updateField(QStringLiteral("property.is_strata"), QStringLiteral("true"), MutationSource::userInput);
    EXPECT_EQ(ids(settlement.shownBlocks()), (QStringList{u"adjustments"_s, u"strata"_s, u"levies"_s}));

    // Neither a template without a fitting block nor a missing template is an error; both give an
    // empty list.
    MatterTemplate none;
    none.blocks = {TemplateBlock{.id = u"main"_s, .name = u"Main"_s}};
    EXPECT_TRUE(SettlementBlocks::shownBlocks(none, {}).isEmpty());
    EXPECT_TRUE(SettlementBlocks::shownBlocks(std::nullopt, {}).isEmpty());
}

TEST_F(SettlementTabModelTest, OpeningWithPriceAndDateWritesTheFiguresOnceAndTheCycleEnds)
{
    MatterWorkspace &model = matter({{kPrice, u"1000000"_s}, {kDate, u"2026-01-15"_s}});
    SettlementTabViewModel &settlement = tab(model);
    // Both spies are set up before appeared(), so they count the first computation and its
    // write-back but not the loading of the matter.
    QSignalSpy recomputes(&settlement, &SettlementTabViewModel::recomputed);
    QSignalSpy revisions(model.matter().formStore(), &FormStore::revisionChanged);

    settlement.appeared();
    ASSERT_TRUE(settlement.snapshot().has_value());
    // Compares the form's text with the snapshot's balance, written with two decimals as it is
    // stored.
    const auto written = [&model, &settlement] {
        return model.matter().formData().value(kBalance) == formatDecimal(settlement.snapshot()->balance, 2, false);
    };
    EXPECT_TRUE(written());
    EXPECT_EQ(model.matter().formData().value(QStringLiteral("settlement.date")), u"2026-01-15"_s);
    // The figures go into the form as one batch. Writing them one at a time would raise the
    // revision, and with it the computation, once for each field.
    EXPECT_EQ(revisions.count(), 1);
    EXPECT_EQ(recomputes.count(), 2); // the write-back's own batch, then nothing left to write

    // A keystroke in the price: the figures follow it at once.
    model.matter().updateField(kPrice, u"10000001"_s, MutationSource::userInput);
    // No event loop runs between the edit and this check, so the snapshot has to be renewed within
    // updateField itself.
    EXPECT_EQ(settlement.snapshot()->salePrice, Decimal(10000001));
    EXPECT_TRUE(written());
    // Kept as text, because there will be no snapshot left to compare with once the price is gone.
    const QString balance = model.matter().formData().value(kBalance);

    // Without a price: no snapshot, and the written figures stay.
    model.matter().updateField(kPrice, QString(), MutationSource::userInput);
    EXPECT_FALSE(settlement.snapshot().has_value());
    EXPECT_EQ(model.matter().formData().value(kBalance), balance);
}

// Appearing, a price edit and leaving would each compute on a normal tab. Here the balance of 42
// must outlast all three, and the form must get no balance.
TEST_F(SettlementTabModelTest, ASeededTabShowsItsSnapshotAndNeverWrites)
{
    MatterWorkspace &model = matter({{kPrice, u"500000"_s}, {kDate, u"2026-01-15"_s}});
    SettlementSnapshot seeded;
    seeded.balance = Decimal(42);
    SettlementTabViewModel &settlement = tab(model, seeded);
    settlement.appeared();
    model.matter().updateField(kPrice, u"600000"_s, MutationSource::userInput);
    settlement.disappeared();
    EXPECT_EQ(settlement.snapshot(), seeded);
    // A missing field and an empty one both count as not written.
    EXPECT_FALSE(model.matter().formData().contains(kBalance) && !model.matter().formData().value(kBalance).isEmpty());
}

// Leaving brings the figures up to date one last time and ends the tab's interest in the form. A
// later price change must neither compute nor write.
TEST_F(SettlementTabModelTest, LeavingComputesOnceAndLaterEditsComputeNothing)
{
    MatterWorkspace &model = matter({{kPrice, u"500000"_s}, {kDate, u"2026-01-15"_s}});
    SettlementTabViewModel &settlement = tab(model);
    settlement.appeared();
    const QString balance = model.matter().formData().value(kBalance);
    // Created after appeared(), so the computations of the opening are not in the count.
    QSignalSpy recomputes(&settlement, &SettlementTabViewModel::recomputed);
    settlement.disappeared();
    EXPECT_EQ(recomputes.count(), 1);
    model.matter().updateField(kPrice, u"700000"_s, MutationSource::userInput);
    EXPECT_EQ(recomputes.count(), 1);
    EXPECT_EQ(model.matter().formData().value(kBalance), balance);
}

// An override is five form fields under one prefix: value, reason, time, person and a JSON record
// of what was computed. Clearing empties the five fields of one figure and leaves the overrides of
// others alone.
TEST_F(SettlementTabModelTest, AnOverrideIsStoredInItsFiveValuesAndCleared)
{
    MatterWorkspace &model = matter({
        {kPrice, u"1000000"_s},
        {kDate, u"2026-01-15"_s},
        {QStringLiteral("rates.municipal_amount"), u"1200"_s},
        {QStringLiteral("rates.municipal_start_date"), u"2025-07-01"_s},
        {QStringLiteral("rates.municipal_end_date"), u"2026-06-30"_s},
        {QStringLiteral("settlement.override.water_rates.value"), u"15.00"_s},
    });
    // The 400 milliseconds are there to show that the stored time is cut to whole seconds.
    clock.setWallClock(QDateTime(QDate(2026, 3, 5), QTime(3, 30, 0, 400), Qt::UTC));
    SettlementTabViewModel &settlement = tab(model);
    settlement.appeared();
    // The snapshot must hold this figure, since it decides which record is stored: the tab's own
    // details if it does, the figure passed in if it does not.
    ASSERT_TRUE(settlement.snapshot()->rollups.contains(u"council_rates"_s));

    // The computed value of 1.00 is passed in as a decoy; the record must carry the tab's own
    // figure instead. The absent reason is stored as empty text.
    settlement.saveOverride(u"council_rates"_s, u"500.00"_s, std::nullopt, {{u"computed"_s, u"1.00"_s}});
    const auto stored = [&model](const char *suffix) {
        return model.matter().formData().value(u"settlement.override.council_rates"_s + QLatin1String(suffix));
    };
    EXPECT_EQ(stored(".value"), u"500.00"_s);
    EXPECT_EQ(stored(".reason"), QString());
    EXPECT_EQ(stored(".overridden_at"), u"2026-03-05T03:30:00Z"_s);
    EXPECT_EQ(stored(".overridden_by"), u"Ada Conveyancer"_s);
    const QString record = stored(".snapshot");
    const QJsonObject recorded = QJsonDocument::fromJson(record.toUtf8()).object();
    // keys() returns the names sorted, whatever the text looks like, so the start of the raw text
    // is checked as well.
    EXPECT_EQ(recorded.keys(),
              (QStringList{u"buyer_days"_s, u"computed"_s, u"direction"_s, u"period_days"_s, u"settlement_date"_s}));
    EXPECT_TRUE(record.startsWith(u"{\"buyer_days\":\""_s)) << record.toStdString();
    EXPECT_NE(recorded.value(u"computed"_s).toString(), u"1.00"_s);
    EXPECT_EQ(recorded.value(u"settlement_date"_s).toString(), u"2026-01-15"_s);
    // Storing the override changes the form, and the snapshot that follows already marks the
    // figure as overridden.
    EXPECT_TRUE(settlement.snapshot()->rollups.value(u"council_rates"_s).overridden);

    // A figure the snapshot does not hold: the sheet's figure and the date only.
    settlement.saveOverride(u"strata"_s, u"9.00"_s, u"agreed"_s, {{u"computed"_s, u"12.50"_s}});
    EXPECT_EQ(model.matter().formData().value(u"settlement.override.strata.snapshot"_s),
              u"{\"computed\":\"12.50\",\"settlement_date\":\"2026-01-15\"}"_s);
    EXPECT_EQ(model.matter().formData().value(u"settlement.override.strata.reason"_s), u"agreed"_s);

    // Water rates were overridden in the loaded matter and strata just now, so both must still be
    // there afterwards.
    settlement.clearOverride(u"council_rates"_s);
    for (const QString &suffix : SettlementTabViewModel::overrideSuffixes())
        EXPECT_EQ(model.matter().formData().value(u"settlement.override.council_rates"_s + suffix), QString())
            << suffix.toStdString();
    EXPECT_EQ(model.matter().formData().value(u"settlement.override.water_rates.value"_s), u"15.00"_s);
    EXPECT_EQ(model.matter().formData().value(u"settlement.override.strata.value"_s), u"9.00"_s);
}

// Read-only stops the writing, not the computing: the snapshot is there to look at, while the form
// as a whole stays equal to the copy taken before the tab appeared.
TEST_F(SettlementTabModelTest, AReadOnlyMatterTakesNoOverrideAndNoFigures)
{
    MatterWorkspace &model = matter({{kPrice, u"1000000"_s}, {kDate, u"2026-01-15"_s}});
    model.lifecycle().setReadOnly(true);
    SettlementTabViewModel &settlement = tab(model);
    const FieldValues before = model.matter().formData();
    settlement.appeared();
    EXPECT_TRUE(settlement.snapshot().has_value());
    settlement.saveOverride(u"council_rates"_s, u"1.00"_s, u"why"_s, {});
    settlement.clearOverride(u"water_rates"_s);
    settlement.fillRatingYear();
    EXPECT_EQ(model.matter().formData(), before);
}

// The rating year runs from 1 July to 30 June, so settling on 30 June 2026 gives the year begun in
// 2025 and settling a day later the next one. The water price depends on the same date: none is
// filled for 30 September 2025, 3.17 from 1 October and 3.41 from 1 July 2026.
TEST_F(SettlementTabModelTest, TheFillsWriteTheRatingYearAndTheScheduledWaterPrice)
{
    MatterWorkspace &model = matter({});
    SettlementTabViewModel &settlement = tab(model);
    const struct
    {
        const char *settlement;
        const char *start;
        const char *end;
        const char *water;
    } rows[] = {
        {"2025-09-30", "2025-07-01", "2026-06-30", ""},
        {"2025-10-01", "2025-07-01", "2026-06-30", "3.17"},
        {"2026-01-15", "2025-07-01", "2026-06-30", "3.17"},
        {"2026-06-30", "2025-07-01", "2026-06-30", "3.17"},
        {"2026-07-01", "2026-07-01", "2027-06-30", "3.41"},
        {"2027-02-01T09:00:00", "2026-07-01", "2027-06-30", "3.41"},
        // A date the field refuses is never taken: the cleared date stays, and nothing is filled.
        {"1/7/2026", "", "", ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.settlement);
        // The three fields are emptied for each row, so a value left by the row before cannot pass
        // for a new one.
        for (const QString &key :
             {SettlementBlocks::kRatesStartKey, SettlementBlocks::kRatesEndKey, SettlementBlocks::kWaterPriceKey})
            model.matter().updateField(key, QString(), MutationSource::userInput);
        // Clearing the date first matters for the last row: its text is refused, and an older date
        // left in place would be used for the fills.
        model.matter().updateField(kDate, QString(), MutationSource::userInput);
        // A date with a time of day is what a stored file may hold; a person types a date alone.
        const QString date = QLatin1String(row.settlement);
        model.matter().updateField(kDate, date,
                                   date.contains(u'T') ? MutationSource::programmaticUser : MutationSource::userInput);
        // The tab has not appeared here; the fills read the date from the form and need no
        // snapshot.
        settlement.fillRatingYear();
        settlement.fillWaterPrice();
        EXPECT_EQ(model.matter().formData().value(SettlementBlocks::kRatesStartKey), QLatin1String(row.start));
        EXPECT_EQ(model.matter().formData().value(SettlementBlocks::kRatesEndKey), QLatin1String(row.end));
        EXPECT_EQ(model.matter().formData().value(SettlementBlocks::kWaterPriceKey), QLatin1String(row.water));
    }
}

// The matter type chooses the price field: purchase types in any letter case use the purchase
// price, the other types tried here the sale price. If the field not used holds an amount other
// than zero, it is reported by name, so "1,200,000.00" under a purchase is told as "sale price
// 1200000.00".
TEST_F(SettlementTabModelTest, ThePriceFollowsTheMatterTypeAndTheHiddenLedgerPriceIsTold)
{
    const struct
    {
        const char *type;
        const char *sale;
        const char *purchase;
        const char *key;
        const char *hidden;
    } rows[] = {
        {"Purchase of Land", "", "900000", "transaction.purchase_price", ""},
        {"PURCHASE", "1,200,000.00", "900000", "transaction.purchase_price", "sale price 1200000.00"},
        {"Purchase of Land", "0", "900000", "transaction.purchase_price", ""},
        {"Sale of Land", "700000", "900000", "transaction.sale_price", ""},
        {"Sale of Land", "", "$900,000", "transaction.sale_price", "purchase price 900000.00"},
        {"Wills", "", "", "transaction.sale_price", ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.type);
        // A new workspace for each row keeps prices of the row before out of the check. The
        // earlier tabs live on until TearDown.
        MatterWorkspace &model = newWorkspace();
        model.matter().updateField(u"matter.type"_s, QLatin1String(row.type), MutationSource::userInput);
        model.matter().updateField(SettlementTabViewModel::kSalePriceKey, QLatin1String(row.sale),
                                   MutationSource::userInput);
        model.matter().updateField(kPrice, QLatin1String(row.purchase), MutationSource::userInput);
        SettlementTabViewModel &settlement = tab(model);
        EXPECT_EQ(settlement.priceKey(), QLatin1String(row.key));
        // No hidden price becomes empty text, so both outcomes can be compared with one column.
        const auto hidden = settlement.hiddenLedgerPrice();
        EXPECT_EQ(hidden ? hidden->name + u' ' + formatDecimal(hidden->amount, 2, false) : QString(),
                  QLatin1String(row.hidden).isEmpty() ? QString() : QString(QLatin1String(row.hidden)));
    }
}

// The figure the sheet opens with, computed as 1234.56, with or without an override already on it.
SettlementTabViewModel::OverrideTarget councilRates(std::optional<SettlementTabViewModel::ExistingOverride> existing)
{
    return {u"council_rates"_s, u"Council Rates"_s, u"1234.56"_s, std::move(existing)};
}

// The time is display text here, not the UTC form in which it is stored.
const SettlementTabViewModel::ExistingOverride kExisting{u"900.00"_s, u"agreed"_s, u"5 Mar 2026, 14:30"_s,
                                                         u"Ada Conveyancer"_s};

TEST_F(SettlementTabModelTest, TheOverrideSheetSavesOnlyAnAmountAndABlankValueWithoutAnOverride)
{
    MatterWorkspace &model = matter({});
    SettlementTabViewModel &settlement = tab(model);
    // With an existing override the sheet starts from its value and reason, not from the computed
    // figure.
    const SettlementOverrideSheetModel seeded(settlement, councilRates(kExisting));
    EXPECT_EQ(seeded.overrideValue(), u"900.00"_s);
    EXPECT_EQ(seeded.overrideReason(), u"agreed"_s);

    // A blank value can be saved only where there is an override to take away. The hint is for
    // text that is no amount, so a blank field shows none even when it cannot be saved. The whole
    // text must read as an amount: "12abc" is refused and not taken as 12.
    const struct
    {
        bool existing;
        const char *value;
        bool canSave;
        bool hinted;
    } rows[] = {
        {false, "", false, false},       {false, " \t", false, false},   {true, "", true, false},
        {false, "3000.00", true, false}, {false, "$3,000", true, false}, {false, "-12.5", true, false},
        {false, "abc", false, true},     {true, "12abc", false, true},   {false, "$", false, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.value);
        SettlementOverrideSheetModel sheet(settlement,
                                           councilRates(row.existing ? std::optional(kExisting) : std::nullopt));
        sheet.setOverrideValue(QLatin1String(row.value));
        EXPECT_EQ(sheet.canSave(), row.canSave);
        EXPECT_EQ(sheet.valueHint(),
                  row.hinted ? std::optional(SettlementOverrideSheetModel::kAmountHint) : std::nullopt);
        // save() makes the same check itself and does not rely on a disabled button, so a refused
        // value leaves the form as it was.
        if (!row.canSave) {
            const FieldValues before = model.matter().formData();
            EXPECT_FALSE(sheet.save());
            EXPECT_EQ(model.matter().formData(), before);
        }
    }
}

// The sheet trims what it hands to the tab, and treats a blank value on an existing override as a
// request to clear it. Both paths are checked in the form fields.
TEST_F(SettlementTabModelTest, TheOverrideSheetHandsOverTheTrimmedValueAndABlankValueClears)
{
    MatterWorkspace &model = matter({});
    SettlementTabViewModel &settlement = tab(model);
    const auto stored = [&model](const char *suffix) {
        return model.matter().formData().value(u"settlement.override.council_rates"_s + QLatin1String(suffix));
    };

    SettlementOverrideSheetModel fresh(settlement, councilRates(std::nullopt));
    fresh.setOverrideValue(u" 880.00\t"_s);
    fresh.setOverrideReason(u"  "_s);
    EXPECT_TRUE(fresh.save());
    EXPECT_EQ(stored(".value"), u"880.00"_s);
    EXPECT_EQ(stored(".reason"), QString());
    // This matter has no settlement date and the tab no snapshot, so the record holds just the
    // figure the sheet was opened with.
    EXPECT_EQ(stored(".snapshot"), u"{\"computed\":\"1234.56\"}"_s);

    // The form really holds an override at this point, stored by the first sheet, so the empty
    // fields below are the work of this save.
    SettlementOverrideSheetModel existing(settlement, councilRates(kExisting));
    existing.setOverrideValue(QString());
    EXPECT_TRUE(existing.save());
    for (const QString &suffix : SettlementTabViewModel::overrideSuffixes())
        EXPECT_EQ(model.matter().formData().value(u"settlement.override.council_rates"_s + suffix), QString())
            << suffix.toStdString();
}

// The matter turns read-only after the sheet was opened with a valid value. Both save and clear
// must then report failure, so that the sheet stays open and gives the reason.
TEST_F(SettlementTabModelTest, TheOverrideSheetStaysOpenAndSaysWhyOnAMatterThatTurnedReadOnly)
{
    MatterWorkspace &model = matter({});
    SettlementTabViewModel &settlement = tab(model);
    SettlementOverrideSheetModel sheet(settlement, councilRates(kExisting));
    sheet.setOverrideValue(u"880.00"_s);
    model.lifecycle().setReadOnly(true);
    const FieldValues before = model.matter().formData();
    QSignalSpy refusals(&sheet, &SettlementOverrideSheetModel::refusalChanged);
    EXPECT_FALSE(sheet.save());
    EXPECT_FALSE(sheet.clear());
    EXPECT_EQ(model.matter().formData(), before);
    EXPECT_EQ(sheet.refusal(), SettlementOverrideSheetModel::kReadOnlyRefusal);
    // Two refusals but one signal: the second attempt has the same reason, so nothing changes for
    // the view.
    EXPECT_EQ(refusals.count(), 1);

    // Once the matter can be written again, the same sheet saves the value typed earlier and the
    // refusal disappears.
    model.lifecycle().setReadOnly(false);
    EXPECT_TRUE(sheet.save());
    EXPECT_FALSE(sheet.refusal().has_value());
    EXPECT_EQ(model.matter().formData().value(u"settlement.override.council_rates.value"_s), u"880.00"_s);
}

} // namespace
