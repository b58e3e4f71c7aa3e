/*
 * Checks the bill model of a matter workspace: its seeding from the firm's wording, its restoring
 * from a stored bill, its reaction to changed wording, and its totals with GST. Tests write
 * wording, open a matter with billFor and compare the model with the matter's metadata, whose
 * invoiceDevoz stays empty until a bill with loaded wording is changed. Where wording changes
 * later, it is written first and then announced through hub.
 */
#include "InvoiceFixture.h"

#include <QSignalSpy>

namespace {

TEST_F(InvoiceTest, ANewBillIsSeededFromTheWordingAndIsNotTheMattersYet)
{
    writeWording(wording());
    InvoiceViewModel &bill = billFor(probateMatter());
    EXPECT_EQ(bill.errorMessage(), std::nullopt);
    // Asserted, not just expected: a failed count ends the test before the indexing below can
    // reach past the end of the list.
    ASSERT_EQ(bill.lumpSumFeeLines().size(), 1);
    EXPECT_EQ(bill.lumpSumFeeLines()[0].description, QStringLiteral("Probate fee"));
    EXPECT_TRUE(bill.lumpSumFeeLines()[0].amount.isZero());
    EXPECT_TRUE(bill.lumpSumFeeLines()[0].gstApplicable);
    ASSERT_EQ(bill.itemisedFeeLines().size(), 2);
    EXPECT_EQ(bill.itemisedFeeLines()[1].description, QStringLiteral("Grant"));
    ASSERT_EQ(bill.disbursements().size(), 2);
    EXPECT_FALSE(bill.disbursements()[0].gstApplicable);
    EXPECT_TRUE(bill.disbursements()[1].gstApplicable);
    EXPECT_EQ(bill.selectedAccountId(), QStringLiteral("trust"));
    // A seeded number is the matter's number with -1 added: matter 2024-00013, further down, gets
    // 2024-00013-1.
    EXPECT_EQ(bill.invoiceNumber(), QStringLiteral("2024-00012-1"));
    MatterWorkspace &workspace = lastWorkspace();
    EXPECT_FALSE(workspace.matter().metadata()->invoiceDevoz.has_value());
    EXPECT_FALSE(workspace.saveState().hasUnsavedChanges());

    // Loading again only attaches; assigning the same bill type is a change of the matter's.
    await(bill.loadLibrary());
    bill.setBillType(BillType::lumpSumNarrative);
    EXPECT_EQ(workspace.matter().metadata()->invoiceDevoz, bill.snapshot());
    EXPECT_TRUE(workspace.saveState().hasUnsavedChanges());
}

TEST_F(InvoiceTest, AStoredBillIsRestoredAsItWas)
{
    writeWording(wording());
    MatterMetadata metadata = probateMatter();
    InvoiceDevoz stored;
    stored.billType = BillType::itemised;
    stored.itemisedFeeLines = {line("Advice", "120.00")};
    // Ends in -7, so that a number seeded afresh, which would end in -1, cannot pass for the
    // stored one.
    stored.invoiceNumber = QStringLiteral("2024-00012-7");
    stored.paymentReceived = money("50");
    stored.selectedAccountId = QStringLiteral("closed account");
    metadata.invoiceDevoz = stored;
    InvoiceViewModel &bill = billFor(metadata);
    EXPECT_EQ(bill.billType(), BillType::itemised);
    EXPECT_EQ(bill.invoiceNumber(), QStringLiteral("2024-00012-7"));
    // feeLines gives the lines of the current bill type, here the one itemised line. The lump sum
    // list stays empty, since a restored bill takes no lines from the wording.
    ASSERT_EQ(bill.feeLines().size(), 1);
    EXPECT_EQ(bill.feeLines()[0].description, QStringLiteral("Advice"));
    EXPECT_TRUE(bill.lumpSumFeeLines().isEmpty());
    EXPECT_EQ(bill.paymentReceived(), money("50"));
    // The firm no longer has the account: its default is selected.
    EXPECT_EQ(bill.selectedAccountId(), QStringLiteral("trust"));

    // The wording changes elsewhere: a restored bill is left alone.
    writeWording(wording(QStringLiteral("New probate fee")));
    hub.postInvoiceScreedsChanged();
    settle();
    EXPECT_TRUE(bill.library().has_value());
    EXPECT_TRUE(bill.lumpSumFeeLines().isEmpty());
    EXPECT_EQ(bill.feeLines()[0].description, QStringLiteral("Advice"));
}

TEST_F(InvoiceTest, ABillStillAsSeededFollowsNewWording)
{
    writeWording(wording());
    InvoiceViewModel &bill = billFor(probateMatter());
    bill.setSelectedAccountId(QStringLiteral("office"));
    // Chosen by the user: the bill is no longer as seeded, and the wording change leaves it.
    writeWording(wording(QStringLiteral("New probate fee")));
    hub.postInvoiceScreedsChanged();
    settle();
    EXPECT_TRUE(bill.library().has_value());
    EXPECT_EQ(bill.lumpSumFeeLines()[0].description, QStringLiteral("Probate fee"));

    InvoiceViewModel &seeded = billFor(probateMatter(QStringLiteral("2024-00013")));
    // Attached before the change is announced, so no signal is missed.
    QSignalSpy reseeded(&seeded, &InvoiceViewModel::lumpSumFeeLinesChanged);
    writeWording(wording(QStringLiteral("Newest probate fee")));
    hub.postInvoiceScreedsChanged();
    // Waits for loading to end as well as for the signal, so that the number and account are read
    // from a finished reseeding.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reseeded.count() > 0 && !seeded.isLoading(); }, 30'000));
    EXPECT_EQ(seeded.lumpSumFeeLines()[0].description, QStringLiteral("Newest probate fee"));
    EXPECT_EQ(seeded.invoiceNumber(), QStringLiteral("2024-00013-1"));
    EXPECT_EQ(seeded.selectedAccountId(), QStringLiteral("trust"));
    EXPECT_FALSE(lastWorkspace().matter().metadata()->invoiceDevoz.has_value());
}

// GST is rounded to the cent on each line, halves away from zero, and then added up. Two fees of
// 0.06 give 0.006 each, so 0.01 + 0.01 = 0.02, where 10 per cent of their sum would round to 0.01.
// A line without GST adds nothing: 10.00 + 0 + 0.01 = 10.01. The refund's -0.005 becomes -0.01.
TEST_F(InvoiceTest, TotalsAndGstRoundEachLine)
{
    MatterWorkspace &workspace = loadedWorkspace(writeMatter(probateMatter()));
    InvoiceViewModel &bill = workspace.invoice();
    // No wording loaded: 10 per cent.
    const struct
    {
        QList<InvoiceLineItem> fees;
        QList<InvoiceLineItem> disbursements;
        const char *feeTotal;
        const char *disbursementsTotal;
        const char *gst;
    } cases[] = {
        {{line("a", "0.06"), line("b", "0.06")}, {}, "0.12", "0", "0.02"},
        {{line("a", "100")}, {line("filing", "30", false), line("search", "0.05")}, "100", "30.05", "10.01"},
        {{line("refund", "-0.05")}, {}, "-0.05", "0", "-0.01"},
    };
    for (const auto &c : cases) {
        // Both lists are replaced for each row, so no row inherits lines from the one before.
        bill.setFeeLines(c.fees);
        bill.setDisbursements(c.disbursements);
        EXPECT_EQ(bill.feeTotal(), money(c.feeTotal)) << c.gst;
        EXPECT_EQ(bill.disbursementsTotal(), money(c.disbursementsTotal)) << c.gst;
        EXPECT_EQ(bill.gstTotal(), money(c.gst)) << c.gst;
    }
    // Before the wording is loaded the bill is not the matter's.
    EXPECT_FALSE(workspace.matter().metadata()->invoiceDevoz.has_value());
}

} // namespace
