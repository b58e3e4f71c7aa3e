// A matter file saved by another computer while this window had it open: the member-by-member
// merge of the two writers' changes, the save that lays this window's edits over the file or
// refuses when both changed one field, and the read again after the lock is taken back.

#include "WorkspaceFixture.h"

#include "ui/workspace/model/MatterRecordMerge.h"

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
        ASSERT_TRUE(await(loadedModel(folder).saveNow()));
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
        made.givenName = given;
        made.surname = QStringLiteral("Lee");
        made.email = email;
        return made;
    }

    QString folder;
};

TEST_F(MatterFileChangedTest, TheMergeTakesEachSidesOwnChangesAndNamesTheFieldsBothChanged)
{
    MatterMetadata base = matterRecord(QStringLiteral("2025-00042"), QStringLiteral("Dated"),
                                       {{kLot, QStringLiteral("1")}, {kVendor, QStringLiteral("Ng")}});
    base.clients = QList<Client>{client(QStringLiteral("Ann"), QStringLiteral("ann@example.com"))};
    base.userEditedKeys = {kLot};
    const struct
    {
        const char *name;
        std::function<void(MatterMetadata &)> mine, theirs;
        QHash<QString, QString> values; // the merged field values, when it merges
        QStringList conflicts;
    } cases[] = {
        {"different fields",
         [](MatterMetadata &m) { m.customData.insert(kLot, QStringLiteral("2")); },
         [](MatterMetadata &t) { t.customData.insert(kVendor, QStringLiteral("Ong")); },
         {{kLot, QStringLiteral("2")}, {kVendor, QStringLiteral("Ong")}},
         {}},
        {"the same change on both",
         [](MatterMetadata &m) { m.customData.insert(kLot, QStringLiteral("2")); },
         [](MatterMetadata &t) { t.customData.insert(kLot, QStringLiteral("2")); },
         {{kLot, QStringLiteral("2")}, {kVendor, QStringLiteral("Ng")}},
         {}},
        {"one field both ways",
         [](MatterMetadata &m) { m.customData.insert(kLot, QStringLiteral("2")); },
         [](MatterMetadata &t) { t.customData.insert(kLot, QStringLiteral("3")); },
         {},
         {kLot}},
        {"a field removed there, another edited here",
         [](MatterMetadata &m) { m.customData.insert(kLot, QStringLiteral("2")); },
         [](MatterMetadata &t) { t.customData.remove(kVendor); },
         {{kLot, QStringLiteral("2")}},
         {}},
        {"a field blank here that the file never held, set there",
         [](MatterMetadata &m) { m.customData.insert(QStringLiteral("finance.lender"), QString()); },
         [](MatterMetadata &t) { t.customData.insert(QStringLiteral("finance.lender"), QStringLiteral("Westpac")); },
         {{kLot, QStringLiteral("1")},
          {kVendor, QStringLiteral("Ng")},
          {QStringLiteral("finance.lender"), QStringLiteral("Westpac")}},
         {}},
        {"one client's fields apart",
         [](MatterMetadata &m) { (*m.clients)[0].givenName = QStringLiteral("Anne"); },
         [](MatterMetadata &t) { (*t.clients)[0].email = QStringLiteral("anne@example.com"); },
         {{kLot, QStringLiteral("1")}, {kVendor, QStringLiteral("Ng")}},
         {}},
        {"one client's field both ways",
         [](MatterMetadata &m) { (*m.clients)[0].givenName = QStringLiteral("Anne"); },
         [](MatterMetadata &t) { (*t.clients)[0].givenName = QStringLiteral("Annie"); },
         {},
         {QStringLiteral("client 1 givenName")}},
        {"the title both ways",
         [](MatterMetadata &m) { m.matterTitle = QStringLiteral("Mine"); },
         [](MatterMetadata &t) { t.matterTitle = QStringLiteral("Theirs"); },
         {},
         {QStringLiteral("matterTitle")}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        MatterMetadata mine = base, theirs = base;
        row.mine(mine);
        row.theirs(theirs);
        const MatterRecordMerge::Outcome outcome = MatterRecordMerge::merge(base, mine, theirs);
        EXPECT_EQ(outcome.conflicts, row.conflicts);
        ASSERT_EQ(outcome.merged.has_value(), row.conflicts.isEmpty());
        if (!outcome.merged)
            continue;
        EXPECT_EQ(outcome.merged->customData, row.values);
        if (qstrcmp(row.name, "one client's fields apart") == 0) {
            EXPECT_EQ(outcome.merged->clients->first().givenName, QStringLiteral("Anne"));
            EXPECT_EQ(outcome.merged->clients->first().email, std::optional(QStringLiteral("anne@example.com")));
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
    ASSERT_TRUE(outcome.merged) << outcome.conflicts.join(QLatin1Char(',')).toStdString();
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
        MatterViewModel &model = loadedModel(folder);
        savedElsewhere({{row.theirKey, QStringLiteral("theirs")}});
        model.updateField(kLot, QStringLiteral("mine"), MutationSource::userInput);
        const bool saved = await(model.saveNow());

        const MatterMetadata stored = onDisk(folder);
        EXPECT_EQ(saved, row.merges);
        if (row.merges) {
            EXPECT_EQ(stored.customData.value(kLot), QStringLiteral("mine"));
            EXPECT_EQ(stored.customData.value(kVendor), QStringLiteral("theirs"));
            EXPECT_EQ(model.formData().value(kVendor), QStringLiteral("theirs"));
            EXPECT_FALSE(model.hasUnsavedChanges());
            EXPECT_FALSE(model.saveError().has_value());
            // The next save starts from the merged file.
            model.updateField(kLot, QStringLiteral("mine again"), MutationSource::userInput);
            EXPECT_TRUE(await(model.saveNow()));
            EXPECT_EQ(onDisk(folder).customData.value(kVendor), QStringLiteral("theirs"));
        } else {
            // Nothing written over the other computer's edit; the edit here is still unsaved.
            EXPECT_EQ(stored.customData.value(kLot), QStringLiteral("theirs"));
            EXPECT_TRUE(model.hasUnsavedChanges());
            ASSERT_TRUE(model.saveError().has_value());
            EXPECT_EQ(model.saveError()->kind, MatterViewError::Kind::changedElsewhere);
            EXPECT_EQ(model.saveError()->clashes, QStringList{kLot});
            EXPECT_TRUE(model.saveError()->description().contains(kLot));
        }
    }
}

TEST_F(MatterFileChangedTest, ReadingAgainTakesTheFileAndKeepsTheEditsMadeHere)
{
    MatterViewModel &clean = loadedModel(folder);
    ASSERT_FALSE(clean.hasUnsavedChanges());
    MatterViewModel &edited = loadedModel(folder);
    edited.updateField(kVendor, QStringLiteral("mine"), MutationSource::userInput);
    savedElsewhere({{kLot, QStringLiteral("theirs")}});
    const int writes = writer.writes;

    await(clean.refreshFromDisk());
    await(edited.refreshFromDisk());
    settle();
    EXPECT_EQ(clean.formData().value(kLot), QStringLiteral("theirs"));
    EXPECT_FALSE(clean.hasUnsavedChanges());
    EXPECT_EQ(edited.formData().value(kLot), QStringLiteral("theirs"));
    EXPECT_EQ(edited.formData().value(kVendor), QStringLiteral("mine"));
    EXPECT_TRUE(edited.hasUnsavedChanges());
    EXPECT_EQ(writer.writes, writes); // reading writes nothing

    // Its save writes without another merge.
    EXPECT_TRUE(await(edited.saveNow()));
    EXPECT_EQ(onDisk(folder).customData.value(kLot), QStringLiteral("theirs"));
    EXPECT_EQ(onDisk(folder).customData.value(kVendor), QStringLiteral("mine"));
}

} // namespace
