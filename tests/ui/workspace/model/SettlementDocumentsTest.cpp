/*
 * These tests generate the pre-settlement set of a matter in one call and check what the person is
 * told, what is written and what is opened. SetUp lays out two matter types, one with three
 * precedents in its pre-settlement folder and one with none. Three of the tests go through that
 * layout; the last replaces the engine to control its answer. Each waits for the returned future
 * before it looks at banner, files or phase.
 */
#include "GenerationFixture.h"
#include "LogCapture.h"
#include "ui/workspace/model/DocumentGenerationModel.h"
#include "ui/workspace/model/MatterFeedbackModel.h"

#include <QFileInfo>

namespace {

// Matters refer to this template by its name, "Purchase of Land", although its folder is called
// "Land".
const QByteArray kPurchaseOfLand = R"({"name": "Purchase of Land", "precedents_path": "precedents",
  "blocks": [{"id": "transaction", "name": "Transaction", "fields": [
    {"key": "transaction.purchase_price", "label": "Price", "type": "currency"},
    {"key": "transaction.settlement_date", "label": "Settlement", "type": "date"}]}]})";
const QByteArray kWills = R"({"name": "Wills", "precedents_path": "precedents",
  "blocks": [{"id": "will", "name": "Will", "fields": [{"key": "will.executor", "label": "Executor", "type": "text"}]}]})";

// Relative to the Templates folder, as the copy helper takes it; a direct write has to put
// "Templates/" in front.
const QString kPreSettlement = QStringLiteral("Land/precedents/060 Pre-Settlement/");

class SettlementDocumentsTest : public GenerationTest
{
protected:
    void SetUp() override
    {
        GenerationTest::SetUp();
        writeTemplate(QStringLiteral("Land"), kPurchaseOfLand);
        writeTemplate(QStringLiteral("Wills"), kWills);
        // The letter and both workbooks are copies of existing precedents under new names.
        // Together they make the set of three that the tests count on.
        copyToTemplates(QStringLiteral("Conveyancing Purchase/precedents/Letter to Client - Contract Review.docx"),
                        kPreSettlement + QStringLiteral("10 Letter to Client attaching final invoice.docx"));
        for (const char *workbook : {"11 Final Invoice.xlsx", "30 Settlement Figures.xlsx"}) {
            copyToTemplates(QStringLiteral("Conveyancing Purchase/precedents/Settlement Figures.xlsx"),
                            kPreSettlement + QLatin1String(workbook));
        }
    }

    // The matter type decides which template is found, so passing "Wills" gives the same values
    // but no set.
    MatterWorkspace &purchase(const QString &type = QStringLiteral("Purchase of Land"))
    {
        return generationModel(
            matterRecord(QStringLiteral("2025-00001"), type,
                         {{QStringLiteral("transaction.purchase_price"), QStringLiteral("850000")},
                          {QStringLiteral("transaction.settlement_date"), QStringLiteral("2025-03-14")}}));
    }
};

TEST_F(SettlementDocumentsTest, ThePreSettlementSetIsRenderedInOneGoAndItsFolderOpened)
{
    MatterWorkspace &model = purchase();
    LogCapture log;

    await(model.generation().generateSettlementDocuments(SettlementSet::preSettlement));

    EXPECT_EQ(banner(model), QStringLiteral("Generated 3 pre-settlement documents"));
    // The log writes the set's name with capitals, while the banner has it in lower case.
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Generated Pre-Settlement set: 3 documents")), 1);
    EXPECT_EQ(QDir(workingDocuments(model)).entryList(QDir::Files).size(), 3);
    // One opening for the three documents: the folder is opened, not each file.
    EXPECT_EQ(openedWorkingDocuments(model).size(), 1);
    EXPECT_EQ(model.generation().docgenPhase(), DocumentGenerationPhase::idle);
}

TEST_F(SettlementDocumentsTest, ASetThatPartlyFailsSaysWhatFailedAndOpensNothing)
{
    // Overwrites one of the workbooks from SetUp, so that one of the three fails while the other
    // two can still be rendered.
    writeFile(QStringLiteral("Templates/") + kPreSettlement + QStringLiteral("11 Final Invoice.xlsx"),
              QByteArrayLiteral("not a workbook"));
    MatterWorkspace &model = purchase();

    await(model.generation().generateSettlementDocuments(SettlementSet::preSettlement));

    // The reason after the colon is left open, so only the start is compared.
    EXPECT_TRUE(banner(model).startsWith(QStringLiteral("Generated 2 of 3; 1 failed: 11 Final Invoice.xlsx: ")))
        << banner(model).toStdString();
    EXPECT_EQ(model.feedback().actionFeedback()->type, ActionFeedback::FeedbackType::error);
    // The two documents that succeeded are kept, yet nothing is opened.
    EXPECT_EQ(QDir(workingDocuments(model)).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(desk.opened.isEmpty());
}

TEST_F(SettlementDocumentsTest, AMatterTypeWithoutASetIsTold)
{
    MatterWorkspace &model = purchase(QStringLiteral("Wills"));

    await(model.generation().generateSettlementDocuments(SettlementSet::preSettlement));

    EXPECT_EQ(banner(model), QStringLiteral("No Pre-Settlement templates found for Wills"));
    // The check for templates comes before any output, so not even the documents folder is made.
    EXPECT_FALSE(QFileInfo::exists(workingDocuments(model)));
}

// The engine claims success but lists neither a document nor an error. The model judges by the
// documents named, reports the whole set as failed, and still returns to idle.
TEST_F(SettlementDocumentsTest, AnAnswerNamingNoDocumentIsAFailure)
{
    useStandInEngine({{QStringLiteral("answer"),
                       QJsonObject{{QStringLiteral("success"), true},
                                   {QStringLiteral("generated"), QJsonArray()},
                                   {QStringLiteral("errors"), QJsonArray()}}}});
    MatterWorkspace &model = purchase();

    await(model.generation().generateSettlementDocuments(SettlementSet::preSettlement));

    EXPECT_EQ(banner(model), QStringLiteral("All Pre-Settlement documents failed: no document was written"));
    EXPECT_TRUE(desk.opened.isEmpty());
    EXPECT_EQ(model.generation().docgenPhase(), DocumentGenerationPhase::idle);
}

} // namespace
