/*
 * Runs the scan for missing fields from the selection step and follows where the wizard ends up:
 * on the preview, past it to finished documents, or back on the selection after a cancellation or
 * a failure. The fixture edits a copy of a sample pack, writes a matter that uses it and hands out
 * a loaded model with two letters selected. startGeneration returns a future, and the outcome is
 * read from the model's state once that has finished. Captured log lines confirm how often a step
 * ran.
 */
#include "NewDocumentTestSupport.h"

#include "LogCapture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

using Step = NewDocumentState::WizardStep;
using Phase = NewDocumentState::ProcessingPhase;

namespace {

// The sample purchase pack, whose vendor's solicitor's e-mail shows only once the solicitor is
// named, and a matter of it with the client and the property filled in.
class MissingFieldScanTest : public NewDocumentTest
{
protected:
    void SetUp() override
    {
        // The helpers used below come from the base fixture, so its own set-up runs first.
        NewDocumentTest::SetUp();
        const QString pack = copySamplePack(QStringLiteral("Conveyancing Purchase"));
        QFile file(QDir(pack).filePath(QStringLiteral("matter.json")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        // The same QFile is opened again for writing further down, and opening one that is still
        // open fails.
        file.close();
        QJsonArray blocks = json.value(QStringLiteral("blocks")).toArray();
        // The block is picked by position and the field inside it by key. If the vendor's fields
        // moved to another block, the loop would match nothing and the e-mail would stay without
        // its condition.
        QJsonObject block = blocks[1].toObject();
        QJsonArray fields = block.value(QStringLiteral("fields")).toArray();
        for (qsizetype i = 0; i < fields.size(); ++i) {
            QJsonObject field = fields[i].toObject();
            if (field.value(QStringLiteral("key")) == QStringLiteral("vendor.solicitor_email"))
                field.insert(QStringLiteral("visible_when"), QStringLiteral("vendor.solicitor is_not_empty"));
            // Qt's JSON containers hand out copies, so a change has to be stored back at each
            // level: field into fields, fields into block, block into blocks, and blocks into the
            // document.
            fields[i] = field;
        }
        block.insert(QStringLiteral("fields"), fields);
        blocks[1] = block;
        json.insert(QStringLiteral("blocks"), blocks);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(json).toJson());
        file.close();

        // The vendor's solicitor is left out on purpose, so that the visible_when condition added
        // above is false for this matter.
        MatterMetadata metadata = matterOfType(QStringLiteral("Conveyancing Purchase"));
        metadata.clients = QList<Client>{annExample()};
        metadata.customData = {{QStringLiteral("property.address"), QStringLiteral("7 Wattle Street, Glebe NSW 2037")}};
        m_folder = writeMatter(QStringLiteral("2025-00042 Example - Purchase"), metadata);
        m_precedents = QDir(pack).filePath(QStringLiteral("precedents"));
    }

    // The selection and the foundIn lists compare paths as plain strings, so the path is built
    // from the pack folder in one place.
    QString precedent(const char *name) const { return m_precedents + QLatin1Char('/') + QLatin1String(name); }

    // A loaded model with both letters selected.
    std::unique_ptr<NewDocumentViewModel> selectedLetters()
    {
        auto model = makeModel();
        load(*model, m_folder);
        // Toggled against path order, the Vendor letter before the Client letter, so the sorted
        // foundIn list expected in the first test cannot simply echo the order of selection.
        model->precedents().togglePrecedent(precedent("Letter to Vendor Solicitor - Settlement.docx"));
        model->precedents().togglePrecedent(precedent("Letter to Client - Contract Review.docx"));
        return model;
    }

    // The result points into the list passed in and is valid only while that list lives unchanged.
    // It is null when no field has the key.
    static const MissingField *find(const QList<MissingField> &fields, const char *key)
    {
        for (const MissingField &field : fields) {
            if (field.key == QLatin1String(key))
                return &field;
        }
        return nullptr;
    }

    QString m_folder;
    QString m_precedents;
};

} // namespace

TEST_F(MissingFieldScanTest, TheFieldsTheTemplateWouldShowAreLabelledAndTheWizardGoesToThePreview)
{
    auto model = selectedLetters();
    LogCapture log;

    await(model->startGeneration());

    EXPECT_EQ(model->state().currentStep(), Step::previewDocuments);
    // The phase tells which kind of work ran last, not whether it is still running, so it stays at
    // scanning after the scan has ended.
    EXPECT_EQ(model->state().processingPhase(), Phase::scanning);
    EXPECT_FALSE(model->isProcessing());
    EXPECT_FALSE(model->state().canCancelEngineWork());
    const QList<MissingField> &fields = model->state().missingFields();

    const MissingField *email = find(fields, "client.email");
    ASSERT_TRUE(email);
    EXPECT_EQ(email->label, QStringLiteral("Email"));
    EXPECT_TRUE(email->required);
    EXPECT_TRUE(email->isRegistered);

    // Unknown to the template: kept, not required, unregistered, with a warning.
    const MissingField *date = find(fields, "letter.date");
    ASSERT_TRUE(date);
    EXPECT_FALSE(date->required);
    EXPECT_FALSE(date->isRegistered);
    EXPECT_EQ(log.count(QStringLiteral("WARNING"),
                        QStringLiteral("Field 'letter.date' not defined in matter.json - marking as unregistered")),
              1);
    // The engine was given the selection in path order.
    EXPECT_EQ(date->foundIn,
              (QStringList{precedent("Letter to Client - Contract Review.docx"),
                           precedent("Letter to Vendor Solicitor - Settlement.docx")}));

    // The preview files each field under the letters the engine found it in.
    ASSERT_EQ(model->preview().documentPreviews().size(), 2);
    // letter.date was found in both letters, so it must turn up among the placeholders of both
    // previews.
    for (const DocumentPreview &preview : model->preview().documentPreviews()) {
        const QList<PlaceholderMapping> &placeholders = preview.placeholders;
        EXPECT_TRUE(std::any_of(placeholders.cbegin(), placeholders.cend(), [](const PlaceholderMapping &mapping) {
            return mapping.placeholder == QLatin1String("letter.date");
        })) << preview.templateName.toStdString();
    }

    // Hidden while the vendor's solicitor is not named.
    EXPECT_FALSE(find(fields, "vendor.solicitor_email"));
    // This field is itself missing, which is exactly why the e-mail depending on it is hidden.
    EXPECT_TRUE(find(fields, "vendor.solicitor"));

    // The number is taken from the result instead of being fixed, so the log texts must agree with
    // the list whatever the sample pack contains.
    const QString count = QString::number(fields.size());
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Scanning 2 precedents for missing fields")), 1);
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Found ") + count + QStringLiteral(" missing fields")),
              1);
    EXPECT_EQ(log.count(QStringLiteral("INFO"), count + QStringLiteral(" missing fields — going to preview")), 1);

    // Back to the selection, the scan's results kept.
    model->goBack();
    EXPECT_EQ(model->state().currentStep(), Step::selectPrecedents);
    EXPECT_EQ(model->state().missingFields().size(), fields.size());
    EXPECT_EQ(model->state().selectedPrecedents().size(), 2);
}

TEST_F(MissingFieldScanTest, SkippingThePreviewGoesStraightToRendering)
{
    auto model = selectedLetters();
    // Has to be set before the start, because the run decides by it whether to stop at the preview
    // or go on to render.
    model->state().setSkipPreview(true);
    await(model->startGeneration());
    // The render run took the wizard on: both letters are written, with their fields still missing.
    EXPECT_EQ(model->state().processingPhase(), Phase::rendering);
    EXPECT_EQ(model->state().currentStep(), Step::complete);
    EXPECT_EQ(model->state().renderedDocuments().size(), 2);
    EXPECT_FALSE(model->isProcessing());
    EXPECT_FALSE(model->state().missingFields().isEmpty());
    // Previews belong to the step that was skipped, so none are built even though the missing
    // fields are known.
    EXPECT_TRUE(model->preview().documentPreviews().isEmpty());
}

TEST_F(MissingFieldScanTest, ACancelledScanReturnsQuietlyToTheSelection)
{
    auto model = selectedLetters();
    LogCapture log;
    // The future is kept, not awaited, so that the checks below see the scan while it is running.
    const QFuture<void> scan = model->startGeneration();
    ASSERT_TRUE(model->state().canCancelEngineWork());
    EXPECT_EQ(model->state().currentStep(), Step::processing);
    // A second start while the scan runs is ignored.
    EXPECT_TRUE(model->scanForMissingFields().isFinished());

    model->state().cancelEngineWork();
    // Cancelling does not end the run on the spot. The event loop has to turn until the future
    // finishes, and the checks below would otherwise read a state still in transition.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scan.isFinished(); }, 60'000));

    EXPECT_EQ(model->state().currentStep(), Step::selectPrecedents);
    // A cancellation is the user's own choice, so it leaves neither an error message nor an engine
    // failure behind.
    EXPECT_FALSE(model->state().errorMessage());
    EXPECT_FALSE(model->state().engineFailure());
    EXPECT_FALSE(model->isProcessing());
    EXPECT_FALSE(model->state().canCancelEngineWork());
    EXPECT_TRUE(model->state().missingFields().isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Scan cancelled by user")), 1);
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Scanning 2 precedents for missing fields")), 1);
}

TEST_F(MissingFieldScanTest, AFailedScanSaysWhyAndReturnsToTheSelection)
{
    auto model = selectedLetters();
    // The file lies outside the sample pack. Toggling accepts it all the same, and the refusal
    // comes only when the scan starts.
    const QString outside = writeFile(QStringLiteral("Elsewhere/Letter.docx"), "x");
    model->precedents().togglePrecedent(outside);
    LogCapture log;

    await(model->startGeneration());

    EXPECT_EQ(model->state().currentStep(), Step::selectPrecedents);
    ASSERT_TRUE(model->state().errorMessage());
    EXPECT_TRUE(model->state().errorMessage()->startsWith(QStringLiteral("Failed to scan documents: ")));
    EXPECT_FALSE(model->state().engineFailure()); // a refused path is no engine failure: nothing to retry
    EXPECT_FALSE(model->isProcessing());
    EXPECT_EQ(log.count(QStringLiteral("ERROR"), *model->state().errorMessage()), 1);
    // The two letters and the refused file all stay selected after the failure.
    EXPECT_EQ(model->state().selectedPrecedents().size(), 3);
}
