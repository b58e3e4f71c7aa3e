/*
 * Exports the adjustment statement of a land purchase as CSV or PDF and checks what lands in the
 * working documents folder. Each test builds a model from form values, awaits the export, then
 * looks at the banner and the disk. The expected CSV comes from calling the generator directly on
 * the model's form data, so the CSV test covers the writing and replacing of the file, not the
 * arithmetic.
 */
#include "GenerationFixture.h"

#include "estate/AdjustmentStatementGenerator.h"
#include "estate/SettlementComputation.h"
#include "estate/SettlementInput.h"
#include "ui/workspace/model/DocumentGenerationModel.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPdfDocument>

namespace {

using Mode = AdjustmentStatementGenerator::Mode;

class AdjustmentStatementExportTest : public GenerationTest
{
protected:
    MatterWorkspace &purchase(const QHash<QString, QString> &values)
    {
        return generationModel(matterRecord(QStringLiteral("2025-00001"), QStringLiteral("Purchase of Land"), values));
    }

    static QHash<QString, QString> settling(const QString &price)
    {
        return {{QStringLiteral("transaction.purchase_price"), price},
                {QStringLiteral("transaction.settlement_date"), QStringLiteral("2025-03-14")}};
    }

    // Reads the form data at the moment of the call, so a result kept from before an updateField
    // still has the old price. Call it only when price and settlement date are both set, as the
    // parsed input is dereferenced directly.
    static QString expectedCsv(const MatterWorkspace &model)
    {
        return AdjustmentStatementGenerator::csv(
            computeSettlement(*SettlementInput::fromFormData(model.matter().formData())));
    }
};

TEST_F(AdjustmentStatementExportTest, TheLineItemsAreWrittenAsCsvAndASecondExportReplacesThem)
{
    MatterWorkspace &model = purchase(settling(QStringLiteral("850000")));
    const QString csv = QDir(workingDocuments(model)).filePath(QStringLiteral("Adjustment Statement.csv"));

    await(model.generation().exportAdjustmentStatement(AdjustmentStatementFormat::csv, Mode::detailed));
    const QString first = expectedCsv(model);
    EXPECT_EQ(readFile(QDir(path()).relativeFilePath(csv)), first.toUtf8());
    model.matter().updateField(QStringLiteral("transaction.purchase_price"), QStringLiteral("910000"),
                               MutationSource::userInput);
    // The mode differs from the first export, yet the file name and expected text do not depend on
    // it.
    await(model.generation().exportAdjustmentStatement(AdjustmentStatementFormat::csv, Mode::practitioner));

    // Without a real difference between 850000 and 910000, a stale first file would pass the next
    // check.
    EXPECT_NE(expectedCsv(model), first);
    EXPECT_EQ(readFile(QDir(path()).relativeFilePath(csv)), expectedCsv(model).toUtf8());
    EXPECT_EQ(QDir(workingDocuments(model)).entryList(QDir::Files),
              QStringList{QStringLiteral("Adjustment Statement.csv")});
    EXPECT_EQ(banner(model), QStringLiteral("Saved Adjustment Statement.csv to Working Documents"));
    EXPECT_EQ(openedWorkingDocuments(model).size(), 2);
}

TEST_F(AdjustmentStatementExportTest, TheClientLetterIsAOnePagePdfInAWorkingDocumentsFolderMadeAgain)
{
    MatterWorkspace &model = purchase(settling(QStringLiteral("850000")));
    // Made first so that there is a folder to remove; the export then starts with none.
    ASSERT_TRUE(QDir().mkpath(workingDocuments(model)));
    ASSERT_TRUE(QDir(workingDocuments(model)).removeRecursively());

    await(model.generation().exportAdjustmentStatement(AdjustmentStatementFormat::pdf, Mode::client));

    EXPECT_EQ(banner(model), QStringLiteral("Saved Adjustment Statement - Client letter.pdf to Working Documents"));
    QFile file(QDir(workingDocuments(model)).filePath(QStringLiteral("Adjustment Statement - Client letter.pdf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Declared before the document that reads from it, so it is destroyed after it.
    QBuffer buffer;
    buffer.setData(file.readAll());
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument pdf;
    pdf.load(&buffer);
    EXPECT_EQ(pdf.status(), QPdfDocument::Status::Ready);
    EXPECT_EQ(pdf.pageCount(), 1);
}

TEST_F(AdjustmentStatementExportTest, APriceWithoutASettlementDateWritesNothing)
{
    MatterWorkspace &model = purchase({{QStringLiteral("transaction.purchase_price"), QStringLiteral("850000")}});

    await(model.generation().exportAdjustmentStatement(AdjustmentStatementFormat::pdf, Mode::practitioner));

    EXPECT_EQ(banner(model), QStringLiteral("Enter a price and settlement date to produce a statement"));
    // Even the folder must be absent, not merely empty.
    EXPECT_FALSE(QFileInfo::exists(workingDocuments(model)));
}

} // namespace
