// The real vellox executable on a copy of the sample practice: the purchase matter's Settlement
// tab takes a price and a settlement date, fills the council rating year, and the autosave writes
// them with the settlement figures computed from them into the matter's metadata file.

#include "PracticeFolders.h"
#include "RunningApplication.h"

#include "estate/DecimalText.h"
#include "estate/SettlementComputation.h"
#include "estate/SettlementInput.h"
#include "records/MatterMetadata.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(SettlementDriveTest, ThePurchaseMattersFiguresAreTypedFilledAndSaved)
{
    RunningApplication app;
    ASSERT_TRUE(app.start()) << app.error().toStdString();
    ControlSocketClient &control = app.control();
    ASSERT_TRUE(app.waitForStartUp());
    const QString root = app.path(QStringLiteral("practice/matters"));
    ASSERT_FALSE(PracticeFolders::matterFolder(root, QStringLiteral("2025-00001")).isEmpty());

    QProcess second;
    second.setProcessEnvironment(app.environment());
    second.start(RunningApplication::executable(),
                 {QStringLiteral("--test-server"), QStringLiteral("vellox://open?matter=2025-00001")});
    ASSERT_TRUE(second.waitForFinished(20000));
    ASSERT_TRUE(control.wait(QStringLiteral("matter.sidebar.settlement"), 20000)) << app.logText().toStdString();
    ASSERT_TRUE(control.invoke(QStringLiteral("matter.sidebar.settlement")));

    const QString price = QStringLiteral("matter.settlement.field.transaction.purchase_price");
    const QString date = QStringLiteral("matter.settlement.field.transaction.settlement_date");
    ASSERT_TRUE(control.wait(price, 10000)) << app.logText().toStdString();
    ASSERT_TRUE(control.type(price, QStringLiteral("1400000")));
    ASSERT_TRUE(control.invoke(date));
    ASSERT_TRUE(control.wait(date + QStringLiteral(".typed"), 10000));
    ASSERT_TRUE(control.type(date + QStringLiteral(".typed"), QStringLiteral("2027-01-15\n")));
    ASSERT_TRUE(control.invoke(QStringLiteral("matter.settlement.fill_rating_year")));

    // The autosave writes the typed values and the figures computed from them.
    std::optional<MatterMetadata> saved;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto loaded = MatterMetadata::load(PracticeFolders::matterFolder(root, QStringLiteral("2025-00001")));
            if (loaded && loaded->customData.value(QStringLiteral("rates.municipal_start_date")) == u"2026-07-01")
                saved = *loaded;
            return saved.has_value();
        },
        20000))
        << app.logText().toStdString();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->customData.value(QStringLiteral("transaction.purchase_price")), QStringLiteral("1400000"));
    EXPECT_EQ(saved->customData.value(QStringLiteral("transaction.settlement_date")), QStringLiteral("2027-01-15"));
    EXPECT_EQ(saved->customData.value(QStringLiteral("rates.municipal_end_date")), QStringLiteral("2027-06-30"));
    EXPECT_EQ(saved->customData.value(QStringLiteral("settlement.date")), QStringLiteral("2027-01-15"));
    // The balance written back is the one the saved values give.
    const auto input = SettlementInput::fromFormData(saved->customData);
    ASSERT_TRUE(input.has_value());
    EXPECT_EQ(saved->customData.value(QStringLiteral("settlement.balance")),
              formatDecimal(computeSettlement(*input).balance, 2, false));
    EXPECT_NE(saved->customData.value(QStringLiteral("settlement.balance")), QStringLiteral("1246500.00"));
    EXPECT_TRUE(app.quit());
}

} // namespace
