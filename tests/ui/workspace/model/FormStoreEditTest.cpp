/*
 * Checks how field edits, computed fields and settlement results pass through a matter's form
 * store and when they leave the matter unsaved. An edit shows in the form data at once, but fields
 * computed from it follow only after the cascade delay, so tests advance the clock before reading
 * them. The last two tests turn to the timing of feedback banners and to which changes raise a
 * signal.
 */
#include "LogCapture.h"
#include "RecordFixture.h"
#include "ui/workspace/model/MatterEstateModel.h"

#include <QSignalSpy>

namespace {

// Matters whose template builds a form store: edits go through the store and come back.
const QByteArray kSettlementTemplate = R"({
  "name": "Settled",
  "blocks": [{"id": "main", "name": "Main", "fields": [
    {"key": "property.lot", "label": "Lot", "type": "text"},
    {"key": "settlement.balance", "label": "Balance", "type": "text"},
    {"key": "settlement.adjusted", "label": "Adjusted", "type": "text"},
    {"key": "ledger.old", "label": "Old", "type": "text"},
    {"key": "settlement.pexa_transfer_override", "label": "Transfer", "type": "text"},
    {"key": "loop.a", "label": "Loop", "type": "text", "computed_from": "{loop.a}x"},
    {"key": "calm.b", "label": "Calm", "type": "text", "computed_from": "{property.lot}!"}
  ]}]
})";

class FormStoreEditTest : public RecordTest
{
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        writeTemplate(QStringLiteral("Settled"), kSettlementTemplate);
    }

    MatterRecordModel &settledMatter(const QHash<QString, QString> &values)
    {
        MatterRecordModel &model =
            loadedModel(writeMatter(matterRecord(QStringLiteral("2025-00030"), QStringLiteral("Settled"), values)));
        advance(MatterRecordModel::kAutoSaveDelay); // a refreshed computed value is written back first
        // Forgets the writes made while loading, so a test counts only those its own edits cause.
        writer.writes = 0;
        return model;
    }
};

TEST_F(FormStoreEditTest, EditsGoThroughTheStoreAndARevertedEditIsClean)
{
    MatterRecordModel &model = settledMatter({{QStringLiteral("property.lot"), QStringLiteral("1")}});
    ASSERT_NE(openMatterOf(model).formStore(), nullptr);
    openMatterOf(model).updateField(QStringLiteral("property.lot"), QStringLiteral("2"), MutationSource::userInput);
    EXPECT_EQ(openMatterOf(model).formData().value(QStringLiteral("property.lot")), QStringLiteral("2"));
    EXPECT_TRUE(openMatterOf(model).metadata()->userEditedKeys.contains(QStringLiteral("property.lot")));
    EXPECT_TRUE(saveStateOf(model).hasUnsavedChanges());
    // calm.b is computed as the lot followed by "!", so lot 2 turns it into "2!" once the cascade
    // has run.
    advance(FormStore::kCascadeDebounce);
    EXPECT_EQ(openMatterOf(model).formData().value(QStringLiteral("calm.b")), QStringLiteral("2!"));

    // The final false drops the key from userEditedKeys. Value, mark and computed field must all
    // be back as saved before the matter counts as clean, hence the second cascade delay.
    openMatterOf(model).restoreFieldForUndo(QStringLiteral("property.lot"), QStringLiteral("1"), false);
    advance(FormStore::kCascadeDebounce);
    EXPECT_EQ(openMatterOf(model).formData().value(QStringLiteral("property.lot")), QStringLiteral("1"));
    EXPECT_FALSE(openMatterOf(model).metadata()->userEditedKeys.contains(QStringLiteral("property.lot")));
    EXPECT_FALSE(saveStateOf(model).hasUnsavedChanges());
    advance(MatterRecordModel::kAutoSaveDelay);
    EXPECT_EQ(writer.writes, 0);
}

// loop.a is computed from itself with an "x" appended, so each pass would lengthen it, from 1 to
// 1x to 1xx, and it can never settle. After 5 passes the update gives up with one warning and the
// stored 1 stays.
TEST_F(FormStoreEditTest, ACyclicTemplateWarnsAndItsUnsettledKeysKeepTheirValues)
{
    MatterRecordModel &model = settledMatter({{QStringLiteral("loop.a"), QStringLiteral("1")}});
    // Capturing starts after the matter is loaded, so the count covers this one update.
    LogCapture log;
    model.updateComputedFields();
    EXPECT_EQ(log.count(QStringLiteral("WARNING"),
                        QStringLiteral("Computed fields did not converge in 5 passes "
                                       "\u2014 check template for cyclic computed_from "
                                       "expressions.")),
              1);
    EXPECT_EQ(openMatterOf(model).formData().value(QStringLiteral("loop.a")), QStringLiteral("1"));
}

// A computed value is written unless the user owns the key, so balance becomes 10 and adjusted
// stays "mine". ledger.old is missing from the results and is emptied as stale, yet the transfer
// override, just as absent, keeps its 7. Keys under settlement.override. are not copied into the
// form.
TEST_F(FormStoreEditTest, TheSettlementWriteBackUpdatesClearsAndSparesTheUsersKeys)
{
    MatterRecordModel &model = settledMatter({
        {QStringLiteral("ledger.old"), QStringLiteral("5")},
        {QStringLiteral("settlement.pexa_transfer_override"), QStringLiteral("7")},
        {QStringLiteral("settlement.adjusted"), QStringLiteral("mine")},
    });
    model.setUserEdited(true, QStringLiteral("settlement.adjusted"));
    model.estate().applySettlementComputation({
        {QStringLiteral("settlement.balance"), QStringLiteral("10")},
        {QStringLiteral("settlement.adjusted"), QStringLiteral("computed")},
        {QStringLiteral("settlement.override.balance"), QStringLiteral("99")},
    });
    const FieldValues &values = openMatterOf(model).formData();
    EXPECT_EQ(values.value(QStringLiteral("settlement.balance")), QStringLiteral("10"));
    EXPECT_EQ(values.value(QStringLiteral("settlement.adjusted")), QStringLiteral("mine"));
    EXPECT_EQ(values.value(QStringLiteral("ledger.old")), QString());
    EXPECT_EQ(values.value(QStringLiteral("settlement.pexa_transfer_override")), QStringLiteral("7"));
    EXPECT_FALSE(values.contains(QStringLiteral("settlement.override.balance")));
    EXPECT_TRUE(saveStateOf(model).hasUnsavedChanges());
}

// A banner's timer clears whatever banner has the same message when it fires. The first "Done" is
// shown at 0 seconds and the second at 2, and both are gone by 3. In the second half "Broken" has
// replaced "Done" when that timer fires, so the words differ and the error remains.
TEST_F(FormStoreEditTest, FeedbackBannersClearByTheirWords)
{
    MatterRecordModel &model = newModel();
    workspaceOf(model).feedback().showFeedback(QStringLiteral("Done"), ActionFeedback::FeedbackType::success);
    advance(std::chrono::seconds(2));
    workspaceOf(model).feedback().showFeedback(QStringLiteral("Done"), ActionFeedback::FeedbackType::success);
    advance(std::chrono::seconds(1)); // the first banner's timer clears the second
    EXPECT_FALSE(workspaceOf(model).feedback().actionFeedback().has_value());

    workspaceOf(model).feedback().showFeedback(QStringLiteral("Done"), ActionFeedback::FeedbackType::success);
    workspaceOf(model).feedback().showFeedback(QStringLiteral("Broken"), ActionFeedback::FeedbackType::error);
    advance(std::chrono::seconds(5));
    // Has to stop the test on failure, because the next line dereferences the optional.
    ASSERT_TRUE(workspaceOf(model).feedback().actionFeedback().has_value());
    EXPECT_EQ(workspaceOf(model).feedback().actionFeedback()->message, QStringLiteral("Broken"));
}

TEST_F(FormStoreEditTest, ObservedStateNotifiesOnlyOnChangeButTheDocumentsOnEveryListing)
{
    MatterRecordModel &model = settledMatter({});
    // The spies are created after loading, so signals from opening the matter are not counted.
    QSignalSpy formData(&model, &MatterRecordModel::formDataChanged);
    QSignalSpy documents(&model, &MatterRecordModel::generatedDocumentsChanged);
    QSignalSpy section(&navigationOf(model), &MatterNavigationModel::selectedSectionChanged);
    navigationOf(model).setSelectedSection(MatterSection::overview);
    await(openMatterOf(model).refreshGeneratedDocuments());
    // Writes back the value the field already holds, which must not signal even though the source
    // is the user.
    openMatterOf(model).updateField(QStringLiteral("property.lot"),
                                    openMatterOf(model).formData().value(QStringLiteral("property.lot")),
                                    MutationSource::userInput);
    EXPECT_EQ(section.count(), 0);
    EXPECT_EQ(formData.count(), 0);
    EXPECT_EQ(documents.count(), 1);

    EXPECT_EQ(matterSectionFromName(QStringLiteral("details")), MatterSection::details);
    // Names are matched with regard to case, and an unknown one gives nullopt instead of a default
    // section.
    EXPECT_EQ(matterSectionFromName(QStringLiteral("Details")), std::nullopt);
    EXPECT_EQ(allMatterSections().size(), 7);
}

} // namespace
