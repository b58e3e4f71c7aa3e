// The edit-details model over a matter folder on a temporary matters root.
#include "NewMatterTestSupport.h"

#include "foundation/events/NotificationHub.h"
#include "records/MatterMetadata.h"
#include "ui/newmatter/model/EditMatterDetailsViewModel.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gmock/gmock.h>

#include <algorithm>

namespace {

using Values = EditMatterDetailsViewModel::FieldValues;

// Doubles as the folder name under the matters root and as the record's own title, so the log
// lines and the default value of matter.re_line can both be compared with it.
const QString kTitle = QStringLiteral("2026-00007 - LEE Ann - Will");

// Fixture that starts each test from one saved matter: two clients, one custom field and an
// installed template pack. The tests drive the model through load, form edit and save, then read
// the metadata file back separately, so a check on stored data doesn't lean on what the model
// still holds in memory.
class EditMatterDetailsViewModelTest : public NewMatterTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the lines below use its matters root and clock. The
        // pack name equals the record's matterType, which is how a loaded model comes to have a
        // template.
        NewMatterTest::SetUp();
        installPack(QStringLiteral("Wills"));
        m_folder = QDir(mattersRoot()).filePath(kTitle);
        QDir().mkpath(m_folder);
        MatterMetadata record;
        record.version = QStringLiteral("1.0");
        record.matterNumber = QStringLiteral("2026-00007");
        record.matterTitle = kTitle;
        record.matterType = QStringLiteral("Wills");
        record.createdDate = m_clock.now();
        record.clients = QList<Client>{client(QStringLiteral("Ann"), QStringLiteral("Lee")),
                                       client(QStringLiteral("Bob"), QStringLiteral("Tan"))};
        record.customData = {{QStringLiteral("will.executor_name"), QStringLiteral("Bea Example")}};
        writeRecord(record);
    }

    // Writes past the model, so a test can also use it to play another writer. A failed ASSERT
    // here leaves just this helper; a test that calls it runs on with the failure recorded.
    void writeRecord(const MatterMetadata &record) const
    {
        ASSERT_TRUE(record.save(m_folder, mattersRoot()).has_value());
    }
    // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void. A failed
    // load yields an empty record, so the caller's checks fail instead of dereferencing nothing.
    MatterMetadata onDisk() const
    {
        auto loaded = MatterMetadata::load(m_folder);
        EXPECT_TRUE(loaded.has_value());
        return loaded ? *loaded : MatterMetadata{};
    }
    // The file name is built from the matter number, so the literal has to match the one SetUp
    // stores.
    QString metadataFile() const
    {
        return QDir(m_folder).filePath(MatterMetadata::fileName(QStringLiteral("2026-00007")));
    }

    EditMatterDetailsViewModel::Services services() { return {*m_templates, *m_locks, m_clock, m_hub, m_handOver}; }

    // Waits for the load to finish before handing the model out, so callers can edit and save at
    // once.
    std::unique_ptr<EditMatterDetailsViewModel> loadedModel()
    {
        auto model = std::make_unique<EditMatterDetailsViewModel>(services());
        await(model->load(m_folder));
        EXPECT_TRUE(model->metadata().has_value());
        return model;
    }
    // Swaps one key into a copy of the whole form and sets it back, leaving the other values
    // alone. The unsaved flag is recomputed explicitly here, so a test can read it straight after
    // an edit.
    static void edit(EditMatterDetailsViewModel &model, const QString &key, const QString &value)
    {
        Values form = model.formData();
        form.insert(key, value);
        model.setFormData(form);
        model.recomputeUnsavedChanges();
    }

    QString m_folder;
    NotificationHub m_hub;
    EditMatterDetailsViewModel::HandOver m_handOver;
};

} // namespace

TEST_F(EditMatterDetailsViewModelTest, ASaveWritesTheClientsAndFieldsAndASecondSaveInARowPasses)
{
    LogCapture log;
    auto model = loadedModel();
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Loaded matter details for: ") + kTitle), 1);
    ASSERT_TRUE(model->matterTemplate().has_value());
    EXPECT_EQ(model->matterTemplate()->name, QStringLiteral("Wills"));
    // Form keys number clients from 1, while the record's list counts from 0: client2 is
    // clients->at(1).
    EXPECT_EQ(model->formData().value(QStringLiteral("client2.surname")), QStringLiteral("Tan"));
    EXPECT_FALSE(model->hasUnsavedChanges());

    edit(*model, QStringLiteral("will.executor_name"), QStringLiteral("Cy Example"));
    EXPECT_TRUE(model->hasUnsavedChanges());
    // The flag follows the values, not the act of editing: Bea to Cy sets it, and typing Bea again
    // clears it.
    edit(*model, QStringLiteral("will.executor_name"), QStringLiteral("Bea Example"));
    EXPECT_FALSE(model->hasUnsavedChanges());
    edit(*model, QStringLiteral("will.executor_name"), QStringLiteral("Cy Example"));
    edit(*model, QStringLiteral("client2.email"), QStringLiteral("bob@example.com"));

    EXPECT_TRUE(await(model->save()));
    EXPECT_TRUE(model->saveSucceeded());
    EXPECT_FALSE(model->hasUnsavedChanges());
    EXPECT_FALSE(model->error().has_value());
    EXPECT_EQ(log.count(QStringLiteral("INFO"),
                        QStringLiteral("Saved matter details for: ") + kTitle + QStringLiteral(" with 2 client(s)")),
              1);
    MatterMetadata saved = onDisk();
    EXPECT_EQ(saved.customData.value(QStringLiteral("will.executor_name")), QStringLiteral("Cy Example"));
    ASSERT_TRUE(saved.clients.has_value());
    ASSERT_EQ(saved.clients->size(), 2);
    EXPECT_EQ(saved.clients->at(1).email, QStringLiteral("bob@example.com"));
    // Client values belong in the client list; a second copy among the custom fields would be able
    // to disagree with it.
    EXPECT_FALSE(saved.customData.contains(QStringLiteral("client2.email")));
    EXPECT_FALSE(saved.customData.contains(QStringLiteral("clients.count")));

    // The first save changed the file itself. This one passes only if the model takes its own
    // write as the new starting point and not as somebody else's change.
    edit(*model, QStringLiteral("will.executor_name"), QStringLiteral("Di Example"));
    EXPECT_TRUE(await(model->save()));
    EXPECT_EQ(onDisk().customData.value(QStringLiteral("will.executor_name")), QStringLiteral("Di Example"));
}

TEST_F(EditMatterDetailsViewModelTest, AnotherWritersChangeSinceTheLoadRefusesTheSaveAndWritesNothing)
{
    auto model = loadedModel();
    MatterMetadata theirs = onDisk();
    theirs.customData.insert(QStringLiteral("will.executor_name"), QStringLiteral("Their Executor"));
    writeRecord(theirs);
    // Moves the modification time 60 seconds ahead, so the outside write differs in time even if
    // it fell within the same file system tick as the first. Qt needs the file open to set it.
    QFile file(metadataFile());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    // Taken after the outside write, so the later comparison shows that the refused save left the
    // other writer's bytes untouched.
    const QByteArray before = readFile(QDir(path()).relativeFilePath(metadataFile()));

    edit(*model, QStringLiteral("will.executor_name"), QStringLiteral("My Executor"));
    LogCapture log;
    EXPECT_FALSE(await(model->save()));

    ASSERT_TRUE(model->error().has_value());
    EXPECT_EQ(model->error()->message,
              QStringLiteral("This matter was changed by someone else (or another window) since you opened Edit "
                             "Details. Your changes were NOT saved."));
    EXPECT_EQ(
        log.count(QStringLiteral("ERROR"), QStringLiteral("Failed to save matter details: ") + model->error()->message),
        1);
    EXPECT_EQ(readFile(QDir(path()).relativeFilePath(metadataFile())), before);
    // A refused save must not cost the user their typing: the form keeps the edit, it still counts
    // as unsaved, and the saving state ends.
    EXPECT_EQ(model->formData().value(QStringLiteral("will.executor_name")), QStringLiteral("My Executor"));
    EXPECT_TRUE(model->hasUnsavedChanges());
    EXPECT_FALSE(model->isSaving());
}

TEST_F(EditMatterDetailsViewModelTest, AKeyTheRecordGivesIsStoredOnlyOnceTheUserChangedIt)
{
    auto model = loadedModel();
    // SetUp stores no such custom field, so this value is filled in from the record's title.
    EXPECT_EQ(model->formData().value(QStringLiteral("matter.re_line")), kTitle);
    edit(*model, QStringLiteral("matter.re_line"), QStringLiteral("Re: Will of Ann Lee"));
    ASSERT_TRUE(await(model->save()));
    MatterMetadata saved = onDisk();
    EXPECT_EQ(saved.customData.value(QStringLiteral("matter.re_line")), QStringLiteral("Re: Will of Ann Lee"));
    // The save must not copy values the user left alone. A stored copy would hide a later change
    // to the record, which the reload below checks with a new matter type.
    for (const char *key : {"matter.matter_number", "matter.type"})
        EXPECT_FALSE(saved.customData.contains(QString::fromLatin1(key))) << key;

    // The record's own values show through where the user never changed them.
    saved.matterType = QStringLiteral("Probate and Estate Administration");
    saved.grantType = QStringLiteral("Probate");
    writeRecord(saved);
    auto reloaded = loadedModel();
    EXPECT_EQ(reloaded->formData().value(QStringLiteral("matter.type")),
              QStringLiteral("Probate and Estate Administration"));
    EXPECT_EQ(reloaded->formData().value(QStringLiteral("matter.re_line")), QStringLiteral("Re: Will of Ann Lee"));
    // Saving without an edit still succeeds; it must neither store the grant type taken from the
    // record nor drop the re line stored earlier.
    ASSERT_TRUE(await(reloaded->save()));
    EXPECT_FALSE(onDisk().customData.contains(QStringLiteral("estate.grant_type")));
    EXPECT_TRUE(onDisk().customData.contains(QStringLiteral("matter.re_line")));
}

TEST_F(EditMatterDetailsViewModelTest, AClientAfterAGapInTheNumbersIsKeptAndRenumbered)
{
    auto model = loadedModel();
    Values form = model->formData();
    // keys() returns a separate list, so removing from the form inside the loop doesn't disturb
    // the iteration.
    for (const QString &key : form.keys()) {
        if (key.startsWith(QLatin1String("client2.")))
            form.remove(key);
    }
    form.insert(QStringLiteral("client3.given_name"), QStringLiteral("Cy"));
    form.insert(QStringLiteral("client3.surname"), QStringLiteral("Dee"));
    model->setFormData(form);
    LogCapture log;

    ASSERT_TRUE(await(model->save()));
    const MatterMetadata saved = onDisk();
    ASSERT_TRUE(saved.clients.has_value());
    ASSERT_EQ(saved.clients->size(), 2);
    // Clients 1 and 3 close up in number order: Lee stays at index 0 and Dee moves to index 1,
    // becoming client2 on the next load.
    EXPECT_EQ(saved.clients->at(0).surname, QStringLiteral("Lee"));
    EXPECT_EQ(saved.clients->at(1).surname, QStringLiteral("Dee"));
    EXPECT_FALSE(saved.customData.contains(QStringLiteral("client3.surname")));
    EXPECT_EQ(
        log.count(QStringLiteral("INFO"),
                  QStringLiteral("Closed a gap in the client numbers: client1, client3 saved as client1, client2")),
        1);
}

TEST_F(EditMatterDetailsViewModelTest, NothingLoadedCannotBeSavedAndAFailedLoadKeepsTheEarlierRecord)
{
    EditMatterDetailsViewModel empty(services());
    LogCapture log;
    EXPECT_FALSE(await(empty.save()));
    ASSERT_TRUE(empty.error().has_value());
    EXPECT_EQ(empty.error()->message, QStringLiteral("No matter metadata loaded"));
    // The refusal is reported through error() alone, with nothing logged.
    EXPECT_TRUE(log.lines().isEmpty());

    auto model = loadedModel();
    // The folder exists but holds no metadata, so the load fails on the missing record and not on
    // a missing folder.
    const QString elsewhere = path(QStringLiteral("Matters/no metadata here"));
    QDir().mkpath(elsewhere);
    await(model->load(elsewhere));
    EXPECT_TRUE(model->error().has_value());
    EXPECT_FALSE(model->isLoading());
    // After the failed load the metadata is still the earlier record, while matterFolder already
    // names the folder that was asked for.
    EXPECT_EQ(model->metadata()->matterTitle, kTitle);
    EXPECT_EQ(model->matterFolder(), elsewhere);
}

TEST_F(EditMatterDetailsViewModelTest, ASaveGoesToTheOpenMatterOrIsAnnouncedWithItsDatesCompiled)
{
    QList<std::pair<QString, Values>> handedOver;
    bool open = true;
    // Stands in for the open matter: returning true means it took the changes, false leaves the
    // model to write and announce them. It captures by reference, so flipping open later changes
    // the answer for the same model.
    m_handOver = [&](const QString &folder, const Values &changed) {
        handedOver.append({folder, changed});
        return open;
    };
    QSignalSpy announced(&m_hub, &NotificationHub::matterDidSave);
    auto model = loadedModel();

    edit(*model, QStringLiteral("will.executor_name"), QStringLiteral("Cy Example"));
    ASSERT_TRUE(await(model->save()));
    ASSERT_EQ(handedOver.size(), 1);
    EXPECT_EQ(handedOver[0].first, m_folder);
    // Just the changed value is handed over, not the whole form with its client fields.
    EXPECT_EQ(handedOver[0].second, (Values{{QStringLiteral("will.executor_name"), QStringLiteral("Cy Example")}}));
    EXPECT_EQ(announced.size(), 0); // the open matter's own save tells the others

    open = false;
    edit(*model, QStringLiteral("will.signing_date"), QStringLiteral("2026-03-02"));
    ASSERT_TRUE(await(model->save()));
    ASSERT_EQ(announced.size(), 1);
    // The first index picks the emission, the second its argument, which is a map keyed by the
    // hub's constants.
    const QVariantMap info = announced[0][0].toMap();
    EXPECT_EQ(info.value(QString::fromLatin1(NotificationHub::kFolderPathKey)).toString(), m_folder);
    // With two clients on record, the announcement carries the first one's name.
    EXPECT_EQ(info.value(QString::fromLatin1(NotificationHub::kClientNameKey)).toString(), QStringLiteral("Ann Lee"));
    const MatterMetadata saved = onDisk();
    ASSERT_TRUE(saved.calendar.has_value());
    // Looks the entry up by id, so other entries and their order don't matter. The date typed as
    // 2026-03-02 must arrive in the calendar as year 2026, month 3, day 2.
    const auto signing = std::find_if(saved.calendar->entries.begin(), saved.calendar->entries.end(),
                                      [](const CalendarEntry &entry) { return entry.id == QStringLiteral("signing"); });
    ASSERT_NE(signing, saved.calendar->entries.end());
    EXPECT_EQ(signing->date, (PlainDate{2026, 3, 2}));
}
