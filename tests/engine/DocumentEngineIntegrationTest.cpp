// The bridge with the real document engine (Debian's python3 and the engine package the build staged, bytecode
// included).
#include "EngineTestSupport.h"

#include "LogCapture.h"
#include "engine/InvoiceRequest.h"
#include "engine/RenderContext.h"
#include "foundation/process/SystemProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include "foundation/files/BuildTree.h"
#include <gmock/gmock.h>

using ::testing::IsEmpty;

namespace {

class DocumentEngineIntegrationTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        copySamplePack(QStringLiteral("Wills"), path(QStringLiteral("Templates/Wills")));
        QDir().mkpath(matterFolder());
    }

    std::unique_ptr<DocumentEngine> realEngine()
    {
        DocumentEngine::Dependencies dependencies;
        dependencies.pythonExecutable = realInterpreter();
        dependencies.resourcesDirectory = BuildTree::buildPath(u"resources");
        return std::make_unique<DocumentEngine>(m_runner, *m_config, dependencies);
    }

    QString matterFolder() const { return path(QStringLiteral("Matters/2025-00012 Example, Ann")); }
    QString letter() const
    {
        return path(QStringLiteral("Templates/Wills/precedents/Letter to Client - Will Ready to Sign.docx"));
    }

    SystemProcessRunner m_runner{Clock::shared()};
};

} // namespace

TEST_F(DocumentEngineIntegrationTest, APrecedentIsScannedThenRenderedIntoTheMattersWorkingDocuments)
{
    auto engine = realEngine();
    const QHash<QString, QString> values{
        {QStringLiteral("matter.matter_number"), QStringLiteral("2025-00012")},
        {QStringLiteral("client.given_name"), QStringLiteral("Ann")},
        {QStringLiteral("client.surname"), QStringLiteral("Example")},
        {QStringLiteral("client.address"), QStringLiteral("1 Test Street, Exampleton NSW 2000")},
        {QStringLiteral("will.executor_name"), QStringLiteral("Bea Example")},
    };
    const QJsonObject context = makeBaseRenderContext(values, {QStringLiteral("client.surname")});

    const auto scan = await(engine->scanDocuments(context, {letter()}));
    ASSERT_TRUE(scan) << scan.error().description().toStdString();
    QStringList missing;
    for (const MissingField &field : scan->missingFields) {
        missing.append(field.key);
        EXPECT_EQ(field.foundIn, QStringList{letter()});
    }
    EXPECT_TRUE(missing.contains(QStringLiteral("letter.date")));
    EXPECT_TRUE(missing.contains(QStringLiteral("will.residuary_beneficiary")));
    EXPECT_FALSE(missing.contains(QStringLiteral("client.given_name")));
    EXPECT_FALSE(missing.contains(QStringLiteral("matter.number")));

    const QString output = matterFolder() + QStringLiteral("/Working Documents");
    const auto render =
        await(engine->renderDocuments(context, {letter()}, output, path(QStringLiteral("Templates/Wills/precedents"))));
    ASSERT_TRUE(render) << render.error().description().toStdString();
    EXPECT_TRUE(render->success);
    ASSERT_EQ(render->generated.size(), 1);
    const GeneratedDocument &document = render->generated[0];
    EXPECT_EQ(document.templatePath, letter());
    EXPECT_EQ(QFileInfo(document.output).absolutePath(), output);
    ASSERT_TRUE(document.completeness);
    EXPECT_FALSE(document.completeness->complete); // letter.date and others had no value

    const QString text =
        runPython(QStringLiteral("import docx, sys\n"
                                 "print('\\n'.join(p.text for p in docx.Document(sys.argv[1]).paragraphs))\n"),
                  {document.output});
    EXPECT_TRUE(text.contains(QStringLiteral("Ann Example"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Dear Ann,")));
    EXPECT_TRUE(text.contains(QStringLiteral("Our ref: 2025-00012")));
    EXPECT_TRUE(text.contains(QStringLiteral("names of Bea Example and")));
    // Each value still missing is marked where it goes, as the missing-values sheet promised.
    EXPECT_TRUE(text.startsWith(QStringLiteral("[MISSING: letter.date]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("names of Bea Example and [MISSING: will.residuary_beneficiary]")));
    EXPECT_FALSE(text.contains(QStringLiteral("{{")));
    EXPECT_THAT(leftoverExchangeFiles(), IsEmpty());
}

TEST_F(DocumentEngineIntegrationTest, AnInvoiceWorkbookIsWritten)
{
    InvoiceRequest params;
    params.billType = BillType::itemised;
    params.gstRate = 0.1;
    params.invoiceNumber = QStringLiteral("INV-2025-0042");
    params.matterNumber = QStringLiteral("2025-00012");
    params.dueDays = 14;
    params.reLine = QStringLiteral("Will of Ann Example");
    params.clientAddressee = {QStringLiteral("Ann Example"), QStringLiteral("1 Test Street, Exampleton NSW 2000")};
    params.firmHeaderBlock = QStringLiteral("Brenquist Lawyers\nABN 00 000 000 000");
    params.paymentDetails = {{QStringLiteral("reference"), params.invoiceNumber},
                             {QStringLiteral("bsb"), QStringLiteral("000-000")}};
    params.clientRightsNotice = QStringLiteral("You may ask for an itemised bill.");
    params.feeLines = {{QUuid::createUuid(), QStringLiteral("Preparing your will"), *Decimal::parse(u"1234.56"), true}};
    params.disbursements = {{QUuid::createUuid(), QStringLiteral("Search fee"), *Decimal::parse(u"12.10"), false}};
    params.paymentReceived = *Decimal::parse(u"100");
    params.outputPath = matterFolder() + QStringLiteral("/Working Documents/Invoices/Tax Invoice INV-2025-0042.xlsx");

    const auto result = await(realEngine()->generateInvoice(params));

    ASSERT_TRUE(result) << result.error().description().toStdString();
    EXPECT_TRUE(result->success) << result->error.value_or(QString()).toStdString();
    EXPECT_EQ(result->path, std::optional<QString>(params.outputPath));
    const QString cells =
        runPython(QStringLiteral("import openpyxl, sys\n"
                                 "for row in openpyxl.load_workbook(sys.argv[1]).active.iter_rows(values_only=True):\n"
                                 "    print(' | '.join(str(v) for v in row if v is not None))\n"),
                  {params.outputPath});
    EXPECT_TRUE(cells.contains(QStringLiteral("INV-2025-0042"))) << cells.toStdString();
    EXPECT_TRUE(cells.contains(QStringLiteral("Preparing your will | 1234.56"))) << cells.toStdString();
    EXPECT_THAT(leftoverExchangeFiles(), IsEmpty());

    // The engine refuses what it cannot write and says why; the bridge hands that answer back.
    params.outputPath = matterFolder() + QStringLiteral("/Working Documents/Invoices/Tax Invoice.pdf");
    const auto refused = await(realEngine()->generateInvoice(params));
    ASSERT_TRUE(refused) << refused.error().description().toStdString();
    EXPECT_FALSE(refused->success);
    EXPECT_TRUE(refused->error.value_or(QString()).contains(QStringLiteral(".xlsx")));
}

TEST_F(DocumentEngineIntegrationTest, AMatterWorkbookIsUpdatedAndReadBack)
{
    const QString workbook = matterFolder() + QStringLiteral("/Matter.xlsx");
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("Templates/Wills/Matter.xlsx")), workbook));
    auto engine = realEngine();
    const QJsonObject context{{QStringLiteral("matter.number"), QStringLiteral("2025-00012")},
                              {QStringLiteral("client.given_name"), QStringLiteral("Ann")},
                              {QStringLiteral("client.surname"), QStringLiteral("Example")}};

    const auto update = await(engine->updateMatterWorkbook(workbook, context));
    ASSERT_TRUE(update) << update.error().description().toStdString();
    EXPECT_TRUE(update->success);
    EXPECT_EQ(update->fieldsUpdated, std::optional<int>(3));
    EXPECT_EQ(update->sheet, std::optional<QString>(QStringLiteral("Matter")));

    const auto data = await(engine->readMatterWorkbook(workbook));
    ASSERT_TRUE(data) << data.error().description().toStdString();
    EXPECT_EQ(data->value(QStringLiteral("client.given_name")).toString(), QStringLiteral("Ann"));
    EXPECT_EQ(data->value(QStringLiteral("client.surname")).toString(), QStringLiteral("Example"));
    EXPECT_EQ(data->value(QStringLiteral("matter.number")).toString(), QStringLiteral("2025-00012"));
    EXPECT_THAT(leftoverExchangeFiles(), IsEmpty());
}

TEST_F(DocumentEngineIntegrationTest, AWorkbookTheEngineCannotUseGivesAnAnswerNotAFailure)
{
    const QString plain = matterFolder() + QStringLiteral("/Notes.xlsx");
    runPython(QStringLiteral("import openpyxl, sys\n"
                             "book = openpyxl.Workbook()\n"
                             "book.active['A1'] = 'Notes'\n"
                             "book.save(sys.argv[1])\n"),
              {plain});
    auto engine = realEngine();
    LogCapture log;

    const auto data = await(engine->readMatterWorkbook(plain));
    ASSERT_TRUE(data) << data.error().description().toStdString();
    EXPECT_THAT(*data, IsEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to read workbook: The workbook has no field table")));

    const auto update =
        await(engine->updateMatterWorkbook(matterFolder() + QStringLiteral("/Missing.xlsx"),
                                           {{QStringLiteral("client.given_name"), QStringLiteral("Ann")}}));
    ASSERT_TRUE(update) << update.error().description().toStdString();
    EXPECT_FALSE(update->success);
    EXPECT_THAT(update->error.value_or(QString()).toStdString(), ::testing::HasSubstr("Workbook not found"));
    EXPECT_THAT(leftoverExchangeFiles(), IsEmpty());
}
