// A matter file saved by another computer while this window had it open: the member-by-member
// merge of the two writers' changes, the save that lays this window's edits over the file or
// refuses when both changed one field, and the read again after the lock is taken back.

#include "WorkspaceFixture.h"

#include "foundation/concurrency/WorkerPool.h"
#include "matters/MatterConflictCopies.h"
#include "records/InstitutionIdentifier.h"
#include "ui/workspace/model/MatterRecordMerge.h"
#include "ui/workspace/model/SyncConflictModel.h"

#include <QThreadPool>

namespace {

const QByteArray kDatedTemplate = R"({
  "name": "Dated",
  "blocks": [{"id": "main", "name": "Main", "fields": [
    {"key": "settlement.date", "label": "Settlement", "type": "date"},
    {"key": "property.lot", "label": "Lot", "type": "text"},
    {"key": "vendor.names", "label": "Vendor", "type": "text"}
  ]}],
  "calendar": {"jurisdiction": "NSW", "timezone": "Australia/Sydney", "dates": [
    {"id": "settlement", "title": "Settlement", "kind": "anchor", "source_field": "settlement.date"}
  ]}
})";

const QString kLot = QStringLiteral("property.lot");
const QString kVendor = QStringLiteral("vendor.names");
const QString kDate = QStringLiteral("settlement.date");

class MatterFileChangedTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        writeTemplate(QStringLiteral("Dated"), kDatedTemplate);
        folder = writeMatter(matterRecord(QStringLiteral("2025-00042"), QStringLiteral("Dated"),
                                          {{kDate, QStringLiteral("2026-03-02")}, {kLot, QStringLiteral("1")}}));
        // Saved once, with the calendar a load compiles: a model that opens it next has nothing to save.
        ASSERT_TRUE(await(loadedWorkspace(folder).saveState().saveNow()));
    }

    // Another computer saves the matter with `values` changed.
    void savedElsewhere(const QHash<QString, QString> &values)
    {
        MatterMetadata record = onDisk(folder);
        for (auto it = values.begin(); it != values.end(); ++it)
            record.customData.insert(it.key(), it.value());
        ASSERT_TRUE(record.save(folder, path(QStringLiteral("Matters"))).has_value());
    }

    static Client client(const QString &given, const QString &email)
    {
        Client made;
        made.id = given.toUpper();
        made.givenName = given;
        made.surname = QStringLiteral("Lee");
        made.email = email;
        return made;
    }

    QString folder;
};

// Labels as the matter's forms give them.
QString testLabel(const QString &key)
{
    if (key == kLot)
        return QStringLiteral("Lot");
    if (key == kVendor)
        return QStringLiteral("Vendor");
    return MatterRecordMerge::wordsOf(key);
}

MatterInstitution institution(const char *name)
{
    MatterInstitution made;
    made.id = QUuid::createUuidV5(QUuid(), QByteArray(name));
    made.name = QString::fromUtf8(name);
    return made;
}

InstitutionIdentifier accountNumber(const char *label, const char *value)
{
    InstitutionIdentifier made;
    made.id = QUuid::createUuidV5(QUuid(), QByteArray(label));
    made.kind = InstitutionIdentifier::Kind::accountNumber;
    made.label = QString::fromUtf8(label);
    made.value = QString::fromUtf8(value);
    return made;
}

MatterDestination destination(const char *name)
{
    MatterDestination made;
    made.id = QUuid::createUuidV5(QUuid(), QByteArray(name));
    made.name = QString::fromUtf8(name);
    made.amount = QStringLiteral("$100.00");
    return made;
}

QStringList givenNames(const MatterMetadata &record)
{
    QStringList names;
    for (const Client &each : record.clients.value_or(QList<Client>{}))
        names.append(each.givenName + QLatin1Char('/') + each.email.value_or(QString()));
    return names;
}

TEST_F(MatterFileChangedTest, TheMergeTakesEachSidesOwnChangesRowByRowAndNamesByLabelWhatBothChanged)
{
    MatterMetadata base = matterRecord(QStringLiteral("2025-00042"), QStringLiteral("Dated"),
                                       {{kLot, QStringLiteral("1")}, {kVendor, QStringLiteral("Ng")}});
    base.clients = QList<Client>{client(QStringLiteral("Ann"), QStringLiteral("ann@example.com")),
                                 client(QStringLiteral("Bob"), QStringLiteral("bob@example.com"))};
    base.institutions = QList<MatterInstitution>{institution("Bank A"), institution("Bank B")};
    (*base.institutions)[0].identifiers = {accountNumber("Everyday", "0458 2213")};
    base.userEditedKeys = {kLot};
    const QHash<QString, QString> unchanged{{kLot, QStringLiteral("1")}, {kVendor, QStringLiteral("Ng")}};
    using Change = std::function<void(MatterMetadata &)>;
    const struct
    {
        const char *name;
        Change mine, theirs;
        QStringList conflicts;               // by label
        QHash<QString, QString> values = {}; // the merged field values, when it merges and they are checked
        QStringList clients = {};            // given name/email of each merged client, when checked
        bool withoutBase = false;
    } cases[] = {
        {"different fields",
         [](MatterMetadata &m) { m.customData.insert(kLot, QStringLiteral("2")); },
         [](MatterMetadata &t) { t.customData.insert(kVendor, QStringLiteral("Ong")); },
         {},
         {{kLot, QStringLiteral("2")}, {kVendor, QStringLiteral("Ong")}}},
        {"the same change on both",
         [](MatterMetadata &m) { m.customData.insert(kLot, QStringLiteral("2")); },
         [](MatterMetadata &t) { t.customData.insert(kLot, QStringLiteral("2")); },
         {},
         {{kLot, QStringLiteral("2")}, {kVendor, QStringLiteral("Ng")}}},
        {"one field both ways",
         [](MatterMetadata &m) { m.customData.insert(kLot, QStringLiteral("2")); },
         [](MatterMetadata &t) { t.customData.insert(kLot, QStringLiteral("3")); },
         {QStringLiteral("Lot")}},
        {"cleared here, edited there",
         [](MatterMetadata &m) { m.customData.insert(kVendor, QString()); },
         [](MatterMetadata &t) { t.customData.insert(kVendor, QStringLiteral("Ong")); },
         {QStringLiteral("Vendor")}},
        {"a field removed there, another edited here",
         [](MatterMetadata &m) { m.customData.insert(kLot, QStringLiteral("2")); },
         [](MatterMetadata &t) { t.customData.remove(kVendor); },
         {},
         {{kLot, QStringLiteral("2")}}},
        {"a field blank here that the file never held, set there",
         [](MatterMetadata &m) { m.customData.insert(QStringLiteral("finance.lender"), QString()); },
         [](MatterMetadata &t) { t.customData.insert(QStringLiteral("finance.lender"), QStringLiteral("Westpac")); },
         {},
         {{kLot, QStringLiteral("1")},
          {kVendor, QStringLiteral("Ng")},
          {QStringLiteral("finance.lender"), QStringLiteral("Westpac")}}},
        {"one client's fields apart",
         [](MatterMetadata &m) { (*m.clients)[0].givenName = QStringLiteral("Anne"); },
         [](MatterMetadata &t) { (*t.clients)[0].email = QStringLiteral("anne@example.com"); },
         {},
         unchanged,
         {QStringLiteral("Anne/anne@example.com"), QStringLiteral("Bob/bob@example.com")}},
        {"one client's field both ways",
         [](MatterMetadata &m) { (*m.clients)[0].givenName = QStringLiteral("Anne"); },
         [](MatterMetadata &t) { (*t.clients)[0].givenName = QStringLiteral("Annie"); },
         {QStringLiteral("Client Anne Lee \u2014 given name")}},
        {"a client removed here, another added there",
         [](MatterMetadata &m) { m.clients->removeAt(1); },
         [](MatterMetadata &t) { t.clients->append(client(QStringLiteral("Cat"), QStringLiteral("cat@example.com"))); },
         {},
         unchanged,
         {QStringLiteral("Ann/ann@example.com"), QStringLiteral("Cat/cat@example.com")}},
        {"the clients swapped here, the first's email edited there",
         [](MatterMetadata &m) { m.clients->swapItemsAt(0, 1); },
         [](MatterMetadata &t) { (*t.clients)[0].email = QStringLiteral("ann@new.example.com"); },
         {},
         unchanged,
         {QStringLiteral("Bob/bob@example.com"), QStringLiteral("Ann/ann@new.example.com")}},
        {"both added a client",
         [](MatterMetadata &m) { m.clients->append(client(QStringLiteral("Cat"), QStringLiteral("cat@example.com"))); },
         [](MatterMetadata &t) { t.clients->append(client(QStringLiteral("Dan"), QStringLiteral("dan@example.com"))); },
         {},
         unchanged,
         {QStringLiteral("Ann/ann@example.com"), QStringLiteral("Bob/bob@example.com"),
          QStringLiteral("Cat/cat@example.com"), QStringLiteral("Dan/dan@example.com")}},
        {"an institution removed here, edited there",
         [](MatterMetadata &m) { m.institutions->removeAt(0); },
         [](MatterMetadata &t) { (*t.institutions)[0].matterNotes = QStringLiteral("Call Tuesday"); },
         {QStringLiteral("Institution Bank A")}},
        {"an institution's account numbers: one edited here, one added there",
         [](MatterMetadata &m) { (*m.institutions)[0].identifiers[0].value = QStringLiteral("0458 2214"); },
         [](MatterMetadata &t) { (*t.institutions)[0].identifiers.append(accountNumber("Savings", "77")); },
         {},
         unchanged},
        {"an institution's account number both ways",
         [](MatterMetadata &m) { (*m.institutions)[0].identifiers[0].value = QStringLiteral("1"); },
         [](MatterMetadata &t) { (*t.institutions)[0].identifiers[0].value = QStringLiteral("2"); },
         {QStringLiteral("Institution Bank A \u2014 identifiers")}},
        {"destinations added on both sides",
         [](MatterMetadata &m) { m.destinations = QList<MatterDestination>{destination("Vendor")}; },
         [](MatterMetadata &t) { t.destinations = QList<MatterDestination>{destination("Council")}; },
         {},
         unchanged},
        {"the title both ways",
         [](MatterMetadata &m) { m.matterTitle = QStringLiteral("Mine"); },
         [](MatterMetadata &t) { t.matterTitle = QStringLiteral("Theirs"); },
         {QStringLiteral("Matter title")}},
        {"no base: what the two hold differently",
         [](MatterMetadata &m) { m.customData.insert(kLot, QStringLiteral("2")); },
         [](MatterMetadata &) {},
         {QStringLiteral("Lot")},
         {},
         {},
         true},
        {"no base: what the two hold alike", [](MatterMetadata &) {}, [](MatterMetadata &) {}, {}, unchanged, {}, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        MatterMetadata mine = base, theirs = base;
        row.mine(mine);
        row.theirs(theirs);
        const std::optional<MatterMetadata> from = row.withoutBase ? std::nullopt : std::optional(base);
        const MatterRecordMerge::Outcome outcome = MatterRecordMerge::merge(from, mine, theirs);
        QStringList labels;
        for (const MatterRecordMerge::Conflict &conflict : outcome.conflicts)
            labels.append(MatterRecordMerge::label(conflict, testLabel));
        EXPECT_EQ(labels, row.conflicts);
        ASSERT_EQ(outcome.merged.has_value(), row.conflicts.isEmpty());
        if (!outcome.merged) {
            // Either side's value, once chosen, is what the merge keeps.
            MatterRecordMerge::Choices choices;
            for (const MatterRecordMerge::Conflict &conflict : outcome.conflicts)
                choices.insert(conflict.key(), MatterRecordMerge::Side::mine);
            const auto chosen = MatterRecordMerge::merge(from, mine, theirs, choices);
            ASSERT_TRUE(chosen.merged.has_value());
            EXPECT_EQ(chosen.merged->toJson(), MatterRecordMerge::merge(mine, mine, mine).merged->toJson());
            continue;
        }
        if (!row.values.isEmpty()) {
            EXPECT_EQ(outcome.merged->customData, row.values);
        }
        if (!row.clients.isEmpty()) {
            EXPECT_EQ(givenNames(*outcome.merged), row.clients);
        }
        if (qstrcmp(row.name, "an institution's account numbers: one edited here, one added there") == 0) {
            const QList<InstitutionIdentifier> numbers = outcome.merged->institutions->at(0).identifiers;
            ASSERT_EQ(numbers.size(), 2);
            EXPECT_EQ(numbers.at(0).value, QStringLiteral("0458 2214"));
            EXPECT_EQ(numbers.at(1).label, QStringLiteral("Savings"));
        }
        if (qstrcmp(row.name, "destinations added on both sides") == 0) {
            EXPECT_EQ(outcome.merged->destinations->size(), 2);
        }
    }
}

TEST_F(MatterFileChangedTest, TheKeysEditedByHandAndTheCalendarsComputedTimeMerge)
{
    MatterMetadata base = matterRecord(QStringLiteral("2025-00042"), QStringLiteral("Dated"));
    base.userEditedKeys = {QStringLiteral("a"), QStringLiteral("b")};
    base.calendar = MatterCalendar{};
    base.calendar->lastComputedAt = QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    MatterMetadata mine = base, theirs = base;
    mine.userEditedKeys = {QStringLiteral("a"), QStringLiteral("c")}; // b unmarked, c marked here
    theirs.userEditedKeys = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")};
    mine.calendar->lastComputedAt = base.calendar->lastComputedAt->addSecs(60);
    theirs.calendar->lastComputedAt = base.calendar->lastComputedAt->addSecs(120);
    const auto outcome = MatterRecordMerge::merge(base, mine, theirs);
    ASSERT_TRUE(outcome.merged) << outcome.conflicts.size();
    EXPECT_EQ(outcome.merged->userEditedKeys,
              (QSet<QString>{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}));
}

// The hand-over that lost an edit: this window read the file, another computer saved a change to one
// field, and this window saved a change to another.
TEST_F(MatterFileChangedTest, ASaveOverAFileChangedElsewhereKeepsBothEditsOrRefusesWhenTheyClash)
{
    const struct
    {
        const char *name;
        QString theirKey;
        bool merges;
    } cases[] = {{"another field", kVendor, true}, {"the same field", kLot, false}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        savedElsewhere({{kLot, QStringLiteral("1")}, {kVendor, QString()}});
        MatterWorkspace &model = loadedWorkspace(folder);
        savedElsewhere({{row.theirKey, QStringLiteral("theirs")}});
        model.matter().updateField(kLot, QStringLiteral("mine"), MutationSource::userInput);
        const bool saved = await(model.saveState().saveNow());

        const MatterMetadata stored = onDisk(folder);
        EXPECT_EQ(saved, row.merges);
        if (row.merges) {
            EXPECT_EQ(stored.customData.value(kLot), QStringLiteral("mine"));
            EXPECT_EQ(stored.customData.value(kVendor), QStringLiteral("theirs"));
            EXPECT_EQ(model.matter().formData().value(kVendor), QStringLiteral("theirs"));
            EXPECT_FALSE(model.saveState().hasUnsavedChanges());
            EXPECT_FALSE(model.lifecycle().saveError().has_value());
            // The next save starts from the merged file.
            model.matter().updateField(kLot, QStringLiteral("mine again"), MutationSource::userInput);
            EXPECT_TRUE(await(model.saveState().saveNow()));
            EXPECT_EQ(onDisk(folder).customData.value(kVendor), QStringLiteral("theirs"));
        } else {
            // Nothing written over the other computer's edit; the edit here is still unsaved.
            EXPECT_EQ(stored.customData.value(kLot), QStringLiteral("theirs"));
            EXPECT_TRUE(model.saveState().hasUnsavedChanges());
            ASSERT_TRUE(model.lifecycle().saveError().has_value());
            EXPECT_EQ(model.lifecycle().saveError()->kind, MatterViewError::Kind::changedElsewhere);
            // Named by the field's label, never its key.
            EXPECT_EQ(model.lifecycle().saveError()->clashes, QStringList{QStringLiteral("Lot")});
            EXPECT_TRUE(model.lifecycle().saveError()->description().contains(QStringLiteral("Lot")));
            EXPECT_FALSE(model.lifecycle().saveError()->description().contains(kLot));
        }
    }
}

TEST_F(MatterFileChangedTest, ReadingAgainTakesTheFileAndKeepsTheEditsMadeHere)
{
    MatterWorkspace &clean = loadedWorkspace(folder);
    ASSERT_FALSE(clean.saveState().hasUnsavedChanges());
    MatterWorkspace &edited = loadedWorkspace(folder);
    edited.matter().updateField(kVendor, QStringLiteral("mine"), MutationSource::userInput);
    savedElsewhere({{kLot, QStringLiteral("theirs")}});
    const int writes = writer.writes;

    await(clean.lifecycle().refreshFromDisk());
    await(edited.lifecycle().refreshFromDisk());
    settle();
    EXPECT_EQ(clean.matter().formData().value(kLot), QStringLiteral("theirs"));
    EXPECT_FALSE(clean.saveState().hasUnsavedChanges());
    EXPECT_EQ(edited.matter().formData().value(kLot), QStringLiteral("theirs"));
    EXPECT_EQ(edited.matter().formData().value(kVendor), QStringLiteral("mine"));
    EXPECT_TRUE(edited.saveState().hasUnsavedChanges());
    EXPECT_EQ(writer.writes, writes); // reading writes nothing

    // Its save writes without another merge.
    EXPECT_TRUE(await(edited.saveState().saveNow()));
    EXPECT_EQ(onDisk(folder).customData.value(kLot), QStringLiteral("theirs"));
    EXPECT_EQ(onDisk(folder).customData.value(kVendor), QStringLiteral("mine"));
}

// Two computers saved the matter at once; the sync service kept one's file and wrote the other's
// beside it as a conflict copy. Opening the matter lays the copy's edits over the file, or, where
// both changed one field, shows both values and merges once the user chose.
TEST_F(MatterFileChangedTest, AConflictCopyBesideTheFileIsMergedAndFiledOrWaitsForAChoice)
{
    const QString copyName = QStringLiteral("2025-00042-matter (Bob's conflicted copy 2026-01-31).json");
    const QString copyPath = QDir(folder).filePath(copyName);
    const QString filed = QDir(folder).filePath(QStringLiteral("Conflicts/") + copyName);
    const struct
    {
        const char *name;
        QString copyKey; // the field the other computer changed
        bool clashes;
    } cases[] = {{"another field", kVendor, false}, {"the same field", kLot, true}};
    // Each model looks beside its file once more after it loads or files a copy away, on the pool: the
    // models of earlier steps finish looking before the next copy appears, so that only the model
    // under test finds it (a window is the one model of its matter in a process).
    const auto drain = [] {
        for (int i = 0; i < 5; ++i) {
            workerPool().waitForDone();
            settle();
        }
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        drain();
        QDir(QDir(folder).filePath(QStringLiteral("Conflicts"))).removeRecursively();
        savedElsewhere({{kLot, QStringLiteral("1")}, {kVendor, QStringLiteral("Ng")}});
        // Both started from the file as this computer last read it.
        ASSERT_FALSE(loadedWorkspace(folder).saveState().hasUnsavedChanges());
        drain();
        MatterMetadata theirs = onDisk(folder);
        theirs.customData.insert(row.copyKey, QStringLiteral("theirs"));
        writeFile(QStringLiteral("Matters/") + QFileInfo(folder).fileName() + QLatin1Char('/') + copyName,
                  *theirs.encoded());
        savedElsewhere({{kLot, QStringLiteral("ours")}});

        MatterWorkspace &model = loadedWorkspace(folder);
        // The copy leaves the folder on a worker before the merged record reaches the model: two
        // writes to disk on the pool's lower-priority threads, which a machine busy with other work
        // and writing to its disk can hold back for many seconds.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return model.syncConflict().isShown()
                    || (!QFile::exists(copyPath)
                        && model.matter().formData().value(row.copyKey) == QStringLiteral("theirs"));
            },
            60'000));
        if (!row.clashes) {
            EXPECT_TRUE(QFile::exists(filed));
            EXPECT_EQ(onDisk(folder).customData.value(kLot), QStringLiteral("ours"));
            EXPECT_EQ(onDisk(folder).customData.value(kVendor), QStringLiteral("theirs"));
            EXPECT_EQ(model.matter().formData().value(kVendor), QStringLiteral("theirs"));
            EXPECT_FALSE(model.saveState().hasUnsavedChanges());
            continue;
        }
        // Nothing chosen silently: both values shown by the field's label; the copy stays.
        SyncConflictModel &banner = model.syncConflict();
        ASSERT_EQ(banner.fields().size(), 1);
        EXPECT_EQ(banner.fields().first().label, QStringLiteral("Lot"));
        EXPECT_EQ(banner.fields().first().fileValue, QStringLiteral("ours"));
        EXPECT_EQ(banner.fields().first().copyValue, QStringLiteral("theirs"));
        EXPECT_FALSE(banner.canMerge());
        await(model.lifecycle().refreshFromDisk());
        settle();
        EXPECT_TRUE(QFile::exists(copyPath));
        EXPECT_EQ(onDisk(folder).customData.value(kLot), QStringLiteral("ours"));

        banner.choose(0, MatterRecordMerge::Side::mine);
        banner.merge();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(copyPath) && !banner.isShown(); }, 60'000));
        EXPECT_TRUE(QFile::exists(filed));
        EXPECT_EQ(onDisk(folder).customData.value(kLot), QStringLiteral("theirs"));
        EXPECT_EQ(model.matter().formData().value(kLot), QStringLiteral("theirs"));
    }
}

// The copy of a computer that saved at the moment this one did started from what this one's save
// replaced: an old value in it never comes back over this computer's newer one.
TEST_F(MatterFileChangedTest, ACopyRacingThisComputersSaveIsMergedAgainstWhatTheSaveReplaced)
{
    const QString copyName = QStringLiteral("2025-00042-matter.sync-conflict-20260131-093612-ABCDEFG.json");
    MatterWorkspace &model = loadedWorkspace(folder);
    const MatterMetadata started = onDisk(folder);
    model.matter().updateField(kLot, QStringLiteral("ours"), MutationSource::userInput);
    ASSERT_TRUE(await(model.saveState().saveNow()));
    // The other computer changed another field from the same start; its copy still holds the old lot.
    MatterMetadata theirs = started;
    theirs.customData.insert(kVendor, QStringLiteral("theirs"));
    writeFile(QStringLiteral("Matters/") + QFileInfo(folder).fileName() + QLatin1Char('/') + copyName,
              *theirs.encoded());

    MatterWorkspace &reopened = loadedWorkspace(folder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(QDir(folder).filePath(copyName)); }, 60'000));
    EXPECT_FALSE(reopened.syncConflict().isShown());
    EXPECT_EQ(onDisk(folder).customData.value(kLot), QStringLiteral("ours"));
    EXPECT_EQ(onDisk(folder).customData.value(kVendor), QStringLiteral("theirs"));
}

} // namespace
