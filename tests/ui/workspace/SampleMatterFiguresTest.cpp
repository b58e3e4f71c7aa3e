// The sample practice's matters as their screens read them: the purchase's Settlement tab and
// Overview find its price, settlement date and computed rates adjustments, the will's form finds
// the client's mobile, and the estate's distribution finds its values and shares.

#include "WorkspaceViewFixture.h"

#include "estate/EstateDistributionEngine.h"
#include "foundation/files/BuildTree.h"
#include "ui/workspace/model/MatterEstateModel.h"
#include "ui/workspace/model/SettlementTabViewModel.h"
#include "vellox/SamplePracticeToolPath.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Runs the sample practice tool to write a fresh practice for each test, then opens matters from
// it by number and checks the figures the screens derive from them. SetUp points the app at the
// example templates and the generated matters, with the clock and the tool sharing one date. The
// tests go through sampleMatter for a loaded workspace and formHasField to confirm that a key is
// in the matter's template as well as in its data.
class SampleMatterFiguresTest : public WorkspaceViewTest
{
protected:
    void SetUp() override
    {
        WorkspaceViewTest::SetUp();
        app->configuration().assignTemplatesRootPath(BuildTree::sourcePath(u"examples/templates"));
        // 02:00 UTC is already 1 May in every zone from UTC-2 eastward, so the app's day agrees
        // with the tool's --today; the settlement expected on 10 May is then nine days ahead.
        clock.setWallClock(QDateTime(QDate(2026, 5, 1), QTime(2, 0), QTimeZone::utc()));
        QProcess tool;
        tool.start(BuildTree::buildPath(QStringLiteral(VELLOX_SAMPLE_PRACTICE_TOOL)),
                   {BuildTree::sourcePath(u"examples"), path(QStringLiteral("Practice")), QStringLiteral("--today"),
                    QStringLiteral("2026-05-01")});
        // False if the tool never started or ran past 60 seconds. A fatal failure in SetUp makes
        // GoogleTest skip the test body, so no test reads a half-written practice.
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        app->configuration().assignMattersRootPath(path(QStringLiteral("Practice/matters")));
    }

    MatterWorkspace &sampleMatter(const char *number)
    {
        const QDir root(path(QStringLiteral("Practice/matters")));
        // The " - " after the number stops a longer number with the same start from matching:
        // "2025-00001" finds "2025-00001 - ..." only.
        const QStringList found =
            root.entryList({QLatin1String(number) + QStringLiteral(" - *")}, QDir::Dirs | QDir::NoDotAndDotDot);
        // ASSERT needs a void function, so this only records the failure; value(0) below then
        // yields an empty name instead of indexing out of range.
        EXPECT_EQ(found.size(), 1);
        return loadedWorkspace(root.filePath(found.value(0)));
    }

    static bool formHasField(const MatterWorkspace &workspace, const QString &key)
    {
        // With no template there are no fields to search, so the caller sees the same failure as
        // for an absent key.
        if (!workspace.matter().matterTemplate())
            return false;
        for (const TemplateBlock &block : workspace.matter().matterTemplate()->blocks) {
            for (const TemplateField &field : block.fields) {
                if (field.key == key)
                    return true;
            }
        }
        return false;
    }
};

TEST_F(SampleMatterFiguresTest, ThePurchaseSettlementTabFindsItsPriceDateAndRatesAdjustments)
{
    MatterWorkspace &workspace = sampleMatter("2025-00001");
    SettlementTabViewModel tab({workspace.matter(), workspace.estate(), workspace.generation(), clock, {}});
    tab.appeared();
    settle();

    // Fatal, because the lines below dereference the snapshot.
    ASSERT_TRUE(tab.snapshot().has_value()) << "no price or settlement date under the keys the tab reads";
    EXPECT_EQ(tab.snapshot()->salePrice, Decimal::parse(u"1385000").value());
    EXPECT_EQ(tab.snapshot()->settlementDate, PlainDate::fromIsoText(u"2026-05-10"));
    const FieldValues &values = workspace.matter().formData();
    EXPECT_EQ(values.value(QStringLiteral("transaction.purchase_price")), QStringLiteral("1385000.00"));
    // The "Council Rates Adjustment" and "Water Rates Adjustment" figures are the tab's own, not blanked by it.
    for (const char *key : {"rates.municipal_purchaser_allowance", "rates.water_purchaser_allowance"}) {
        const QString figure = values.value(QLatin1String(key));
        EXPECT_FALSE(figure.isEmpty()) << key;
        // Text that does not parse falls back to the default Decimal, so it fails just as a zero
        // adjustment does.
        EXPECT_NE(Decimal::parse(figure).value_or(Decimal()), Decimal()) << key << " = " << figure.toStdString();
        EXPECT_TRUE(formHasField(workspace, QLatin1String(key))) << key;
    }
    EXPECT_FALSE(values.value(QStringLiteral("settlement.balance")).isEmpty());
    for (const char *key : {"transaction.purchase_price", "transaction.settlement_date", "transaction.exchange_date",
                            "transaction.deposit_amount"})
        EXPECT_TRUE(formHasField(workspace, QLatin1String(key))) << key;
}

TEST_F(SampleMatterFiguresTest, TheWillsFormAndTheEstateFindTheirSampleValues)
{
    MatterWorkspace &will = sampleMatter("2025-00003");
    EXPECT_TRUE(formHasField(will, QStringLiteral("client.mobile")));
    EXPECT_EQ(will.matter().formData().value(QStringLiteral("client.mobile")), QStringLiteral("0455 010 332"));

    MatterWorkspace &estate = sampleMatter("2025-00002");
    // Computed straight from the estate's institutions and the form data, with no tab opened
    // first.
    const EstateDistributionEngine::Snapshot distribution =
        EstateDistributionEngine::snapshot(estate.estate().institutions(), estate.matter().formData());
    const QHash<QString, QString> figures = distribution.contextValues();
    EXPECT_FALSE(figures.value(QStringLiteral("estate.residue")).isEmpty());
    for (const char *key : {"beneficiary1.entitlement", "beneficiary2.entitlement", "beneficiary3.entitlement"})
        EXPECT_NE(Decimal::parse(figures.value(QLatin1String(key))).value_or(Decimal()), Decimal()) << key;
}

} // namespace
