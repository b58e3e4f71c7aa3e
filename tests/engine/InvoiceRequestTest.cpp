/*
 * Follows an invoice request from its JSON form through the engine bridge to the answer. The first
 * test fixes the exact keys and number texts, the second looks at the files passed to the process
 * while it runs, and the third covers failed runs and requests refused before a process starts.
 * All of them build on one sample request, varied only by its output path and, in one case, an
 * amount. Runs go through a fake runner, so no Python is needed and no workbook is written.
 */
#include "EngineTestSupport.h"

#include "LogCapture.h"
#include "engine/InvoiceRequest.h"

#include <QFile>
#include <QJsonDocument>

#include <gmock/gmock.h>

using ::testing::IsEmpty;

namespace {

// Each call makes a new identifier, so two lines with the same text and amount are not equal. The
// amount is parsed from text to keep its exact digits, and it must be a valid decimal because the
// result is dereferenced unchecked.
InvoiceLineItem line(const char *description, const char16_t *amount, bool gst)
{
    return {QUuid::createUuid(), QString::fromUtf8(description), *Decimal::parse(amount), gst};
}

// The amounts are picked to show rounding or padding in the JSON: a large one with cents, one sent
// as 0.10 and one with a single decimal. The firm header, the rights notice and the re line are
// left at their defaults.
InvoiceRequest sampleSpec(const QString &outputPath)
{
    InvoiceRequest params;
    params.billType = BillType::lumpSumNarrative;
    params.gstRate = 0.1;
    params.invoiceNumber = QStringLiteral("INV-7");
    params.matterNumber = QStringLiteral("2025-00012");
    params.dueDays = 14;
    params.clientAddressee = {QStringLiteral("Ann Example")};
    params.paymentDetails = {{QStringLiteral("reference"), QStringLiteral("INV-7")}};
    params.feeLines = {line("Acting on the estate", u"19999999.99", true)};
    params.disbursements = {line("Search", u"0.10", false)};
    params.paymentReceived = *Decimal::parse(u"250.5");
    params.outputPath = outputPath;
    return params;
}

class InvoiceRequestTest : public EngineTest
{ };

} // namespace

TEST_F(InvoiceRequestTest, RequestCarriesEveryKeyWithExactAmounts)
{
    const InvoiceRequest params = sampleSpec(QStringLiteral("/m/Tax Invoice INV-7.xlsx"));
    const QByteArray data = params.toJsonData().value();
    EXPECT_FALSE(data.contains('\n'));
    EXPECT_TRUE(data.contains(R"("amount":19999999.99)")) << data.toStdString();
    // The trailing zero goes, so 0.10 is written as 0.1. The text also shows that a line's keys
    // come out in alphabetical order without blanks, and that its identifier is not sent.
    EXPECT_TRUE(data.contains(R"("amount":0.1,"description":"Search","gst":false)")) << data.toStdString();
    EXPECT_TRUE(data.contains(R"("payment_received":250.5)"));
    const QJsonObject object = QJsonDocument::fromJson(data).object();
    // keys() returns the names sorted, so the expected list must be alphabetical too. Comparing
    // the whole list catches a key added as well as one lost, and shows that members the sample
    // never sets are still sent.
    EXPECT_EQ(object.keys(),
              (QStringList{
                  QStringLiteral("bill_type"), QStringLiteral("client_addressee"),
                  QStringLiteral("client_rights_notice"), QStringLiteral("disbursements"), QStringLiteral("due_days"),
                  QStringLiteral("fee_lines"), QStringLiteral("firm_header_block"), QStringLiteral("gst_rate"),
                  QStringLiteral("invoice_number"), QStringLiteral("matter_number"), QStringLiteral("output_path"),
                  QStringLiteral("payment_details"), QStringLiteral("payment_received"), QStringLiteral("re_line")}));
    EXPECT_EQ(object.value(QStringLiteral("bill_type")).toString(), QStringLiteral("lump_sum_narrative"));

    // A line read back keeps its values under a new identifier; the member name is not its key.
    const auto reread = InvoiceLineItem::fromJson(params.feeLines[0].toJson().value());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->amount, params.feeLines[0].amount);
    EXPECT_NE(*reread, params.feeLines[0]);
    EXPECT_FALSE(InvoiceLineItem::fromJson(
        QJsonDocument::fromJson(R"({"description": "x", "amount": 1, "gstApplicable": true})").object()));
}

TEST_F(InvoiceRequestTest, BridgeWritesTheRequestAndReadsTheAnswer)
{
    const QString output = path(QStringLiteral("Matters/M/Working Documents/Invoices/Tax Invoice INV-7.xlsx"));
    QByteArray handedOver;
    // The request has to be checked and read inside the handler, because the exchange files are
    // gone once the run is over. Argument 2 is the command, 4 the request file and 6 the result
    // file.
    FakeProcessRunner runner([&](const ProcessSpec &request) {
        EXPECT_EQ(request.arguments.mid(2, 2),
                  (QStringList{QStringLiteral("generate-invoice"), QStringLiteral("--context")}));
        QFile file(request.arguments.value(4));
        if (file.open(QIODevice::ReadOnly))
            handedOver = file.readAll();
        EXPECT_TRUE(QFileInfo(request.arguments.value(4)).fileName().startsWith(QStringLiteral("invoice_")));
        EXPECT_EQ(request.arguments.value(5), QStringLiteral("--output"));
        EXPECT_TRUE(QFileInfo(request.arguments.value(6)).fileName().startsWith(QStringLiteral("result_")));
        // Writes the answer to the file named after "--output", which is argument 6 and not the
        // workbook's own path.
        return engineAnswering(0, R"({"success": true})")(request);
    });
    auto engine = makeEngine(runner);
    LogCapture log;

    const auto result = await(engine->generateInvoice(sampleSpec(output)));

    ASSERT_TRUE(result);
    EXPECT_TRUE(result->success);
    // A second sample has other line identifiers, yet its JSON matches byte for byte because the
    // identifiers are not part of it.
    EXPECT_EQ(handedOver, sampleSpec(output).toJsonData().value());
    EXPECT_TRUE(QFileInfo(QFileInfo(output).absolutePath()).isDir()); // the Invoices folder is made first
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Invoice generated: ?")), 1);
    EXPECT_THAT(leftoverExchangeFiles(), IsEmpty());
}

TEST_F(InvoiceRequestTest, FailuresOfTheInvoiceRun)
{
    struct Case
    {
        const char *name;
        int status;
        QByteArray answer;
        bool answered; // the engine's answer comes back, else an error
        QString text;  // its error, or the error's description
    };
    // The exit code alone does not decide the outcome. With status 2, an answer that carries an
    // error text is handed back as the result, while one without falls back to an error built from
    // the exit code and stderr. With status 0, a failed answer comes back even without a text, but
    // one lacking success cannot be decoded and gives an error that names the key.
    const std::vector<Case> cases{
        {"refused request", 2, R"({"success": false, "error": "Invoice output folder does not exist"})", true,
         QStringLiteral("Invoice output folder does not exist")},
        {"failed run, answer without error", 2, R"({"success": false})", false,
         QStringLiteral("Python engine failed (exit code 2): bad")},
        {"clean exit, failed answer", 0, R"({"success": false})", true, QString()},
        {"answer without success", 0, R"({"path": "/x.xlsx"})", false, QStringLiteral("success")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets the same stderr text, but only the failed run whose answer has no error
        // is expected to show it.
        FakeProcessRunner runner(engineAnswering(c.status, c.answer, "bad"));
        auto engine = makeEngine(runner);
        const auto result =
            await(engine->generateInvoice(sampleSpec(path(QStringLiteral("Matters/M/Tax Invoice.xlsx")))));
        if (c.answered) {
            ASSERT_TRUE(result);
            EXPECT_FALSE(result->success);
            EXPECT_EQ(result->error.value_or(QString()), c.text);
        } else {
            ASSERT_FALSE(result);
            EXPECT_TRUE(result.error().description().contains(c.text)) << result.error().description().toStdString();
        }
        // The exchange files must be removed on the failing paths as well.
        EXPECT_THAT(leftoverExchangeFiles(), IsEmpty());
    }

    FakeProcessRunner runner;
    // Finalised lies beside the matters root, not under it. The temporary engine lives until the
    // end of this full statement, so it is still there while await waits.
    const auto outside =
        await(makeEngine(runner)->generateInvoice(sampleSpec(path(QStringLiteral("Finalised/M/Tax Invoice.xlsx")))));
    ASSERT_FALSE(outside);
    EXPECT_EQ(outside.error().description(), QStringLiteral("Path is outside the allowed directory"));
    EXPECT_EQ(runner.runCount(), 0);
    // The refusal comes before the output folder is made, so a rejected path leaves nothing on
    // disk.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Finalised"))));

    // An amount no JSON number can hold is refused before the engine runs, never sent as null.
    InvoiceRequest huge = sampleSpec(path(QStringLiteral("Matters/M/Tax Invoice.xlsx")));
    // The exponent of 400 is beyond a double, which ends near 1.8 times 10 to the power 308.
    huge.disbursements[0].amount = Decimal::fromParts(1, 400).value();
    const auto unsendable = await(makeEngine(runner)->generateInvoice(huge));
    ASSERT_FALSE(unsendable);
    EXPECT_TRUE(unsendable.error().description().contains(QStringLiteral("out of range for a JSON number")))
        << unsendable.error().description().toStdString();
    // The runner is shared with the refused path above, so 0 here covers both requests.
    EXPECT_EQ(runner.runCount(), 0);
}
