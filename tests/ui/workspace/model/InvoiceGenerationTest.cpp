/*
 * Checks how a bill becomes a numbered invoice: choosing the number and file name, asking before a
 * zero total or an overwrite, building the engine's request and entering the result in the
 * matter's register. The fixture writes the wording and creates the engine, generate() drives a
 * run to its end, and sentRequest() reads back what the script received. Further tests change the
 * matter or the wording while a run is under way, or make the save or the engine fail.
 */
#include "InvoiceFixture.h"

#include "engine/DocumentEngine.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <limits>

namespace {

// The bridge runs the stand-in engine script: it records the request it was handed and answers
// as told, without writing a workbook.
class InvoiceGenerationTest : public InvoiceTest
{
protected:
    // The engine is made last because it takes its process runner and configuration from the
    // application that the base set-up provides.
    void SetUp() override
    {
        InvoiceTest::SetUp();
        writeWording(wording());
        engine = standInEngine();
    }

    void TearDown() override
    {
        // Released first, while the application it was built on still exists.
        engine.reset();
        InvoiceTest::TearDown();
    }

    // The request of the engine's last run.
    QJsonObject sentRequest() const
    {
        // The request lies under inputs, --context, content. A missing file or level yields an
        // empty object, so a run that never reached the script shows up as a failed comparison,
        // not a crash.
        const QJsonObject record =
            QJsonDocument::fromJson(readFile(QStringLiteral("Resources/Python/document_engine/record.json"))).object();
        return record.value(QStringLiteral("inputs"))
            .toObject()
            .value(QStringLiteral("--context"))
            .toObject()
            .value(QStringLiteral("content"))
            .toObject();
    }

    // An empty return stands for a refusal, a question to the user or a failure alike; tests tell
    // them apart by the bill's error and pending properties. `replace` and `confirmZero` are the
    // user's answers to the two questions.
    std::optional<QString> generate(InvoiceViewModel &bill, bool replace = false, bool confirmZero = false)
    {
        const QFuture<std::optional<QString>> generated = bill.generateInvoice(*engine, replace, confirmZero);
        EXPECT_TRUE(QTest::qWaitFor([&] { return generated.isFinished(); }, 20000));
        // Asking a future without a result for one is not allowed, so that case is turned into an
        // empty return.
        return generated.resultCount() > 0 ? generated.result() : std::nullopt;
    }

    // The folder is unwrapped unchecked, so the matter must already have one on disk.
    QString invoices(const MatterWorkspace &workspace) const
    {
        return *InvoiceViewModel::invoicesFolder(workspace.matter().matterFolder());
    }

    std::unique_ptr<DocumentEngine> engine;
};

// The next number is one above the highest found in the register and among the workbooks. In the
// first case the register reaches 2 and the files reach 5, which gives 6.
TEST(InvoiceNumberTest, TheNextNumberFollowsTheRegisterAndTheWorkbooks)
{
    QTemporaryDir folder;
    // Just the first two names count. Taking in the .docx would lead to 10 and the other matter's
    // workbook to 9, while the name without a suffix has no number to read.
    for (const char *name :
         {"Tax Invoice 2024-00012-1.xlsx", "Tax Invoice 2024-00012-5.xlsx", "Tax Invoice 2024-00012-.xlsx",
          "Tax Invoice 2024-00012-9.docx", "Tax Invoice 2024-00013-8.xlsx"}) {
        QFile file(QDir(folder.path()).filePath(QString::fromLatin1(name)));
        // Opening for writing creates an empty file, which is enough because the names alone are
        // read.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString max = QString::number(std::numeric_limits<qulonglong>::max());
    // In the third case no entry is usable: an empty suffix, a letter, another matter and a
    // negative number, so counting starts at 1. A missing folder is treated like an empty one. A
    // null `next` marks the largest number, which is expected back unchanged.
    const struct
    {
        std::optional<QString> folder;
        QStringList register_;
        const char *next;
    } cases[] = {
        {folder.path(), {QStringLiteral("2024-00012-1"), QStringLiteral("2024-00012-2")}, "2024-00012-6"},
        {std::nullopt, {QStringLiteral("2024-00012-2")}, "2024-00012-3"},
        {std::nullopt,
         {QStringLiteral("2024-00012-"), QStringLiteral("2024-00012-A"), QStringLiteral("2024-00013-4"),
          QStringLiteral("2024-00012--3")},
         "2024-00012-1"},
        {folder.path() + QStringLiteral("/missing"), {}, "2024-00012-1"},
        {std::nullopt, {QStringLiteral("2024-00012-") + max}, nullptr},
    };
    for (const auto &c : cases) {
        const QString expected =
            c.next ? QString::fromLatin1(c.next) : QStringLiteral("2024-00012-") + max; // no successor, no wrap
        EXPECT_EQ(InvoiceViewModel::nextInvoiceNumber(QStringLiteral("2024-00012"), c.folder, c.register_), expected);
    }

    // Outer spaces are trimmed for the file name. Numbers made up of just separators or dots give
    // no name, and neither does one with a control character, even though a 7 would remain without
    // it.
    const struct
    {
        QString number;
        std::optional<QString> name;
    } names[] = {
        {QStringLiteral(" 2024-00012-3 "), QStringLiteral("Tax Invoice 2024-00012-3.xlsx")},
        {QStringLiteral("/:"), std::nullopt},
        {QStringLiteral("..."), std::nullopt},
        {QStringLiteral("7\u0001"), std::nullopt},
    };
    for (const auto &n : names)
        EXPECT_EQ(InvoiceViewModel::invoiceFileName(n.number), n.name) << n.number.toStdString();
}

// Takes one bill through its stages in order: no usable number, a zero total, an existing
// workbook, then a successful run. Later steps build on the state left by earlier ones.
TEST_F(InvoiceGenerationTest, ABillIsCheckedGeneratedAndRecorded)
{
    InvoiceViewModel &bill = billFor(probateMatter());
    MatterWorkspace &workspace = lastWorkspace();
    const QString workbook = QDir(invoices(workspace)).filePath(QStringLiteral("Tax Invoice 2024-00012-3.xlsx"));

    // Not empty, but no file name can be made from it, so the bill treats it as a missing number.
    bill.setInvoiceNumber(QStringLiteral("/:"));
    EXPECT_EQ(generate(bill), std::nullopt);
    EXPECT_EQ(bill.errorMessage(), QStringLiteral("Enter an invoice number before generating."));

    // Lines of 10.00 and -10.00 total nothing: the bill asks first.
    bill.setInvoiceNumber(QStringLiteral(" 2024-00012-3 "));
    bill.setLumpSumFeeLines({line("Probate fee", "10.00"), line("Discount", "-10.00")});
    // Zero amounts keep the total at nothing. The blank line and the described one are told apart
    // later, in the request.
    bill.setDisbursements({line("", "0"), line("Filing fee", "0", false)});
    EXPECT_EQ(generate(bill), std::nullopt);
    EXPECT_TRUE(bill.pendingZeroTotalConfirmation());
    // A question is not an error, and the message from the first attempt must be gone.
    EXPECT_EQ(bill.errorMessage(), std::nullopt);

    // A workbook of that name exists: the bill asks again, and nothing is generated.
    QDir().mkpath(invoices(workspace));
    // Opened and closed just to put a file of that name in the way.
    QFile existing(workbook);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    // The third decimals are there to test rounding to cents, with halves going up: 10.005 becomes
    // 10.01, 1.234 becomes 1.23 and the payment of 2.345 becomes 2.35.
    bill.setLumpSumFeeLines({line("Probate fee", "10.005")});
    bill.setDisbursements({line("", "0"), line("Filing fee", "0", false), line("Searches", "1.234")});
    bill.setPaymentReceived(money("2.345"));
    EXPECT_EQ(generate(bill), std::nullopt);
    // The total is no longer zero, so the earlier question is withdrawn before the new one is put.
    EXPECT_FALSE(bill.pendingZeroTotalConfirmation());
    EXPECT_EQ(bill.pendingOverwriteFilename(), QStringLiteral("Tax Invoice 2024-00012-3.xlsx"));
    // The script leaves a record when it runs, so its absence proves that none of the three
    // attempts reached the engine.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Resources/Python/document_engine/record.json"))));

    engineWrites(workbook);
    EXPECT_EQ(generate(bill, true, true), workbook);
    EXPECT_EQ(bill.pendingOverwriteFilename(), std::nullopt);
    EXPECT_EQ(bill.lastGeneratedFile(), workbook);
    EXPECT_FALSE(bill.isGenerating());

    const QJsonObject request = sentRequest();
    // QJsonObject keeps its keys sorted, which makes the joined list stable. An added or dropped
    // field fails here.
    EXPECT_EQ(request.keys().join(QLatin1Char(' ')),
              QStringLiteral("bill_type client_addressee client_rights_notice disbursements due_days fee_lines "
                             "firm_header_block gst_rate invoice_number matter_number output_path payment_details "
                             "payment_received re_line"));
    // The number is sent as typed, spaces included; trimming applies to the file name.
    EXPECT_EQ(request.value(QStringLiteral("invoice_number")), QStringLiteral(" 2024-00012-3 "));
    EXPECT_EQ(request.value(QStringLiteral("matter_number")), QStringLiteral("2024-00012"));
    EXPECT_EQ(request.value(QStringLiteral("re_line")), QStringLiteral("1 Main St"));
    EXPECT_EQ(request.value(QStringLiteral("client_addressee")), QJsonArray{QStringLiteral("Ann Lee")});
    EXPECT_EQ(request.value(QStringLiteral("due_days")), 14);
    EXPECT_EQ(request.value(QStringLiteral("output_path")), workbook);
    // Firm Trust is the account marked as default in the wording, although it is listed second.
    EXPECT_EQ(request.value(QStringLiteral("payment_details")).toObject(),
              (QJsonObject{{QStringLiteral("reference"), QStringLiteral(" 2024-00012-3 ")},
                           {QStringLiteral("account_name"), QStringLiteral("Firm Trust")},
                           {QStringLiteral("bsb"), QStringLiteral("062-000")},
                           {QStringLiteral("account"), QStringLiteral("1234 5678")},
                           {QStringLiteral("post"), QStringLiteral("Post a cheque")}}));
    const QJsonArray fees = request.value(QStringLiteral("fee_lines")).toArray();
    ASSERT_EQ(fees.size(), 1);
    EXPECT_EQ(fees[0].toObject().value(QStringLiteral("amount")).toDouble(), 10.01);
    const QJsonArray disbursements = request.value(QStringLiteral("disbursements")).toArray();
    ASSERT_EQ(disbursements.size(), 2); // the blank line of nothing is left out
    // The filing fee is also zero but stays in, because it has a description.
    EXPECT_EQ(disbursements[0].toObject().value(QStringLiteral("description")), QStringLiteral("Filing fee"));
    EXPECT_EQ(disbursements[1].toObject().value(QStringLiteral("amount")).toDouble(), 1.23);
    EXPECT_EQ(request.value(QStringLiteral("payment_received")).toDouble(), 2.35);

    // The register holds the invoice, the bill moves on to the next number, and both are saved.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !workspace.saveState().isSaving() && !workspace.saveState().hasUnsavedChanges(); }, 30'000));
    // Read back from disk, so this checks what was saved and not just what the model holds.
    const MatterMetadata saved = onDisk(workspace.matter().matterFolder());
    ASSERT_EQ(saved.invoices.size(), 1);
    const InvoiceRecord &entry = saved.invoices[0];
    EXPECT_EQ(entry.number, QStringLiteral(" 2024-00012-3 "));
    EXPECT_EQ(entry.fileName, QStringLiteral("Tax Invoice 2024-00012-3.xlsx"));
    // Rounded lines are added up: 10.01 + 0 + 1.23 = 11.24.
    EXPECT_EQ(entry.totalExGst, money("11.24"));
    EXPECT_EQ(entry.gst, money("1.12")); // 1.001 and 0.123, each rounded
    // 11.24 plus 1.12 GST, less the rounded payment of 2.35, leaves 10.01. That it equals the fee
    // line is a coincidence of the numbers.
    EXPECT_EQ(entry.amountDue, money("10.01"));
    EXPECT_EQ(entry.accountName, QStringLiteral("Firm Trust"));
    EXPECT_EQ(entry.generatedAt, clock.now());
    EXPECT_EQ(bill.invoiceNumber(), QStringLiteral("2024-00012-4"));
    ASSERT_TRUE(saved.invoiceDevoz.has_value());
    EXPECT_EQ(saved.invoiceDevoz->invoiceNumber, QStringLiteral("2024-00012-4"));
    // The bill's own line keeps its third decimal; rounding applies to the request and the
    // register.
    EXPECT_EQ(saved.invoiceDevoz->narrativeFeeLines[0].amount, money("10.005"));
}

TEST_F(InvoiceGenerationTest, WhatHappensWhileTheEngineRunsIsTakenIntoAccount)
{
    InvoiceViewModel &bill = billFor(probateMatter());
    MatterWorkspace &workspace = lastWorkspace();
    bill.setLumpSumFeeLines({line("Probate fee", "100")});
    const QString workbook = QDir(invoices(workspace)).filePath(QStringLiteral("Tax Invoice 2024-00012-1.xlsx"));
    engineWrites(workbook);

    // The matter becomes read-only while the engine runs: the register is left alone.
    QFuture<std::optional<QString>> running = bill.generateInvoice(*engine, false, false);
    EXPECT_TRUE(bill.isGenerating());
    // While one run is active a second request ends at once instead of starting another engine.
    const QFuture<std::optional<QString>> second = bill.generateInvoice(*engine, false, false);
    EXPECT_TRUE(second.isFinished());
    // Set after the start, so the run passes its opening check and meets the change when it comes
    // to record the invoice.
    workspace.lifecycle().setReadOnly(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.isFinished(); }, 20000));
    EXPECT_EQ(running.result(), std::nullopt);
    EXPECT_EQ(bill.errorMessage(),
              QStringLiteral("The bill was generated, but this matter became read-only while it "
                             "ran \u2014 its register entry was not saved."));
    // With no register entry made, the number is not used up and the bill stays on it.
    EXPECT_EQ(bill.invoiceNumber(), QStringLiteral("2024-00012-1"));
    EXPECT_TRUE(workspace.matter().metadata()->invoices.isEmpty());
    // The matter is still read-only, so this attempt is refused at the start, with a different
    // message from the one for a run already under way.
    EXPECT_EQ(generate(bill), std::nullopt);
    EXPECT_EQ(bill.errorMessage(), QStringLiteral("Another computer is editing this matter."));

    // The register's save fails: the workbook is still the answer, with a warning.
    workspace.lifecycle().setReadOnly(false);
    // Makes the save fail while the run itself succeeds.
    writer.fail = true;
    EXPECT_EQ(generate(bill), workbook);
    EXPECT_EQ(bill.warningMessage(),
              QStringLiteral("\u201cTax Invoice 2024-00012-1.xlsx\u201d was generated, but "
                             "saving its register entry failed \u2014 press Ctrl+S to retry "
                             "the save."));
    // One entry, from this run: it stays in memory, marked unsaved, so that a later save can still
    // store it.
    EXPECT_EQ(workspace.matter().metadata()->invoices.size(), 1);
    EXPECT_TRUE(workspace.saveState().hasUnsavedChanges());

    // The engine's own failure is shown as it said it.
    engineAnswers(QJsonObject{{QStringLiteral("success"), false}, {QStringLiteral("error"), QStringLiteral("Bad")}});
    EXPECT_EQ(generate(bill), std::nullopt);
    EXPECT_EQ(bill.errorMessage(), QStringLiteral("Bad"));
}

TEST_F(InvoiceGenerationTest, AWordingChangeDuringARunLeavesTheBill)
{
    InvoiceViewModel &bill = billFor(probateMatter());
    engineWrites(QDir(invoices(lastWorkspace())).filePath(QStringLiteral("Tax Invoice 2024-00012-1.xlsx")));
    // The test sets no amounts, so the zero total is confirmed in advance; otherwise the run could
    // stop at that question.
    const QFuture<std::optional<QString>> running = bill.generateInvoice(*engine, false, true);
    ASSERT_TRUE(bill.isGenerating());
    writeWording(wording(QStringLiteral("New probate fee")));
    // Writing the file is not enough; this notice tells the open bill that the wording has
    // changed, and settle() gives it time to react during the run.
    hub.postInvoiceScreedsChanged();
    settle();
    EXPECT_TRUE(bill.library().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.isFinished(); }, 20000));
    // The fee line keeps its old text and does not become "New probate fee", so the bill on screen
    // still matches the one being generated.
    EXPECT_EQ(bill.lumpSumFeeLines()[0].description, QStringLiteral("Probate fee"));
}

} // namespace
