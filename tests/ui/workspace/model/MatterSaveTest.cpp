/*
 * Checks how a matter is saved: what reaches the JSON file, what is announced, and what happens
 * when a save is refused, fails, overlaps with another or renames the folder. The fixture writes a
 * matter, loads it and hands back the model. The tests then edit fields, save, and compare the
 * file with the model's dirty state, status and feedback. The fixture's writer counts writes and
 * can be made slow or failing, and advance moves time to a point during or after a write. Saves do
 * not run side by side: a request or edit made during a write is carried by a follow-up save.
 */
#include "LogCapture.h"
#include "RecordFixture.h"

#include "matters/RecentMattersService.h"
#include "ui/workspace/model/CriticalDatesModel.h"
#include "ui/workspace/model/MatterFeedbackModel.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>

namespace {

// The calendar has a single rule, so its first entry is the settlement. No rule or formula uses
// property.lot, which makes it a plain edit for dirtying the matter.
const QByteArray kDatedTemplate = R"({
  "name": "Dated",
  "blocks": [{"id": "main", "name": "Main", "fields": [
    {"key": "settlement.date", "label": "Settlement", "type": "date"},
    {"key": "property.lot", "label": "Lot", "type": "text"}
  ]}],
  "calendar": {"jurisdiction": "NSW", "timezone": "Australia/Sydney", "dates": [
    {"id": "settlement", "title": "Settlement", "kind": "anchor", "source_field": "settlement.date"}
  ]}
})";

// Offers two starting points: a matter with a client but no template, used where names and folders
// matter, and a dated one with a calendar. Both helpers leave the folder they wrote in m_folder.
class MatterSaveTest : public RecordTest
{
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        writeTemplate(QStringLiteral("Dated"), kDatedTemplate);
    }

    // A matter of a type without a template pack, with one named client.
    MatterRecordModel &clientMatter(const QString &number = QStringLiteral("2025-00040"))
    {
        MatterMetadata metadata =
            matterRecord(number, QStringLiteral("Misc"), {{QStringLiteral("matter.name"), QStringLiteral("Advice")}});
        Client client;
        client.givenName = QStringLiteral("Ann");
        client.surname = QStringLiteral("Lee");
        // The full name is kept apart from its parts. A test that changes the surname to Lowe
        // still expects "Ann Lee" to be announced.
        client.fullName = QStringLiteral("Ann Lee");
        metadata.clients = QList<Client>{client};
        m_folder = writeMatter(metadata);
        return loadedModel(m_folder);
    }

    MatterRecordModel &datedMatter()
    {
        m_folder = writeMatter(matterRecord(QStringLiteral("2025-00041"), QStringLiteral("Dated"),
                                            {{QStringLiteral("settlement.date"), QStringLiteral("2026-03-02")}}));
        MatterRecordModel &model = loadedModel(m_folder);
        // Lets any save that the load itself has set off run to its end. Resetting the counter
        // afterwards means the caller starts with a settled matter and no writes. The writer must
        // not be slowed down at this point, or that save could still be running.
        advance(MatterRecordModel::kAutoSaveDelay);
        writer.writes = 0;
        return model;
    }

    // The folder as it was first written. A save that changes the client's name can rename it, so
    // tests that do so ask the model for its present folder instead.
    QString m_folder;
};

TEST_F(MatterSaveTest, ASaveWritesTheFileAndAnnouncesItWithTheFolderBeforeTheRename)
{
    MatterRecordModel &model = clientMatter();
    QList<QVariantMap> announced;
    QObject::connect(&hub, &NotificationHub::matterDidSave, &hub,
                     [&announced](const QVariantMap &info) { announced.append(info); });
    // Both keys stand for the surname of the first client, and both are given the same value here.
    openMatterOf(model).updateField(QStringLiteral("client.surname"), QStringLiteral("Lowe"),
                                    MutationSource::userInput);
    openMatterOf(model).updateField(QStringLiteral("client1.surname"), QStringLiteral("Lowe"),
                                    MutationSource::userInput);
    // Taken before the save, because the new surname makes the save rename the folder. The
    // announcement has to carry this earlier path.
    const QString before = openMatterOf(model).matterFolder();
    EXPECT_TRUE(await(saveStateOf(model).saveNow()));
    // Lets pending events run, so that an announcement delivered after the save has answered is
    // still counted, as would be a second one.
    settle();

    ASSERT_EQ(announced.size(), 1);
    const QVariantMap &info = announced.first();
    // Five of the six entries are checked by name below. The size check makes an added or dropped
    // entry show up.
    EXPECT_EQ(info.size(), 6);
    EXPECT_EQ(info.value(QStringLiteral("matterNumber")).toString(), QStringLiteral("2025-00040"));
    EXPECT_EQ(info.value(QStringLiteral("folderPath")).toString(), before);
    EXPECT_EQ(info.value(QStringLiteral("matterType")).toString(), QStringLiteral("Misc"));
    EXPECT_EQ(info.value(QStringLiteral("clientName")).toString(), QStringLiteral("Ann Lee")); // the full name as typed
    EXPECT_EQ(info.value(QStringLiteral("currentStage")).toString(), QString());

    // The written file: sorted keys, no empty lists, no calendar without a calendar section.
    const QString file = QDir(openMatterOf(model).matterFolder()).filePath(QStringLiteral("2025-00040-matter.json"));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The raw JSON is read because the question is whether a key is there at all.
    const QJsonObject object = QJsonDocument::fromJson(written.readAll()).object();
    EXPECT_FALSE(object.contains(QStringLiteral("institutions")));
    EXPECT_FALSE(object.contains(QStringLiteral("destinations")));
    EXPECT_FALSE(object.contains(QStringLiteral("calendar")));
    EXPECT_EQ(object.value(QStringLiteral("clients")).toArray().size(), 1);
    // The folder is asked from the model again, since the path in "before" no longer exists after
    // the rename.
    EXPECT_EQ(onDisk(openMatterOf(model).matterFolder()).clients->first().surname, QStringLiteral("Lowe"));
    EXPECT_FALSE(saveStateOf(model).hasUnsavedChanges());
    EXPECT_TRUE(model.saveSucceeded());
}

TEST_F(MatterSaveTest, AFormWithoutClientNamesIsWrittenWithoutClients)
{
    MatterRecordModel &model =
        loadedModel(writeMatter(matterRecord(QStringLiteral("2025-00042"), QStringLiteral("Misc"))));
    // Starts with a value that no announcement would carry. If the announcement never came, the
    // name would stay "unset" and the check for an empty name would fail.
    QString clientName = QStringLiteral("unset");
    QObject::connect(&hub, &NotificationHub::matterDidSave, &hub, [&clientName](const QVariantMap &info) {
        clientName = info.value(QStringLiteral("clientName")).toString();
    });
    openMatterOf(model).updateField(QStringLiteral("property.lot"), QStringLiteral("3"), MutationSource::userInput);
    // The argument true makes this an autosave, which the check on the banner depends on.
    EXPECT_TRUE(await(openMatterOf(model).save(true)));
    settle();
    // The list is absent from the record, not present and empty.
    EXPECT_FALSE(onDisk(openMatterOf(model).matterFolder()).clients.has_value());
    EXPECT_EQ(clientName, QString());
    EXPECT_FALSE(workspaceOf(model).feedback().actionFeedback().has_value()); // an autosave shows no banner
}

TEST_F(MatterSaveTest, RefusedSavesWriteNothing)
{
    MatterRecordModel &unloaded = newModel();
    // Without a matter the save answers false and also leaves a save error, unlike the read-only
    // refusal further down.
    EXPECT_FALSE(await(openMatterOf(unloaded).save(false)));
    ASSERT_TRUE(lifecycleOf(unloaded).saveError().has_value());
    EXPECT_EQ(lifecycleOf(unloaded).saveError()->description(), QStringLiteral("No matter loaded"));

    MatterRecordModel &model = clientMatter();
    openMatterOf(model).updateField(QStringLiteral("property.lot"), QStringLiteral("3"), MutationSource::userInput);
    // The edit comes first, so there is an unsaved change that the save would otherwise write.
    lifecycleOf(model).setReadOnly(true);
    LogCapture log;
    EXPECT_FALSE(await(openMatterOf(model).save(false)));
    EXPECT_EQ(writer.writes, 0);
    EXPECT_EQ(log.count(QStringLiteral("WARNING"),
                        QStringLiteral("Refusing to save matter 2025-00040: read-only "
                                       "(editing lock held elsewhere)")),
              1);
    // A read-only refusal is logged but is not recorded as a save error.
    EXPECT_FALSE(lifecycleOf(model).saveError().has_value());

    // The same refusal through saveNow also tells the user, by way of an error banner.
    EXPECT_FALSE(await(saveStateOf(model).saveNow()));
    EXPECT_EQ(workspaceOf(model).feedback().actionFeedback()->message,
              QStringLiteral("Cannot save -- matter is locked by another user"));
    EXPECT_EQ(workspaceOf(model).feedback().actionFeedback()->type, ActionFeedback::FeedbackType::error);
    // The refused edit stays pending; it is neither dropped nor marked as failed.
    EXPECT_EQ(saveStateOf(model).autoSaveStatus(), AutoSaveStatus::pendingChanges());
}

TEST_F(MatterSaveTest, AFailedWriteKeepsTheMatterDirtyAndSaysWhy)
{
    MatterRecordModel &model = clientMatter();
    openMatterOf(model).updateField(QStringLiteral("property.lot"), QStringLiteral("3"), MutationSource::userInput);
    // Set after the matter has been written and loaded, so the failure concerns just the save that
    // follows.
    writer.fail = true;
    LogCapture log;
    EXPECT_FALSE(await(saveStateOf(model).saveNow()));
    EXPECT_TRUE(saveStateOf(model).hasUnsavedChanges());
    // The status carries a fixed short text, while the banner adds the reason after its "Failed to
    // save: " prefix.
    EXPECT_EQ(saveStateOf(model).autoSaveStatus(), AutoSaveStatus::failed(QStringLiteral("Save failed")));
    ASSERT_TRUE(workspaceOf(model).feedback().actionFeedback().has_value());
    EXPECT_TRUE(workspaceOf(model).feedback().actionFeedback()->message.startsWith(QStringLiteral("Failed to save: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("[ERROR] ")));
    EXPECT_TRUE(lifecycleOf(model).saveError().has_value());
}

TEST_F(MatterSaveTest, RequestsDuringASaveShareOneFollowUpSave)
{
    MatterRecordModel &model = clientMatter();
    writer.delay = std::chrono::seconds(1);
    openMatterOf(model).updateField(QStringLiteral("property.lot"), QStringLiteral("3"), MutationSource::userInput);
    // The writer needs a second, so this save is still running while the three requests below are
    // made.
    const QFuture<bool> first = saveStateOf(model).saveNow();
    // Attached once the first save is under way, so it counts the banners from its end onwards.
    QSignalSpy banners(&workspaceOf(model).feedback(), &MatterFeedbackModel::actionFeedbackChanged);
    QList<QFuture<bool>> queued;
    for (int i = 0; i < 3; ++i)
        queued.append(openMatterOf(model).save(false));
    EXPECT_TRUE(model.pendingSaveRequested());
    for (const QFuture<bool> &request : queued)
        EXPECT_FALSE(request.isFinished()); // answered by the save that carries them, not at once

    // The first write ends after one second and the follow-up starts at once. The writer counts a
    // write when it starts, so the count is already two here although the second write has another
    // second to run.
    advance(std::chrono::seconds(1));
    EXPECT_TRUE(first.isFinished());
    EXPECT_EQ(writer.writes, 2); // the follow-up has started
    advance(std::chrono::seconds(1));
    for (const QFuture<bool> &request : queued)
        EXPECT_TRUE(await(request));
    // Leaves room for a third write, which must not come, and for the banner of the first save to
    // go away.
    advance(std::chrono::seconds(5));
    EXPECT_EQ(writer.writes, 2);
    EXPECT_EQ(banners.count(), 2); // "Changes saved" of the first save, then cleared; none of the follow-up
}

TEST_F(MatterSaveTest, AnEditDuringTheWriteKeepsTheMatterDirtyAndSavesAgain)
{
    MatterRecordModel &model = clientMatter();
    writer.delay = std::chrono::seconds(1);
    openMatterOf(model).updateField(QStringLiteral("property.lot"), QStringLiteral("3"), MutationSource::userInput);
    const QFuture<bool> saving = openMatterOf(model).save(true);
    // The running write carries the value "3", so this edit to "4" can reach the file only through
    // another save.
    openMatterOf(model).updateField(QStringLiteral("property.lot"), QStringLiteral("4"), MutationSource::userInput);
    advance(std::chrono::seconds(1));
    // The first save answers true although the matter is dirty again: it reports on its own write,
    // not on later edits.
    EXPECT_TRUE(await(saving));
    EXPECT_TRUE(saveStateOf(model).hasUnsavedChanges());
    // The second write has started by itself, without a request from the test.
    EXPECT_EQ(writer.writes, 2);
    advance(std::chrono::seconds(1));
    EXPECT_FALSE(saveStateOf(model).hasUnsavedChanges());
    // No client name has changed, so the folder has kept its first path.
    EXPECT_EQ(onDisk(m_folder).customData.value(QStringLiteral("property.lot")), QStringLiteral("4"));
}

// Changes the dirty test cannot compare, made while a slow write runs, reach the file with the
// follow-up save and are never replaced by the copy that was written.
TEST_F(MatterSaveTest, ChangesMadeDuringASlowWriteAreOnDiskAfterTheFollowUp)
{
    // Each case pairs a change made to the model during the write with a test that looks for it in
    // the record read back from disk.
    struct Case
    {
        const char *name;
        std::function<void(MatterRecordModel &)> change;
        std::function<bool(const MatterMetadata &)> onDisk;
    };
    const Case cases[] = {
        {"a toggled date",
         [](MatterRecordModel &m) { m.criticalDates().toggleCriticalDate(QStringLiteral("settlement")); },
         [](const MatterMetadata &d) {
             return d.calendar->entries.first().status == CalendarEntry::Status::completed;
         }},
        {"a Notion link",
         [](MatterRecordModel &m) {
             // Goes to the metadata directly and not through a form field, so a comparison of form
             // values would not notice it.
             openMatterOf(m).changeMetadata([](MatterMetadata &d) {
                 d.crm = MatterMetadata::CRMMetadata{QStringLiteral("notion"), QStringLiteral("client-page"),
                                                     QStringLiteral("matter-page"), QStringLiteral("clients"),
                                                     QStringLiteral("matters")};
             });
         },
         [](const MatterMetadata &d) { return d.crm && d.crm->matterPageId == QLatin1String("matter-page"); }},
        {"a grant date",
         [](MatterRecordModel &m) {
             openMatterOf(m).changeMetadata(
                 [](MatterMetadata &d) { d.grantIssuedAt = QDateTime(QDate(2025, 6, 1), QTime(0, 0), Qt::UTC); });
         },
         [](const MatterMetadata &d) { return d.grantIssuedAt.has_value(); }},
        {"a screening record",
         [](MatterRecordModel &m) {
             openMatterOf(m).changeMetadata([](MatterMetadata &d) {
                 ScreeningCheckRecord record;
                 record.id = QUuid::createUuid();
                 record.checkedAt = QDateTime(QDate(2025, 6, 1), QTime(0, 0), Qt::UTC);
                 record.operatorName = QStringLiteral("Kim");
                 d.screeningChecks.append(record);
             });
         },
         [](const MatterMetadata &d) { return d.screeningChecks.size() == 1; }},
        {"the interview dismissed", [this](MatterRecordModel &m) { navigationOf(m).dismissInterview(); },
         [](const MatterMetadata &d) { return d.interviewDismissed.value_or(false); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MatterRecordModel &model = datedMatter();
        writer.delay = std::chrono::seconds(3);
        // The edit gives the slow save something to write. Waiting out the form's debounce
        // afterwards keeps its delayed work from falling into the time of the write, where it
        // would blur the effect of the case's own change.
        openMatterOf(model).updateField(QStringLiteral("property.lot"), QStringLiteral("9"), MutationSource::userInput);
        advance(FormStore::kCascadeDebounce);
        const QFuture<bool> slow = openMatterOf(model).save(true);
        // Made after the save has started, so the copy being written does not hold it.
        c.change(model);
        advance(std::chrono::seconds(3));
        EXPECT_TRUE(await(slow));
        // The finished write must not clear the dirty state, because the change of this case is
        // not in the file yet.
        EXPECT_TRUE(saveStateOf(model).hasUnsavedChanges());
        // The follow-up write takes three seconds as well, so four seconds cover it with one to
        // spare.
        advance(std::chrono::seconds(4));
        // The outer onDisk is the test belonging to the case; the inner one is the fixture's
        // reader for the saved record.
        EXPECT_TRUE(c.onDisk(onDisk(m_folder)));
        EXPECT_FALSE(saveStateOf(model).hasUnsavedChanges());
        // The writer has to be quick again before the next round, since datedMatter waits only for
        // the auto-save delay. The extra time lets leftover saves of this model finish before the
        // next case writes the same matter number.
        writer.delay = {};
        advance(MatterRecordModel::kAutoSaveDelay * 2);
    }
}

TEST_F(MatterSaveTest, AQueuedInvoiceRecordAnswersTheOutcomeOfItsFollowUpSave)
{
    MatterRecordModel &model = clientMatter();
    writer.delay = std::chrono::seconds(1);
    openMatterOf(model).updateField(QStringLiteral("property.lot"), QStringLiteral("3"), MutationSource::userInput);
    const QFuture<bool> running = openMatterOf(model).save(true);
    InvoiceRecord invoice;
    invoice.number = QStringLiteral("2025-00040-1");
    invoice.generatedAt = clock.now();
    invoice.fileName = QStringLiteral("Tax Invoice 2025-00040-1.xlsx");
    // A save is running, so the invoice has to wait for the next one and its future stays open.
    const QFuture<bool> recorded = openMatterOf(model).recordInvoice(invoice, InvoiceDevoz{});
    EXPECT_FALSE(recorded.isFinished());
    // The first write is already under way and still succeeds; the flag affects the write that
    // starts after it.
    writer.fail = true; // the follow-up's write fails
    // The first second ends the running write and starts the follow-up, and the second one ends
    // the follow-up.
    advance(std::chrono::seconds(1));
    advance(std::chrono::seconds(1));
    EXPECT_TRUE(await(running));
    // The invoice request answers false, although the save that was running when it was made
    // succeeded.
    EXPECT_FALSE(await(recorded));
    EXPECT_EQ(saveStateOf(model).autoSaveStatus(), AutoSaveStatus::failed(QStringLiteral("Save failed")));
}

TEST_F(MatterSaveTest, ASurnameChangeRenamesTheFolderTitleAndRecentEntry)
{
    MatterRecordModel &model = clientMatter();
    const QString oldFolder = openMatterOf(model).matterFolder();
    // Gives the recent list an entry with the old path, so the test can see that the rename
    // changes it.
    app->recentMatters().recordOpened(oldFolder,
                                      RecentMattersService::MatterSummary::from(*openMatterOf(model).metadata()));
    QSignalSpy moved(&model, &MatterRecordModel::matterFolderRenamed);
    openMatterOf(model).updateField(QStringLiteral("client.surname"), QStringLiteral("Lowe"),
                                    MutationSource::userInput);
    openMatterOf(model).updateField(QStringLiteral("client1.surname"), QStringLiteral("Lowe"),
                                    MutationSource::userInput);
    LogCapture log;
    EXPECT_TRUE(await(saveStateOf(model).saveNow()));

    // The expected name is worked out from the record just saved, so the test does not spell out
    // the naming pattern.
    const QString newName = patternName(onDisk(openMatterOf(model).matterFolder()));
    EXPECT_NE(openMatterOf(model).matterFolder(), oldFolder);
    EXPECT_EQ(QFileInfo(openMatterOf(model).matterFolder()).fileName(), newName);
    EXPECT_FALSE(QFileInfo::exists(oldFolder));
    // The title has to follow the folder name both in memory and in the file.
    EXPECT_EQ(openMatterOf(model).metadata()->matterTitle, newName);
    EXPECT_EQ(onDisk(openMatterOf(model).matterFolder()).matterTitle, newName);
    EXPECT_EQ(app->recentMatters().recentMatters().first().folderPath, openMatterOf(model).matterFolder());
    EXPECT_EQ(workspaceOf(model).feedback().actionFeedback()->message, QStringLiteral("Changes saved, folder renamed"));
    ASSERT_EQ(moved.count(), 1);
    // The signal's first argument is the old folder, which lets a listener find what it had stored
    // under that path.
    EXPECT_EQ(moved.first().at(0).toString(), oldFolder);
    EXPECT_EQ(log.count(QStringLiteral("INFO"),
                        QStringLiteral("Auto-renamed matter folder: '") + QFileInfo(oldFolder).fileName()
                            + QStringLiteral("' \u2192 '") + newName + QLatin1Char('\'')),
              1);
    EXPECT_FALSE(saveStateOf(model).hasUnsavedChanges()); // the title is what the file holds
}

TEST_F(MatterSaveTest, AnEditOfEitherKeyOfTheFirstClientIsSavedAsTheFirstClients)
{
    for (const char *key : {"client.surname", "client1.surname"}) {
        SCOPED_TRACE(key);
        // Character 6 is the one after "client": a dot in "client.surname" and a 1 in
        // "client1.surname". The keys thus get matters 2025-00042 and 2025-00043, and the second
        // round does not meet the folder of the first.
        MatterRecordModel &model = clientMatter(QStringLiteral("2025-0004") + QLatin1Char(key[6] == '1' ? '3' : '2'));
        openMatterOf(model).updateField(QLatin1String(key), QStringLiteral("Lowe"), MutationSource::userInput);
        // An edit of one key must appear under both, or the save could find two different surnames
        // for the same client.
        EXPECT_EQ(openMatterOf(model).formData().value(QStringLiteral("client.surname")), QStringLiteral("Lowe"));
        EXPECT_EQ(openMatterOf(model).formData().value(QStringLiteral("client1.surname")), QStringLiteral("Lowe"));
        EXPECT_TRUE(await(saveStateOf(model).saveNow()));
        EXPECT_EQ(onDisk(openMatterOf(model).matterFolder()).clients->first().surname, QStringLiteral("Lowe"));
    }
}

TEST_F(MatterSaveTest, ARenameBlockedByAnExistingFolderIsTriedAgainNextSave)
{
    MatterRecordModel &model = clientMatter();
    const QString oldFolder = openMatterOf(model).matterFolder();
    openMatterOf(model).updateField(QStringLiteral("client.surname"), QStringLiteral("Lowe"),
                                    MutationSource::userInput);
    openMatterOf(model).updateField(QStringLiteral("client1.surname"), QStringLiteral("Lowe"),
                                    MutationSource::userInput);
    // The name the save will ask for is worked out on a copy, so the model's own record is left
    // alone.
    MatterMetadata renamed = *openMatterOf(model).metadata();
    renamed.clients->first().surname = QStringLiteral("Lowe");
    const QString blocker = QFileInfo(oldFolder).absolutePath() + QLatin1Char('/') + patternName(renamed);
    // A folder with the wanted name now exists beside the matter's own, which blocks the rename.
    QDir().mkpath(blocker);

    LogCapture log;
    // The save still succeeds, because the file is written even if the folder cannot be renamed.
    // The banner then leaves out the rename.
    EXPECT_TRUE(await(saveStateOf(model).saveNow()));
    EXPECT_EQ(openMatterOf(model).matterFolder(), oldFolder);
    EXPECT_EQ(workspaceOf(model).feedback().actionFeedback()->message, QStringLiteral("Changes saved"));
    EXPECT_TRUE(log.contains(QStringLiteral("[WARNING] ")));
    EXPECT_TRUE(log.contains(QStringLiteral("Auto-rename failed (folder may be in use): ")));

    QDir(blocker).removeRecursively();
    // Nothing has been edited since the last save. The rename is still outstanding and is carried
    // out now that the name is free.
    EXPECT_TRUE(await(saveStateOf(model).saveNow()));
    EXPECT_EQ(openMatterOf(model).matterFolder(), blocker);
}

} // namespace
