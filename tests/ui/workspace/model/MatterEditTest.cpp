/*
 * Checks how edits reach an open matter: which sources mark a key as edited by the user, when an
 * edit counts as unsaved or starts the autosave, and what is derived from the form's values. Tests
 * write a matter, load it as a MatterRecordModel and change it through updateField, then compare
 * form data, the userEditedKeys of the metadata and the save state. Time is moved by advance, and
 * writer counts and keeps what was saved, so autosave can be checked without waiting. The last
 * tests cover the settlement write-back and values handed over from another screen.
 */
#include "LogCapture.h"
#include "RecordFixture.h"

#include "matters/RolePersonMapper.h"
#include "ui/workspace/model/ClientPeople.h"
#include "ui/workspace/model/SavedValuesHandOver.h"
#include "ui/workspace/model/SettlementWriteBack.h"

#include <QSignalSpy>

namespace {

// Matters of a type with no template pack: no form store, the model's own pipeline.
class MatterEditTest : public RecordTest
{
protected:
    MatterRecordModel &plainMatter(const QHash<QString, QString> &values = {},
                                   const QString &type = QStringLiteral("Misc"))
    {
        return loadedModel(writeMatter(matterRecord(QStringLiteral("2025-00007"), type, values)));
    }

    // Reads the mark from the matter's metadata, where it is kept apart from the value: a blank
    // value can be marked and a filled one unmarked.
    static bool userEdited(const MatterRecordModel &model, const QString &key)
    {
        return openMatterOf(model).metadata()->userEditedKeys.contains(key);
    }
};

const QString kLotKey = QStringLiteral("property.lot");

// User input, programmaticUser and testHarness mark a key when the value has content and unmark it
// when it is blank. Engine recomputation and undo leave the mark as it was, blank or not.
TEST_F(MatterEditTest, EachSourceMarksOrUnmarksTheKeyByTheBlankRule)
{
    struct Case
    {
        MutationSource source;
        const char *value;
        bool editedBefore;
        bool editedAfter;
    };
    const Case cases[] = {
        {MutationSource::userInput, "12", false, true},
        {MutationSource::userInput, "  \t ", true, false}, // spaces only: stored, and no longer the user's
        {MutationSource::userInput, "\n", false, true},    // a line break is content
        {MutationSource::programmaticUser, "12", false, true},
        {MutationSource::testHarness, "", true, false},
        {MutationSource::engineRecompute, "12", false, false},
        {MutationSource::engineRecompute, "", true, true},
        {MutationSource::undo, "12", false, false},
        {MutationSource::undo, "", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " from source " + std::to_string(int(c.source)));
        // Every row starts from "old", which none of them writes, so each update is a real change;
        // writing an equal value would be ignored.
        MatterRecordModel &model = plainMatter({{kLotKey, QStringLiteral("old")}});
        model.setUserEdited(c.editedBefore, kLotKey);
        openMatterOf(model).updateField(kLotKey, QString::fromUtf8(c.value), c.source);
        // The value is stored exactly as given: the spaces and tab of the second row are kept,
        // even though they count as blank for the mark.
        EXPECT_EQ(openMatterOf(model).formData().value(kLotKey), QString::fromUtf8(c.value));
        EXPECT_EQ(userEdited(model, kLotKey), c.editedAfter);
    }
}

// The name follows a new type when it is empty or equal to the old type. With the type at
// Purchase, the names "" and "Purchase" become "Sale", while "Smith purchase" stays.
TEST_F(MatterEditTest, ANewMatterTypeCarriesTheNameOnlyWhenTheNameFollowedTheType)
{
    struct Case
    {
        const char *name;
        const char *expected;
    };
    const Case cases[] = {{"", "Sale"}, {"Purchase", "Sale"}, {"Smith purchase", "Smith purchase"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MatterRecordModel &model = plainMatter({{QStringLiteral("matter.name"), QString::fromUtf8(c.name)}});
        openMatterOf(model).updateField(QStringLiteral("matter.type"), QStringLiteral("Purchase"),
                                        MutationSource::engineRecompute);
        // Set again after the type, since the change to Purchase may itself have altered the name,
        // and each row has to start from its own.
        openMatterOf(model).updateField(QStringLiteral("matter.name"), QString::fromUtf8(c.name),
                                        MutationSource::engineRecompute);
        openMatterOf(model).updateField(QStringLiteral("matter.type"), QStringLiteral("Sale"),
                                        MutationSource::userInput);
        EXPECT_EQ(openMatterOf(model).formData().value(QStringLiteral("matter.name")), QString::fromUtf8(c.expected));
        // A name carried along by the type is not the user's own, even though the user made the
        // change of type.
        EXPECT_FALSE(userEdited(model, QStringLiteral("matter.name")));
    }
}

TEST_F(MatterEditTest, WritingTheSameValueChangesNothingAndRestartsNoTimer)
{
    MatterRecordModel &model = plainMatter({{kLotKey, QStringLiteral("1")}});
    openMatterOf(model).updateField(kLotKey, QStringLiteral("2"), MutationSource::userInput);
    // Uses up 2 of the autosave's 2.5 seconds. If the repeated write restarted the timer, the save
    // would come at 4.5 seconds and no write would be counted after the next 500 ms.
    advance(std::chrono::milliseconds(2000));
    // Both spies are attached after the first edit, so they count just what the repeat causes.
    QSignalSpy formData(&model, &MatterRecordModel::formDataChanged);
    QSignalSpy dirty(&model, &MatterRecordModel::lastEditTimeChanged);
    openMatterOf(model).updateField(kLotKey, QStringLiteral("2"), MutationSource::userInput);
    EXPECT_EQ(formData.count(), 0);
    EXPECT_EQ(dirty.count(), 0);
    advance(std::chrono::milliseconds(500));
    EXPECT_EQ(writer.writes, 1); // 2.5 s after the first edit, not after the repeat
}

TEST_F(MatterEditTest, AnEditRevertedBeforeTheAutosaveIsCleanAndSavesNothing)
{
    MatterRecordModel &model = plainMatter({{kLotKey, QStringLiteral("1")}});
    // Marked beforehand, because the edit below would mark the key itself and the mark would
    // outlast the return to "1", leaving the record different from the saved one.
    model.setUserEdited(true, kLotKey);
    writer.writes = 0;
    // Lets the save of that mark happen now, so that the count set back to zero below covers the
    // edit and its reversal alone.
    advance(MatterRecordModel::kAutoSaveDelay);
    writer.writes = 0;
    openMatterOf(model).updateField(kLotKey, QStringLiteral("2"), MutationSource::userInput);
    EXPECT_TRUE(saveStateOf(model).hasUnsavedChanges());
    openMatterOf(model).updateField(kLotKey, QStringLiteral("1"), MutationSource::userInput);
    // Unsaved means different from what was saved, not merely touched: back at "1", the matter is
    // clean again.
    EXPECT_FALSE(saveStateOf(model).hasUnsavedChanges());
    advance(MatterRecordModel::kAutoSaveDelay);
    EXPECT_EQ(writer.writes, 0);
}

TEST_F(MatterEditTest, UndoRestoresTheValueAndTheUserEditedFlag)
{
    MatterRecordModel &model = plainMatter({{kLotKey, QString()}});
    model.setUserEdited(true, kLotKey); // blank but set by hand
    const QString before = openMatterOf(model).formData().value(kLotKey);
    const bool wasEdited = userEdited(model, kLotKey);
    openMatterOf(model).updateField(kLotKey, QStringLiteral("14"), MutationSource::userInput);
    // The earlier flag is passed along with the value, because a blank written as user input would
    // take the mark away.
    openMatterOf(model).restoreFieldForUndo(kLotKey, before, wasEdited);
    EXPECT_EQ(openMatterOf(model).formData().value(kLotKey), QString());
    EXPECT_TRUE(userEdited(model, kLotKey));
}

TEST_F(MatterEditTest, ReadOnlyMattersIgnoreEveryEdit)
{
    MatterRecordModel &model = plainMatter({{kLotKey, QStringLiteral("1")}});
    lifecycleOf(model).setReadOnly(true);
    openMatterOf(model).updateField(kLotKey, QStringLiteral("2"), MutationSource::userInput);
    // Marking a key is an edit as well, and would otherwise make the matter unsaved with its
    // values unchanged.
    model.setUserEdited(true, kLotKey);
    EXPECT_EQ(openMatterOf(model).formData().value(kLotKey), QStringLiteral("1"));
    EXPECT_FALSE(saveStateOf(model).hasUnsavedChanges());
    // Idle shows that the ignored edits did not schedule an autosave either.
    EXPECT_EQ(saveStateOf(model).autoSaveStatus(), AutoSaveStatus::idle());
}

TEST_F(MatterEditTest, ClientPeopleNameClientsOneAndTwoFromTheForm)
{
    MatterRecordModel &model = plainMatter({
        {QStringLiteral("client.full_name"), QStringLiteral("  ")},
        {QStringLiteral("client.given_name"), QStringLiteral(" Ann ")},
        {QStringLiteral("client.surname"), QStringLiteral("Lee")},
    });
    // The flattened record carries its own client keys; the form's values decide.
    openMatterOf(model).updateField(QStringLiteral("client.full_name"), QStringLiteral("  "),
                                    MutationSource::userInput);
    openMatterOf(model).updateField(QStringLiteral("client.given_name"), QStringLiteral(" Ann "),
                                    MutationSource::userInput);
    openMatterOf(model).updateField(QStringLiteral("client.surname"), QStringLiteral("Lee"), MutationSource::userInput);
    openMatterOf(model).updateField(QStringLiteral("client2.full_name"), QString(), MutationSource::userInput);
    // A full name of spaces counts as missing, so the name is put together from the trimmed parts:
    // " Ann " and "Lee" give "Ann Lee". Client 2 has no name and is not offered.
    EXPECT_EQ(ClientPeople(model).offered(), (QList<PersonPickerClient>{{1, QStringLiteral("Ann Lee")}}));

    // A present but empty "given_names" hides "given_name".
    openMatterOf(model).updateField(QStringLiteral("client.given_names"), QStringLiteral("x"),
                                    MutationSource::userInput);
    // Blanked after holding "x", so the key stays in the form with an empty value. Its presence
    // decides, and just the surname is left of the name.
    openMatterOf(model).updateField(QStringLiteral("client.given_names"), QString(), MutationSource::userInput);
    EXPECT_EQ(ClientPeople(model).offered(), (QList<PersonPickerClient>{{1, QStringLiteral("Lee")}}));

    openMatterOf(model).updateField(QStringLiteral("client2.full_name"), QStringLiteral("Bo Lee"),
                                    MutationSource::userInput);
    EXPECT_EQ(ClientPeople(model).offered().size(), 2);
    // A full name with content is used as it is, and the entry keeps the client's number 2.
    EXPECT_EQ(ClientPeople(model).offered().at(1), (PersonPickerClient{2, QStringLiteral("Bo Lee")}));
}

TEST_F(MatterEditTest, CopyPersonMarksEveryKeyItWritesAsTheUsers)
{
    MatterRecordModel &model = plainMatter();
    openMatterOf(model).updateField(QStringLiteral("client.full_name"), QStringLiteral("Ann Lee"),
                                    MutationSource::userInput);
    openMatterOf(model).updateField(QStringLiteral("client.given_name"), QStringLiteral("Ann"),
                                    MutationSource::userInput);
    openMatterOf(model).updateField(QStringLiteral("client.surname"), QStringLiteral("Lee"), MutationSource::userInput);
    openMatterOf(model).updateField(QStringLiteral("client.address"), QStringLiteral("1 Main St"),
                                    MutationSource::userInput);
    openMatterOf(model).copyPerson(1, QStringLiteral("executor"), QStringLiteral("executor1"));

    // The expected pairs come from the mapper itself, so the test follows its rules and checks
    // that the model wrote each pair and marked its key.
    const auto pairs = RolePersonMapper::applyPerson(1, QStringLiteral("executor"), QStringLiteral("executor1"),
                                                     openMatterOf(model).formData(), false);
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(pairs.isEmpty());
    for (const auto &[key, value] : pairs) {
        EXPECT_EQ(openMatterOf(model).formData().value(key), value) << key.toStdString();
        EXPECT_TRUE(userEdited(model, key)) << key.toStdString();
    }
    EXPECT_TRUE(saveStateOf(model).hasUnsavedChanges());
}

TEST_F(MatterEditTest, WillsMattersAreToldByTheWordsOfTheirType)
{
    struct Case
    {
        const char *type;
        bool wills;
    };
    // The singular alone is not enough: "Will" is refused, while the same word beside "POA" or
    // "Estate planning" is accepted. The plural is accepted on its own and in a longer type.
    const Case cases[] = {
        {"Wills", true},          {"Will", false},    {"Will - POA", true}, {"Estate planning (will)", true},
        {"Wills/POA & EG", true}, {"Probate", false}, {"", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(plainMatter({}, QString::fromUtf8(c.type)).isWillsMatter(), c.wills);
    }
}

TEST_F(MatterEditTest, MirrorWillsNeedTwoSavedClientsOfAWillsMatter)
{
    MatterMetadata metadata = matterRecord(QStringLiteral("2025-00008"), QStringLiteral("Wills"));
    Client first;
    first.fullName = QStringLiteral("Ann Lee");
    Client second;
    second.fullName = QStringLiteral("Bo Lee");
    // The clients are part of the record that is written and loaded, not typed into the form
    // afterwards.
    metadata.clients = QList<Client>{first, second};
    EXPECT_TRUE(openMatterOf(loadedModel(writeMatter(metadata))).canGenerateMirrorWills());
    metadata.clients = QList<Client>{first};
    // The second matter gets its own number and folder, so it does not meet the first one, which
    // is already open.
    metadata.matterNumber = QStringLiteral("2025-00009");
    EXPECT_FALSE(
        openMatterOf(loadedModel(writeMatter(metadata, QStringLiteral("one client")))).canGenerateMirrorWills());
}

TEST_F(MatterEditTest, DerivedTextsOfTheModel)
{
    MatterMetadata metadata = matterRecord(QStringLiteral("2025-00010"), QStringLiteral("Misc"),
                                           {{QStringLiteral("property.address"), QString()},
                                            {QStringLiteral("property.full_address"), QStringLiteral("2 Side St")}});
    Client first;
    first.fullName = QStringLiteral("Ann Lee");
    Client second;
    metadata.clients = QList<Client>{first, second};
    MatterRecordModel &model = loadedModel(writeMatter(metadata));
    // The second client has no name but still takes its place in the joined text, which therefore
    // ends in the separator.
    EXPECT_EQ(openMatterOf(model).clientNames(), QStringLiteral("Ann Lee & "));
    // An address key that is present but empty wins over the filled property.full_address; the
    // second key is no substitute here.
    EXPECT_EQ(openMatterOf(model).propertyAddress(), QString());

    app->configuration().assignFinalisedMattersRootPath(path(QStringLiteral("Final")));
    EXPECT_FALSE(openMatterOf(model).isInFinalisedFolder());
    // The same model answers differently after each change of the configured path, so the answer
    // is worked out when asked and not kept from loading.
    app->configuration().assignFinalisedMattersRootPath(path(QStringLiteral("Matters")));
    EXPECT_TRUE(openMatterOf(model).isInFinalisedFolder());
    // "Mat" begins the text of "Matters" but is no folder above the matter, so paths have to be
    // compared by whole folder names.
    app->configuration().assignFinalisedMattersRootPath(path(QStringLiteral("Mat")));
    EXPECT_FALSE(openMatterOf(model).isInFinalisedFolder());
}

TEST_F(MatterEditTest, TheSettlementWriteBackTakesOnlyItsKeys)
{
    struct Case
    {
        const char *key;
        bool writtenBack;
    };
    // Keys beginning with settlement., adjustment., ledger. or source. are taken, in exactly that
    // letter case, while overrides are left out. Under adjustments. and rates. the prefix does not
    // suffice: adjustments.water_rates_purchaser is taken, adjustments.other is not.
    const Case cases[] = {
        {"settlement.balance", true},
        {"settlement.override.balance", false},
        {"Settlement.balance", false},
        {"adjustment.rates", true},
        {"ledger.deposit", true},
        {"source.price", true},
        {"adjustments.water_rates_purchaser", true},
        {"adjustments.other", false},
        {"rates.water_purchaser_allowance", true},
        {"rates.water_purchaser_allowance_override", false},
        {"property.address", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SettlementWriteBack::isWriteBackKey(QString::fromUtf8(c.key)), c.writtenBack) << c.key;

    // The first map holds the new values, the second those the matter has. The blank
    // settlement.balance is passed on as a blank, and ledger.old, absent from the new values, is
    // cleared. Both overrides and property.address are outside the write-back, so they are neither
    // written nor cleared.
    const FieldValues updates =
        SettlementWriteBack::updates({{QStringLiteral("settlement.balance"), QString()},
                                      {QStringLiteral("settlement.override.price"), QStringLiteral("1")}},
                                     {{QStringLiteral("ledger.old"), QStringLiteral("5")},
                                      {QStringLiteral("settlement.pexa_transfer_override"), QStringLiteral("7")},
                                      {QStringLiteral("property.address"), QStringLiteral("x")}});
    EXPECT_EQ(
        updates,
        (FieldValues{{QStringLiteral("settlement.balance"), QString()}, {QStringLiteral("ledger.old"), QString()}}));
}

} // namespace

TEST_F(MatterEditTest, ValuesSavedByAnotherScreenAreKeptByTheNextSave)
{
    MatterRecordModel &model = plainMatter({{kLotKey, QStringLiteral("12")}});
    // The null entry stands among the open workspaces like a QPointer whose workspace is gone; the
    // search has to pass over it.
    const QList<QPointer<MatterWorkspace>> open{&workspaceOf(model), nullptr};
    // No open matter has this folder, so the hand-over reports false and the caller knows that no
    // model took the values.
    EXPECT_FALSE(SavedValuesHandOver::handOver(open, openMatterOf(model).matterFolder() + QStringLiteral("-other"),
                                               {{kLotKey, {}}}));
    // The shell finds the model of the folder the values were saved in, however the path is written.
    ASSERT_TRUE(SavedValuesHandOver::handOver(
        open, openMatterOf(model).matterFolder() + QStringLiteral("/."),
        {{QStringLiteral("estate.grant_number"), QStringLiteral("2025/123")}, {kLotKey, QStringLiteral("14")}}));
    EXPECT_EQ(openMatterOf(model).formData().value(QStringLiteral("estate.grant_number")), QStringLiteral("2025/123"));
    // Values taken in count as unsaved here, which makes the model's next save write them.
    EXPECT_TRUE(saveStateOf(model).hasUnsavedChanges());
    EXPECT_TRUE(userEdited(model, kLotKey));

    // The save writes the model's own record. Had the model not taken the values in, it would put
    // the lot back to "12" over the "14" saved by the other screen.
    ASSERT_TRUE(await(saveStateOf(model).saveNow()));
    const MatterMetadata written = writer.written.last();
    EXPECT_EQ(written.customData.value(QStringLiteral("estate.grant_number")), QStringLiteral("2025/123"));
    EXPECT_EQ(written.customData.value(kLotKey), QStringLiteral("14"));
}
