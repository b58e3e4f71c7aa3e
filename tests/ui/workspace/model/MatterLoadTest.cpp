/*
 * Checks what a matter record model holds before and after it loads a matter folder from disk. The
 * tests write templates and records through the fixture, load them into a model, then read the
 * result through the model's parts, the captured log and the saved file. Loading also brings a
 * stored record in line with its template, so currentPurchase first builds a record that needs no
 * such correction. Later tests spoil one piece of it and check whether the load marks the matter
 * as changed. The document listing is also called directly, without a model.
 */
#include "LogCapture.h"
#include "RecordFixture.h"

#include "reminders/MatterScheduleEngine.h"
#include "ui/workspace/model/CriticalDatesModel.h"

#include <QFile>
#include <QSignalSpy>

namespace {

// A purchase template: two stages, a computed field and two anchor dates.
const QByteArray kPurchaseTemplate = R"({
  "name": "Purchase",
  "workflow_stages": ["Intake", "Exchange"],
  "blocks": [
    {"id": "intake", "name": "Intake", "workflow_stage": "Intake", "fields": [
      {"key": "property.address", "label": "Address", "type": "text"},
      {"key": "contract.price", "label": "Price", "type": "text"},
      {"key": "contract.summary", "label": "Summary", "type": "text", "computed_from": "{property.address} at {contract.price}"}
    ]},
    {"id": "exchange", "name": "Exchange", "workflow_stage": "Exchange", "fields": [
      {"key": "contract.exchange_date", "label": "Exchange date", "type": "date"},
      {"key": "settlement.date", "label": "Settlement date", "type": "date"}
    ]}
  ],
  "calendar": {"jurisdiction": "NSW", "timezone": "Australia/Sydney", "dates": [
    {"id": "exchange", "title": "Exchange", "kind": "anchor", "source_field": "contract.exchange_date"},
    {"id": "settlement", "title": "Settlement", "kind": "anchor", "source_field": "settlement.date"}
  ]}
})";

// Puts the purchase template in place before each test, so a matter of type "Purchase" finds it
// when it is loaded.
class MatterLoadTest : public RecordTest
{
protected:
    void SetUp() override
    {
        // This override replaces the base version, which GoogleTest would not call by itself. It
        // has to run before the template is written.
        RecordTest::SetUp();
        writeTemplate(QStringLiteral("Purchase"), kPurchaseTemplate);
    }

    // A purchase matter whose stored values and calendar match the template as it is now.
    MatterMetadata currentPurchase()
    {
        // The stored summary is what the template's formula gives for these values:
        // "{property.address} at {contract.price}" becomes "1 Main St at 900000". A load therefore
        // finds no computed value to refresh. The exchange date is left out on purpose of neither
        // formula nor calendar count: the calendar still gets an entry for it.
        MatterMetadata metadata =
            matterRecord(QStringLiteral("2025-00001"), QStringLiteral("Purchase"),
                         {{QStringLiteral("property.address"), QStringLiteral("1 Main St")},
                          {QStringLiteral("contract.price"), QStringLiteral("900000")},
                          {QStringLiteral("contract.summary"), QStringLiteral("1 Main St at 900000")},
                          {QStringLiteral("settlement.date"), QStringLiteral("2026-03-02")}});
        // The calendar is taken from a real load instead of being written by hand, so it agrees
        // with what the model compiles from the template and these values. A calendar built any
        // other way could differ and make the matter dirty on opening.
        const QString probe = writeMatter(metadata, QStringLiteral("probe"));
        MatterRecordModel &model = loadedModel(probe);
        metadata.calendar = model.criticalDates().compiledCalendar();
        return metadata;
    }
};

// The model is created but no folder is loaded. The getters read here must still answer, with
// empty values, the overview section, step 0 and an idle save status.
TEST_F(MatterLoadTest, ANewModelHoldsNoMatter)
{
    MatterRecordModel &model = newModel();
    EXPECT_TRUE(openMatterOf(model).matterFolder().isEmpty());
    EXPECT_FALSE(openMatterOf(model).metadata().has_value());
    EXPECT_TRUE(openMatterOf(model).formData().isEmpty());
    EXPECT_EQ(navigationOf(model).selectedSection(), MatterSection::overview);
    EXPECT_TRUE(navigationOf(model).selectedStage().isEmpty());
    EXPECT_EQ(saveStateOf(model).autoSaveStatus(), AutoSaveStatus::idle());
    EXPECT_EQ(navigationOf(model).interviewStepIndex(), 0);
    EXPECT_FALSE(navigationOf(model).showInterviewMode());
    EXPECT_TRUE(openMatterOf(model).matterNumber().isEmpty());
    EXPECT_TRUE(openMatterOf(model).matterType().isEmpty());
}

TEST_F(MatterLoadTest, ALoadFillsTheModelAndLeavesItClean)
{
    const QString folder = writeMatter(currentPurchase());
    // Capturing starts after currentPurchase has done its own load of the same matter number, so
    // the count of one below concerns just the load under test.
    LogCapture log;
    MatterRecordModel &model = newModel();
    // The spy needs a model that has not started loading, which is why this test calls load itself
    // instead of using loadedModel.
    QSignalSpy loading(&model, &MatterRecordModel::isLoadingChanged);
    await(lifecycleOf(model).load(folder));

    // One change when loading begins and one when it ends.
    EXPECT_EQ(loading.count(), 2);
    EXPECT_FALSE(lifecycleOf(model).isLoading());
    EXPECT_FALSE(model.error().has_value());
    EXPECT_EQ(openMatterOf(model).matterFolder(), folder);
    EXPECT_EQ(openMatterOf(model).matterNumber(), QStringLiteral("2025-00001"));
    ASSERT_TRUE(openMatterOf(model).matterTemplate().has_value());
    EXPECT_EQ(openMatterOf(model).matterTemplate()->name, QStringLiteral("Purchase"));
    ASSERT_NE(openMatterOf(model).formStore(), nullptr);
    EXPECT_EQ(openMatterOf(model).formData().value(QStringLiteral("contract.summary")),
              QStringLiteral("1 Main St at 900000"));
    ASSERT_TRUE(model.criticalDates().compiledCalendar().has_value());
    // The record has a settlement date but no exchange date, yet both rules have an entry. The
    // count follows the template's rules, not the filled fields.
    EXPECT_EQ(model.criticalDates().compiledCalendar()->entries.size(), 2);
    EXPECT_FALSE(saveStateOf(model).hasUnsavedChanges());
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Loaded matter: 2025-00001 - Purchase")), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("Reconciled")));
}

TEST_F(MatterLoadTest, AMissingMetadataFileLeavesTheErrorAndNoMatter)
{
    const QString folder = path(QStringLiteral("Matters/Empty"));
    // The folder itself exists, so the load fails for want of the metadata file and not for want
    // of the folder.
    QDir().mkpath(folder);
    LogCapture log;
    MatterRecordModel &model = loadedModel(folder);

    EXPECT_TRUE(model.error().has_value());
    // A failed load shows in both places, the general error and the load error, while the loading
    // flag still has to drop.
    ASSERT_TRUE(model.loadError().has_value());
    EXPECT_FALSE(openMatterOf(model).metadata().has_value());
    EXPECT_FALSE(lifecycleOf(model).isLoading());
    EXPECT_TRUE(log.contains(QStringLiteral("[ERROR] ")));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to load matter: ")));
}

TEST_F(MatterLoadTest, TheInterviewIsOfferedToAMatterWithAtMostFourOwnValues)
{
    struct Case
    {
        const char *name;
        int ownValues;
        bool dismissed;
        bool offered;
    };
    // Four and five values sit on either side of the limit. The last case has no own values at
    // all, so it would be offered the interview if the dismissal did not win over the count.
    const Case cases[] = {
        {"four values", 4, false, true},
        {"five values", 5, false, false},
        {"dismissed before", 0, true, false},
    };
    writeTemplate(QStringLiteral("Plain"),
                  R"({"name": "Plain", "blocks": [{"id": "main", "name": "Main", "fields": [
                        {"key": "property.lot", "label": "Lot", "type": "text"}]}]})");
    int number = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // With four own values the map holds eight entries and the interview is still offered,
        // which it would not be if these four were counted.
        QHash<QString, QString> values{
            // Matter and client values, and empty values, never count.
            {QStringLiteral("matter.name"), QStringLiteral("Sale")},
            {QStringLiteral("client3.phone"), QStringLiteral("0400 000 000")},
            {QStringLiteral("clients.note"), QStringLiteral("x")},
            {QStringLiteral("property.lot"), QString()},
        };
        // These keys are not fields of the template. They count all the same, because they are
        // filled and have neither a matter nor a client prefix.
        for (int i = 0; i < c.ownValues; ++i)
            values.insert(QStringLiteral("property.value%1").arg(i), QStringLiteral("v"));
        // The number is raised before use and padded to five digits, giving 2025-00011, 2025-00012
        // and 2025-00013, so the cases do not share a matter.
        MatterMetadata metadata = matterRecord(QStringLiteral("2025-%1").arg(++number, 5, 10, QLatin1Char('0')),
                                               QStringLiteral("Plain"), values);
        if (c.dismissed)
            metadata.interviewDismissed = true;
        MatterRecordModel &model = loadedModel(writeMatter(metadata));
        EXPECT_EQ(navigationOf(model).showInterviewMode(), c.offered);
    }
}

TEST_F(MatterLoadTest, WorkingDocumentsAreListedOrFlaggedWhenTheFolderCannotBeWalked)
{
    const MatterMetadata metadata = matterRecord(QStringLiteral("2025-00002"), QStringLiteral("Purchase"));
    const QString folder = writeMatter(metadata);
    MatterRecordModel &model = loadedModel(folder);
    // No Working Documents folder exists yet, which gives an empty list and no failure.
    EXPECT_TRUE(openMatterOf(model).generatedDocuments().isEmpty());
    EXPECT_FALSE(openMatterOf(model).documentsLoadFailed());

    // A file where the folder should be cannot be walked.
    QFile blocker(QDir(folder).filePath(QStringLiteral("Working Documents")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The load has already listed the documents, so the blocked folder is noticed only when the
    // list is refreshed.
    await(openMatterOf(model).refreshGeneratedDocuments());
    EXPECT_TRUE(openMatterOf(model).documentsLoadFailed());
    EXPECT_TRUE(openMatterOf(model).generatedDocuments().isEmpty());
}

TEST_F(MatterLoadTest, TheListingTakesVisibleDocumentsBelowTheFolderNewestFirst)
{
    const QString root = path(QStringLiteral("Working Documents"));
    const QDateTime base(QDate(2025, 5, 1), QTime(9, 0), Qt::UTC);
    struct Entry
    {
        const char *name;
        int minutes; // after base
    };
    // The text file, the picture and the hidden document carry the latest time, so any of them
    // taken by mistake would come first in the list. The upper-case extensions check that case
    // does not matter.
    const Entry entries[] = {
        {"A.DOCX", 10},    {"b.pdf", 30},    {"Letters/Notice.docx", 20}, {"c.rtf", 10},
        {"notes.txt", 50}, {"scan.png", 50}, {".hidden.docx", 50},        {"sheet.XLS", 5},
    };
    for (const Entry &entry : entries) {
        const QString file = writeFile(QStringLiteral("Working Documents/") + QString::fromLatin1(entry.name), "x");
        QFile handle(file);
        ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
        // The times are set explicitly, because files written one after another would have nearly
        // equal ones. A.DOCX, for example, gets 09:10 UTC. Qt needs the file open to change its
        // time.
        ASSERT_TRUE(handle.setFileTime(base.addSecs(entry.minutes * 60), QFileDevice::FileModificationTime));
    }
    // A folder whose name ends like a document must not be listed.
    QDir().mkpath(root + QStringLiteral("/Folder.docx"));

    const auto listed = MatterDocument::listWorkingDocuments(root, base);
    ASSERT_TRUE(listed.has_value());
    QStringList names;
    QStringList types;
    for (const MatterDocument &document : *listed) {
        names.append(document.name);
        types.append(document.fileType);
    }
    // Equal times (A.DOCX and c.rtf) keep the order of their paths.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("b.pdf"), QStringLiteral("Letters/Notice.docx"), QStringLiteral("A.DOCX"),
                           QStringLiteral("c.rtf"), QStringLiteral("sheet.XLS")}));
    // The type is the extension in lower case, so "sheet.XLS" gives "xls" while its name keeps its
    // capitals.
    EXPECT_EQ(types,
              (QStringList{QStringLiteral("pdf"), QStringLiteral("docx"), QStringLiteral("docx"), QStringLiteral("rtf"),
                           QStringLiteral("xls")}));
    EXPECT_EQ(listed->first().iconName(), QStringLiteral("doc.fill"));
    EXPECT_EQ(listed->at(3).iconName(), QStringLiteral("doc"));

    // A folder that does not exist gives an empty list inside the optional, not an empty optional,
    // so it does not count as a failure.
    EXPECT_EQ(MatterDocument::listWorkingDocuments(path(QStringLiteral("Nowhere")), base),
              std::optional(QList<MatterDocument>{}));
}

TEST_F(MatterLoadTest, ATemplateThatGainedADateMarksTheMatterChangedAndItSavesItself)
{
    MatterMetadata metadata = currentPurchase();
    ASSERT_TRUE(metadata.calendar.has_value());
    metadata.calendar->entries.removeLast(); // stored before the template had its settlement rule
    const QString folder = writeMatter(metadata);

    LogCapture log;
    MatterRecordModel &model = loadedModel(folder);
    EXPECT_EQ(log.count(QStringLiteral("INFO"),
                        QStringLiteral("Reconciled 1 calendar entries on matter open after template changes")),
              1);
    EXPECT_TRUE(saveStateOf(model).hasUnsavedChanges());

    // No save is requested here. The passing of the auto-save delay alone has to write the added
    // entry.
    advance(MatterRecordModel::kAutoSaveDelay);
    EXPECT_FALSE(saveStateOf(model).hasUnsavedChanges());
    EXPECT_EQ(onDisk(folder).calendar->entries.size(), 2);

    // Opening the saved matter again finds nothing to correct, so the correction is made once and
    // not on each opening.
    MatterRecordModel &again = loadedModel(folder);
    EXPECT_FALSE(saveStateOf(again).hasUnsavedChanges());
}

TEST_F(MatterLoadTest, ACalendarDifferingOnlyInItsComputedTimeIsNotWrittenBack)
{
    MatterMetadata metadata = currentPurchase();
    // Only the time stamp differs from what the load compiles. If it took part in the comparison,
    // merely opening this matter would make it dirty.
    metadata.calendar->lastComputedAt = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    MatterRecordModel &model = loadedModel(writeMatter(metadata));
    EXPECT_FALSE(saveStateOf(model).hasUnsavedChanges());
    EXPECT_EQ(saveStateOf(model).autoSaveStatus(), AutoSaveStatus::idle());
}

TEST_F(MatterLoadTest, AChangedFormulaRefreshesTheStoredComputedValue)
{
    MatterMetadata metadata = currentPurchase();
    // The address and price stay as they were, so the load computes "1 Main St at 900000" and
    // finds that the stored text differs, just as after a change of formula in the template.
    metadata.customData.insert(QStringLiteral("contract.summary"), QStringLiteral("old formula"));
    LogCapture log;
    MatterRecordModel &model = loadedModel(writeMatter(metadata));
    EXPECT_EQ(openMatterOf(model).formData().value(QStringLiteral("contract.summary")),
              QStringLiteral("1 Main St at 900000"));
    // The form already shows the new value while the file still holds the old one, so the matter
    // has to count as changed.
    EXPECT_TRUE(saveStateOf(model).hasUnsavedChanges());
    EXPECT_EQ(log.count(QStringLiteral("INFO"),
                        QStringLiteral("Refreshed stored computed fields on matter open after "
                                       "template formula changes")),
              1);
}

} // namespace
