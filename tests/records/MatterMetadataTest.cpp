/*
 * Checks how a matter's JSON metadata file is decoded, explained to people when it is wrong,
 * encoded again and kept in its folder. Cases start from one minimal valid JSON text, change a
 * member or two, and compare the result, the error text or the bytes on disk with what is
 * expected. Decoding tests go from bytes or a parsed object to a record, and from there back
 * through toJson and encoded, which must agree. Folder tests use a temporary directory and cover
 * which file is found, what save names it, and when save refuses. Two fixture files supply fuller
 * records for round-trip and byte-exact comparisons.
 */
#include "records/MatterMetadata.h"

#include "records/DecimalJson.h"
#include "records/MatterLoadFailure.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// The smallest text that decodes: removing one of these keys, as tests below do with 'version' and
// 'customData', makes the read fail. Many tests rely on its matterNumber, because save builds the
// file name 2024-00012-matter.json from it.
const QByteArray kMinimal = R"({
    "version": "2.0",
    "matterNumber": "2024-00012",
    "matterTitle": "Purchase of 1 Main St",
    "matterType": "Conveyancing",
    "createdDate": "2026-01-27T00:00:00Z",
    "customData": {}
})";

// Ends every "Missing required field" explanation checked here, including one for a key nested in
// 'crm' or 'calendar', so it is kept apart from the part that varies.
const QString kSixKeys =
    QStringLiteral("The matter metadata file must contain 'version', 'matterNumber', 'matterTitle', 'matterType', "
                   "'createdDate', and 'customData' keys.");

// Parse errors are dropped: text that is not a JSON object gives an empty object. Use it only on
// text known to be well formed, or a later failure will look like missing keys.
QJsonObject parsedObject(const QByteArray &data)
{
    return QJsonDocument::fromJson(data).object();
}

// The minimal file with `key` replaced (or removed, for an undefined value).
QByteArray minimalWith(const QString &key, const QJsonValue &value)
{
    // QJsonValue::Null is not undefined, so it is inserted as an explicit null. That lets the
    // cases tell a missing key apart from a null one, which have different explanations.
    QJsonObject object = parsedObject(kMinimal);
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return QJsonDocument(object).toJson();
}

// Dereferences the result without a check, so it depends on kMinimal staying decodable. Each call
// decodes anew, so a test may change its record freely.
MatterMetadata minimalRecord()
{
    return *MatterMetadata::decoded(kMinimal);
}

// Gives folder tests a matter folder below the temporary directory. The same directory, path(), is
// what these tests pass to save as the root the folder must lie under.
class MatterMetadataFileTest : public TempFolderTest
{
protected:
    // The default folder name begins with the same number as kMinimal, so the folder's number and
    // the record's number agree unless a test chooses another name. mkpath also creates parents,
    // so a name such as "Matters/x" works.
    QString matterFolder(const QString &name = QStringLiteral("2024-00012 - LEE Min - Estate"))
    {
        QDir(path()).mkpath(name);
        return path(name);
    }
};

} // namespace

// Reads the minimal file from disk, checks that nothing optional was invented, then saves it and
// compares the exact bytes.
TEST_F(MatterMetadataFileTest, MinimalFileReadsWithEverythingOptionalAbsentAndSavesSixKeysPlusEditedKeys)
{
    const QString folder = matterFolder();
    // writeFile and readFile take paths relative to the temporary directory, while load and save
    // take the full folder path, so the folder name is repeated here and must match matterFolder's
    // default.
    writeFile(QStringLiteral("2024-00012 - LEE Min - Estate/2024-00012-matter.json"), kMinimal);

    const auto loaded = MatterMetadata::load(folder);
    ASSERT_TRUE(loaded) << loaded.error().description().toStdString();
    EXPECT_EQ(loaded->matterNumber, QStringLiteral("2024-00012"));
    EXPECT_EQ(loaded->createdDate, QDateTime(QDate(2026, 1, 27), QTime(0, 0), Qt::UTC));
    EXPECT_FALSE(loaded->crm || loaded->clients || loaded->blocks || loaded->institutions || loaded->calendar
                 || loaded->interviewDismissed || loaded->originalLeadAttemptId || loaded->invoiceDevoz);
    EXPECT_TRUE(loaded->unreadableInstitutionBlobs.isEmpty() && loaded->userEditedKeys.isEmpty()
                && loaded->invoices.isEmpty() && loaded->screeningChecks.isEmpty());

    ASSERT_TRUE(loaded->save(folder, path()));
    const QByteArray saved = readFile(QStringLiteral("2024-00012 - LEE Min - Estate/2024-00012-matter.json"));
    // The keys come out sorted rather than in kMinimal's order, and userEditedKeys is written even
    // when empty. Empty containers are broken over two lines as in Qt's indented format, and the
    // final newline is part of the comparison.
    EXPECT_EQ(saved, QByteArray(R"({
    "createdDate": "2026-01-27T00:00:00Z",
    "customData": {
    },
    "matterNumber": "2024-00012",
    "matterTitle": "Purchase of 1 Main St",
    "matterType": "Conveyancing",
    "userEditedKeys": [
    ],
    "version": "2.0"
}
)"));
    // Written through a temporary file that is renamed into place: nothing else is left behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("2024-00012-matter.json")});
}

// Each case spoils one member of the minimal file and pins the whole sentence shown to the user. A
// nested place is named by its path joined with dots, with array positions as "Index n", so a bad
// surname in the first client is 'clients.Index 0.surname'.
TEST(MatterMetadataTest, DecodingFailuresExplainThemselvesForPeople)
{
    const QString prefix = QStringLiteral("Invalid metadata format: ");
    // Only 'mattersDatabaseId' is left out. Keys that are present with no text do not count as
    // missing, so the error names the absent key.
    QJsonObject crm{{QStringLiteral("type"), QStringLiteral("notion")},
                    {QStringLiteral("clientPageId"), QString()},
                    {QStringLiteral("matterPageId"), QStringLiteral("p")},
                    {QStringLiteral("clientsDatabaseId"), QString()}};
    // Everything but 'entries' is here, so the error must name that key and its parent 'calendar'.
    QJsonObject calendar{{QStringLiteral("version"), 1},
                         {QStringLiteral("jurisdiction"), QStringLiteral("NSW")},
                         {QStringLiteral("timeZoneID"), QStringLiteral("Australia/Sydney")}};
    const struct
    {
        // The createdDate case shows that a fraction of a second (".123Z") is refused as badly
        // formatted. The wrong-type cases share the closing hint about 'customData', even where
        // the bad value sits in 'clients'.
        QByteArray file;
        QString explanation;
    } cases[] = {
        {minimalWith(QStringLiteral("customData"), QJsonValue::Undefined),
         QStringLiteral("Missing required field 'customData' at top level. ") + kSixKeys},
        {minimalWith(QStringLiteral("customData"), QJsonObject{{QStringLiteral("flag"), true}}),
         QStringLiteral("Wrong type for field 'customData.flag' \u2014 expected String but found something else. "
                        "Check that all values in 'customData' are strings (not booleans or numbers).")},
        {minimalWith(QStringLiteral("matterTitle"), QJsonValue::Null),
         QStringLiteral("Null value for 'matterTitle' (expected String). Remove the field or provide a valid value.")},
        {minimalWith(QStringLiteral("createdDate"), QStringLiteral("2026-01-27T00:00:00.123Z")),
         QStringLiteral("Corrupted data at 'createdDate': Expected date string to be ISO8601-formatted.")},
        {minimalWith(QStringLiteral("crm"), crm),
         QStringLiteral("Missing required field 'mattersDatabaseId' in 'crm'. ") + kSixKeys},
        {minimalWith(QStringLiteral("calendar"), calendar),
         QStringLiteral("Missing required field 'entries' in 'calendar'. ") + kSixKeys},
        {minimalWith(QStringLiteral("clients"), QJsonArray{QJsonObject{{QStringLiteral("surname"), 3}}}),
         QStringLiteral("Wrong type for field 'clients.Index 0.surname' \u2014 expected String but found something "
                        "else. Check that all values in 'customData' are strings (not booleans or numbers).")},
    };
    for (const auto &c : cases) {
        const auto decoded = MatterMetadata::decoded(c.file);
        // Stops here if the file was read after all, because error() below is meaningful only for
        // a failed result. The explanation is printed to show which case it was.
        ASSERT_FALSE(decoded) << c.explanation.toStdString();
        // readableDecodingError gives the sentence without a prefix; invalidFormat puts "Invalid
        // metadata format: " in front. Comparing the final description covers both steps.
        EXPECT_EQ(MatterMetadataError::invalidFormat(MatterMetadata::readableDecodingError(decoded.error()))
                      .errorDescription(),
                  prefix + c.explanation);
    }

    // Text that is not JSON at all: corrupted data with no path.
    const auto notJson = MatterMetadata::decoded("not json");
    ASSERT_FALSE(notJson);
    // Only the start is compared, which leaves the wording after the colon free. The colon
    // directly after "data" shows that no field path was put in.
    EXPECT_TRUE(MatterMetadata::readableDecodingError(notJson.error()).startsWith(QStringLiteral("Corrupted data: ")));
}

// The listing is a lighter read that looks at fewer members than the full record. Every file here
// fails the full read; the listing must fail with the same explanation when the bad member is one
// it reads, and succeed when it is not.
TEST(MatterMetadataTest, TheListingFailsAsTheRecordDoesOnTheMembersItReadsAndOnlyThere)
{
    const QStringList address{QStringLiteral("property.address")};
    const QJsonObject lee{{QStringLiteral("surname"), QStringLiteral("Lee")}};
    const struct
    {
        QByteArray file;
        // The field values the listing is asked for. It matters in two cases: a number under
        // 'property.address' fails because that key is asked for, while a boolean under 'flag'
        // passes because it is not.
        QStringList fieldKeys;
        // True where the damaged member is one the listing reads. One bad element is enough: in
        // 'clientsV2' a good client followed by the number 3 still fails the whole listing.
        bool listingFails;
    } cases[] = {
        {minimalWith(QStringLiteral("version"), QJsonValue::Undefined), address, true},
        {minimalWith(QStringLiteral("customData"), QJsonValue::Undefined), address, true},
        {minimalWith(QStringLiteral("customData"), QJsonArray()), address, true},
        {minimalWith(QStringLiteral("createdDate"), QStringLiteral("yesterday")), address, true},
        {minimalWith(QStringLiteral("clients"), QJsonArray{QJsonObject{{QStringLiteral("surname"), 3}}}), address,
         true},
        {minimalWith(QStringLiteral("clientsV2"), QJsonArray{lee, 3}), address, true},
        {minimalWith(QStringLiteral("calendar"), QJsonObject{{QStringLiteral("version"), 1}}), address, true},
        {minimalWith(QStringLiteral("originalLeadAttemptId"), QStringLiteral("not a uuid")), address, true},
        {minimalWith(QStringLiteral("customData"), QJsonObject{{QStringLiteral("property.address"), 3}}), address,
         true},
        // Members it does not read, and field values it was not asked for.
        {minimalWith(QStringLiteral("customData"), QJsonObject{{QStringLiteral("flag"), true}}), address, false},
        {minimalWith(QStringLiteral("blocks"), 3), address, false},
        {minimalWith(QStringLiteral("invoices"), QJsonArray{QJsonObject()}), address, false},
        {minimalWith(QStringLiteral("userEditedKeys"), QStringLiteral("a")), address, false},
    };
    for (const auto &c : cases) {
        const auto record = MatterMetadata::decoded(c.file);
        ASSERT_FALSE(record) << c.file.toStdString();
        const auto listing = MatterMetadata::listingFromJson(parsedObject(c.file), c.fieldKeys);
        // Compares failure with the expected flag in both directions, so a listing that becomes
        // stricter than intended is caught as well as one that becomes more lenient.
        ASSERT_EQ(!listing, c.listingFails) << c.file.toStdString();
        if (c.listingFails) {
            EXPECT_EQ(MatterMetadata::readableDecodingError(listing.error()),
                      MatterMetadata::readableDecodingError(record.error()));
        }
    }
}

// With FieldValues::checkedOnly the values in 'customData' are still checked but not kept. Both
// reads must therefore agree on success and on the error text, and differ only in what the record
// holds.
TEST(MatterMetadataTest, ACheckedOnlyReadFailsWhereTheFullReadFailsAndKeepsNoFieldValues)
{
    const QJsonObject values{{QStringLiteral("property.address"), QStringLiteral("1 Main St")},
                             {QStringLiteral("matter.current_stage"), QStringLiteral("Exchange")}};
    // Only the first file is readable, which is why the size of 2 expected further down can be
    // fixed. In the fourth, a good value 'a' stands before the bad 'flag', so checking must go on
    // past the first value.
    const QByteArray files[] = {
        minimalWith(QStringLiteral("customData"), values),
        minimalWith(QStringLiteral("customData"), QJsonValue::Undefined),
        minimalWith(QStringLiteral("customData"), QJsonArray()),
        minimalWith(QStringLiteral("customData"),
                    QJsonObject{{QStringLiteral("a"), QStringLiteral("x")}, {QStringLiteral("flag"), true}}),
        minimalWith(QStringLiteral("invoices"), QJsonArray{QJsonObject()}),
    };
    for (const QByteArray &file : files) {
        const auto full = MatterMetadata::fromJson(parsedObject(file));
        // The object is parsed separately for each read, so the two reads share nothing but the
        // bytes.
        const auto checked = MatterMetadata::fromJson(parsedObject(file), {}, MatterMetadata::FieldValues::checkedOnly);
        ASSERT_EQ(bool(checked), bool(full)) << file.toStdString();
        if (!full) {
            EXPECT_EQ(MatterMetadata::readableDecodingError(checked.error()),
                      MatterMetadata::readableDecodingError(full.error()));
            // A failed result holds no record, so the member comparisons below would have nothing
            // to read.
            continue;
        }
        EXPECT_EQ(full->customData.size(), 2);
        // The key order is dropped along with the values, so the two members stay consistent with
        // each other. The other members, such as number and date, are the same as in a full read.
        EXPECT_TRUE(checked->customData.isEmpty());
        EXPECT_TRUE(checked->customDataKeyOrder.isEmpty());
        EXPECT_EQ(checked->matterNumber, full->matterNumber);
        EXPECT_EQ(checked->createdDate, full->createdDate);
    }
}

// Puts a valid value into the members the listing reads and checks that both ways of loading the
// same file agree. It complements the failure cases above, which work on parsed objects rather
// than on a file.
TEST_F(MatterMetadataFileTest, TheListingReadsWhatTheRecordReadsOfItsMembers)
{
    const QString folder = matterFolder();
    QJsonObject object = parsedObject(kMinimal);
    // Stored under 'clientsV2' but expected in the listing's clients member, so the listing has to
    // follow the same choice of client keys as the record.
    object.insert(QStringLiteral("clientsV2"),
                  QJsonArray{QJsonObject{{QStringLiteral("surname"), QStringLiteral("Lee")},
                                         {QStringLiteral("givenName"), QStringLiteral("Min")}}});
    // Two field values are stored, but only 'property.address' is asked for below, so
    // 'matter.current_stage' must not turn up in the listing.
    object.insert(QStringLiteral("customData"),
                  QJsonObject{{QStringLiteral("property.address"), QStringLiteral("1 Main St")},
                              {QStringLiteral("matter.current_stage"), QStringLiteral("Exchange")}});
    object.insert(QStringLiteral("crm"),
                  QJsonObject{{QStringLiteral("type"), QStringLiteral("notion")},
                              {QStringLiteral("clientPageId"), QStringLiteral("c")},
                              {QStringLiteral("matterPageId"), QStringLiteral("m")},
                              {QStringLiteral("clientsDatabaseId"), QStringLiteral("cd")},
                              {QStringLiteral("mattersDatabaseId"), QStringLiteral("md")}});
    object.insert(QStringLiteral("originalLeadAttemptId"), QStringLiteral("6f1c2a4e-0b7d-4c1e-9a55-3d2f8e6b7c10"));
    object.insert(QStringLiteral("calendar"),
                  QJsonObject{{QStringLiteral("version"), 1},
                              {QStringLiteral("jurisdiction"), QStringLiteral("NSW")},
                              {QStringLiteral("timeZoneID"), QStringLiteral("Australia/Sydney")},
                              {QStringLiteral("entries"), QJsonArray()}});
    // The full path of the very file that writeFile creates on the next line from a relative path.
    // The two must stay in step.
    const QString file = QDir(folder).filePath(QStringLiteral("2024-00012-matter.json"));
    writeFile(QStringLiteral("2024-00012 - LEE Min - Estate/2024-00012-matter.json"), QJsonDocument(object).toJson());

    const auto record = MatterMetadata::loadFile(file);
    ASSERT_TRUE(record);
    const auto listing = MatterMetadata::loadListing(file, {QStringLiteral("property.address")});
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->matterNumber, record->matterNumber);
    EXPECT_EQ(listing->matterTitle, record->matterTitle);
    EXPECT_EQ(listing->matterType, record->matterType);
    EXPECT_EQ(listing->crm, record->crm);
    // The size is looked at only if the optional holds a list, and the assertion stops the test
    // before at(0) could reach into an empty one.
    ASSERT_TRUE(listing->clients && listing->clients->size() == 1);
    EXPECT_EQ(listing->clients->at(0).surname, QStringLiteral("Lee"));
    EXPECT_EQ(listing->clients->at(0).givenName, QStringLiteral("Min"));
    EXPECT_EQ(listing->calendar, record->calendar);
    EXPECT_EQ(listing->originalLeadAttemptId, record->originalLeadAttemptId);
    EXPECT_EQ(listing->fieldValues,
              (QHash<QString, QString>{{QStringLiteral("property.address"), QStringLiteral("1 Main St")}}));

    // A cut-off object is not valid JSON, so this failure comes from parsing and not from a
    // member. Both loaders must describe it in the same words.
    writeFile(QStringLiteral("2024-00012 - LEE Min - Estate/2024-00012-matter.json"), "{");
    const auto broken = MatterMetadata::loadListing(file, {});
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().description(), MatterMetadata::loadFile(file).error().description());
}

// A folder without a metadata file and a file of the wrong shape are both reported as matter
// errors with text fit for display.
TEST_F(MatterMetadataFileTest, LoadReportsAMissingOrUnreadableFileAsAMatterError)
{
    const QString folder = matterFolder();
    const auto missing = MatterMetadata::load(folder);
    ASSERT_FALSE(missing);
    // The pointer is null when the error carries no metadata error, so this shows the kind of
    // failure before its text is compared. With no file to name, the text names the folder.
    ASSERT_NE(missing.error().metadataError(), nullptr);
    EXPECT_EQ(missing.error().description(), QStringLiteral("Matter metadata not found in: ") + folder);

    // This is valid JSON with an array at the root, so it is expected as a wrong type at "root"
    // rather than as corrupted data.
    writeFile(QStringLiteral("2024-00012 - LEE Min - Estate/2024-00012-matter.json"), "[1, 2]");
    const auto broken = MatterMetadata::load(folder);
    ASSERT_FALSE(broken);
    EXPECT_TRUE(
        broken.error().description().startsWith(QStringLiteral("Invalid metadata format: Wrong type for field root")));
    // matterLoadFailure turns the same error into what the user sees; a malformed file must arrive
    // there as one needing repair.
    EXPECT_EQ(matterLoadFailure(broken.error()).title, QStringLiteral("Matter Data Needs Repair"));
}

// Clients may be stored under three keys. When 'clientsV2' is present it takes the place of
// 'clients', even if it is empty: two entries in 'clients' beside an empty 'clientsV2' give no
// clients. The single 'client' then fills in for that empty list, but is ignored when the chosen
// list has entries. Writing uses 'clients' alone.
TEST(MatterMetadataTest, OlderClientFormsAreReadAndSavedUnderClients)
{
    const QJsonObject lee{{QStringLiteral("surname"), QStringLiteral("Lee")},
                          {QStringLiteral("givenName"), QStringLiteral("Min")}};
    const QJsonObject park{{QStringLiteral("surname"), QStringLiteral("Park")},
                           {QStringLiteral("givenName"), QStringLiteral("Jae")}};
    const QJsonObject kim{{QStringLiteral("surname"), QStringLiteral("Kim")},
                          {QStringLiteral("givenName"), QStringLiteral("Ari")}};

    const struct
    {
        // Keys inserted over the minimal file, which has none of the three client keys itself.
        QList<std::pair<QString, QJsonValue>> keys;
        std::optional<QStringList> surnames; // none: no client list at all
    } cases[] = {
        {{}, std::nullopt},
        {{{QStringLiteral("client"), kim}}, QStringList{QStringLiteral("Kim")}},
        {{{QStringLiteral("clients"), QJsonArray{lee, park}}, {QStringLiteral("clientsV2"), QJsonArray{}}},
         QStringList{}},
        {{{QStringLiteral("clients"), QJsonArray{lee, park}},
          {QStringLiteral("clientsV2"), QJsonArray{}},
          {QStringLiteral("client"), kim}},
         QStringList{QStringLiteral("Kim")}},
        {{{QStringLiteral("clients"), QJsonArray{lee}},
          {QStringLiteral("clientsV2"), QJsonArray{park}},
          {QStringLiteral("client"), kim}},
         QStringList{QStringLiteral("Park")}},
        {{{QStringLiteral("clients"), QJsonArray{lee, park}}, {QStringLiteral("client"), kim}},
         QStringList{QStringLiteral("Lee"), QStringLiteral("Park")}},
    };
    for (const auto &c : cases) {
        QJsonObject object = parsedObject(kMinimal);
        for (const auto &[key, value] : c.keys)
            object.insert(key, value);
        const auto metadata = MatterMetadata::fromJson(object);
        ASSERT_TRUE(metadata);
        // Tells "no list" apart from "an empty list", which the cases treat as different results.
        // It also guards the dereference of clients below.
        ASSERT_EQ(metadata->clients.has_value(), c.surnames.has_value());
        if (!c.surnames)
            continue;
        QStringList surnames;
        for (const Client &client : *metadata->clients)
            surnames.append(client.surname);
        EXPECT_EQ(surnames, *c.surnames);

        // Whatever form was read, neither older key may be written, or the next read would choose
        // between a stale copy and the current list.
        const QJsonObject written = *metadata->toJson();
        EXPECT_FALSE(written.contains(QStringLiteral("client")) || written.contains(QStringLiteral("clientsV2")));
        EXPECT_EQ(written.value(QStringLiteral("clients")).toArray().size(), c.surnames->size());
    }
}

// An institution that cannot be decoded must not make the whole record fail or be lost on saving.
// It is kept as raw JSON beside the decoded ones and written after them, so three entries read in
// the order first, middle, third come back as first, third, middle.
TEST(MatterMetadataTest, UnreadableInstitutionsAreCarriedThroughUnchangedAfterTheReadableOnes)
{
    const QByteArray first = R"({"id": "0A1B2C3D-0000-4000-8000-000000000001", "source": "custom", "name": "First",
        "requiredDocuments": [], "hardCopyRequired": false, "requiresWill": false, "identifiers": [],
        "notificationKind": "noticeOfDeath", "status": "sent", "sentAt": "2024-03-05T04:00:00Z"})";
    // This entry has no name. Its catalogId is odd and above 2^53 (9007199254740992), where a
    // double can hold only even numbers, so passing it through a double would change the last
    // digit. The other extras cover a small integer, a fraction, and an array of mixed types with
    // a null.
    const QByteArray middle = R"({"id": "0A1B2C3D-0000-4000-8000-000000000002", "source": "custom",
        "catalogId": 12345678901234567, "count": 3, "ratio": 3.5, "flags": [true, null, "3"],
        "requiredDocuments": [], "hardCopyRequired": false, "requiresWill": false, "identifiers": [],
        "notificationKind": "noticeOfDeath", "status": "notSent"})";
    // QByteArray shares data until written, so these replacements leave 'first' as it was. The
    // digit pattern matches only the last group of the id, which gives the copy an id of its own.
    QByteArray third = first;
    third.replace("000000000001", "000000000003").replace("First", "Third");
    QJsonObject object = parsedObject(kMinimal);
    object.insert(QStringLiteral("institutions"),
                  QJsonArray{parsedObject(first), parsedObject(middle), parsedObject(third)});

    const auto metadata = MatterMetadata::fromJson(object);
    ASSERT_TRUE(metadata);
    ASSERT_EQ(metadata->institutions->size(), 2);
    // The third entry moves up to index 1 because the unreadable one between them is held in
    // unreadableInstitutionBlobs instead.
    EXPECT_EQ(metadata->institutions->at(1).name, QStringLiteral("Third"));
    // Read institutions are migrated: the single-step date stands in for the missing milestone.
    EXPECT_EQ(metadata->institutions->at(0).noticeSentAt, metadata->institutions->at(0).sentAt);
    ASSERT_EQ(metadata->unreadableInstitutionBlobs.size(), 1);

    const QByteArray saved = *metadata->encoded();
    const QJsonArray institutions = parsedObject(saved).value(QStringLiteral("institutions")).toArray();
    ASSERT_EQ(institutions.size(), 3);
    // The missing name shows that the last entry is the middle one; the next line compares the
    // whole value, extra members included.
    EXPECT_EQ(institutions.at(2).toObject().value(QStringLiteral("name")), QJsonValue(QJsonValue::Undefined));
    EXPECT_EQ(AnyCodableBlob(institutions.at(2)), AnyCodableBlob(parsedObject(middle)));
    // Numbers keep their form: integers stay integers, every digit kept.
    EXPECT_TRUE(saved.contains("\"catalogId\": 12345678901234567,"));
    // The comma is part of the match, so "3.0," would not pass. The other number checks work the
    // same way, pinning where the digits end.
    EXPECT_TRUE(saved.contains("\"count\": 3,"));
    EXPECT_TRUE(saved.contains("\"ratio\": 3.5,"));
    // A readable institution written back keeps its single-step date next to the milestone.
    EXPECT_EQ(institutions.at(0).toObject().value(QStringLiteral("sentAt")).toString(),
              QStringLiteral("2024-03-05T04:00:00Z"));
    EXPECT_EQ(institutions.at(0).toObject().value(QStringLiteral("noticeSentAt")).toString(),
              QStringLiteral("2024-03-05T04:00:00Z"));

    // A record with only unreadable values still writes them; with neither, no key at all.
    MatterMetadata onlyBlobs = *metadata;
    // Without a decoded list, the one raw value alone must still bring the key into the output.
    onlyBlobs.institutions.reset();
    EXPECT_EQ((*onlyBlobs.toJson()).value(QStringLiteral("institutions")).toArray().size(), 1);
    onlyBlobs.unreadableInstitutionBlobs.clear();
    // An empty list and no list are written alike, by leaving the key out, so the difference
    // between them does not survive a save.
    onlyBlobs.institutions = QList<MatterInstitution>{};
    EXPECT_FALSE((*onlyBlobs.toJson()).contains(QStringLiteral("institutions")));
}

// Decodes a fixture with many members set and writes it back, first comparing content and then
// bytes. The last part compares the two ways of producing text, encoded and toJson, on field
// values chosen to be awkward.
TEST(MatterMetadataTest, EveryMemberSurvivesARoundTrip)
{
    QFile file(fixturePath(QStringLiteral("metadata/2024-00012-matter.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();

    const auto metadata = MatterMetadata::decoded(original);
    ASSERT_TRUE(metadata) << MatterMetadata::readableDecodingError(metadata.error()).toStdString();
    EXPECT_EQ(metadata->clients->size(), 2);
    EXPECT_EQ(metadata->institutions->size(), 2);
    EXPECT_EQ(metadata->unreadableInstitutionBlobs.size(), 1);
    // Compared as Decimal values parsed from text. 0.1 has no exact binary form, so an amount kept
    // as its binary approximation would not equal the parsed decimal.
    EXPECT_EQ(metadata->invoices.at(0).amountDue, *Decimal::parse(u"1100.5"));
    EXPECT_EQ(metadata->invoiceDevoz->itemisedFeeLines.at(0).amount, *Decimal::parse(u"0.1"));

    const QByteArray written = *metadata->encoded();
    // Parsed documents are compared, so spacing and key order may differ, but arrays still compare
    // in order. The fixture must therefore keep its unreadable institution after the readable
    // ones, since that is where it is written.
    EXPECT_EQ(QJsonDocument::fromJson(written), QJsonDocument::fromJson(original));
    // Written again from what was read back, the bytes do not move.
    EXPECT_EQ(*MatterMetadata::decoded(written)->encoded(), written);

    // The field values are written straight from their map, in the order and with the escapes Qt's
    // own writer gives the record's object.
    MatterMetadata tricky = *metadata;
    // U+DC00 is the second half of a surrogate pair standing alone, which is not valid UTF-16. The
    // direct writer has to treat it exactly as Qt's does.
    QString lone = QStringLiteral("x");
    lone += QChar(0xdc00);
    // The keys separate one sort order from another. The emoji is U+1F600, stored as D83D DE00, so
    // it sorts before U+E000 by UTF-16 unit but after it by code point. "estate.asset10" precedes
    // "estate.asset9" because '1' is less than '9', and capital "Zeta" precedes both. The texts
    // cover quotes, backslashes, control characters and non-ASCII letters.
    tricky.customData = {{QStringLiteral("\uE000"), QStringLiteral("private use")},
                         {QStringLiteral("😀"), QStringLiteral("astral")},
                         {QString(), QStringLiteral("empty key")},
                         {QStringLiteral("Zeta"), QStringLiteral("line\nbreak \"quoted\" \\ \t\u0001")},
                         {QStringLiteral("estate.asset10"), lone},
                         {QStringLiteral("estate.asset9"), QStringLiteral("é – ü")}};
    // Qt's writer leaves "/" bare where the metadata file escapes it; "/" only ever occurs in texts.
    EXPECT_EQ(*tricky.encoded(), QJsonDocument(*tricky.toJson()).toJson(QJsonDocument::Indented).replace("/", "\\/"));
}

// The bytes a stored file holds are relied on by other machines and by change detection: a file with
// every member, texts that need escapes, non-ASCII keys and numbers of each form is written exactly as
// the saved copy beside it, both straight from the record and through the record's JSON object.
TEST(MatterMetadataTest, WritesTheStoredBytesOfARichFileExactly)
{
    QFile input(fixturePath(QStringLiteral("metadata/rich-matter.json")));
    QFile expected(fixturePath(QStringLiteral("metadata/rich-matter-written.json")));
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    // Bytes are read without text mode, so line endings count too. A deliberate change of format
    // means changing this saved copy as well, and files already stored elsewhere will then differ.
    const QByteArray stored = expected.readAll();

    const auto metadata = MatterMetadata::decoded(input.readAll());
    ASSERT_TRUE(metadata) << MatterMetadata::readableDecodingError(metadata.error()).toStdString();
    const auto written = metadata->encoded();
    ASSERT_TRUE(written);
    // Compared as std::string because gtest shows that as text, with a line-by-line difference
    // when it fails.
    EXPECT_EQ(written->toStdString(), stored.toStdString());
    EXPECT_EQ(QJsonDocument(*metadata->toJson()).toJson(QJsonDocument::Indented).replace("/", "\\/"), stored);

    // Field values whose keys changed after reading, their count the same, are still written in order.
    MatterMetadata edited = *metadata;
    ASSERT_GE(edited.customDataKeyOrder.size(), 2);
    // The remembered key order is now out of date: it still lists the removed key and lacks the
    // new one, while the counts match. Comparing counts alone would therefore not reveal the
    // change. "0.first" begins with a digit, which sorts before letters, so it does not belong in
    // the removed key's last place.
    edited.customData.remove(edited.customDataKeyOrder.last());
    edited.customData.insert(QStringLiteral("0.first"), QStringLiteral("added"));
    EXPECT_EQ(edited.encoded()->toStdString(),
              QJsonDocument(*edited.toJson()).toJson(QJsonDocument::Indented).replace("/", "\\/").toStdString());
    // Agreement between the two writers would also hold if both dropped the new key, so its
    // presence is checked separately.
    EXPECT_TRUE(edited.encoded()->contains("\"0.first\": \"added\""));
}

TEST(MatterMetadataTest, AmountsBeyondTheRangeOfAJsonNumberAreAnErrorNotANull)
{
    // The second argument is the power of ten, so this is 1e400, beyond the largest double of
    // about 1.8e308. 1e300 still fits and is converted normally. Qt writes a number that is not
    // finite as null, so an error is needed to keep the amount from vanishing.
    const Decimal huge = Decimal::fromParts(1, 400).value();
    EXPECT_EQ(*decimalJsonValue(-Decimal::fromParts(1, 300).value()), QJsonValue(-1e300));
    EXPECT_FALSE(decimalJsonValue(huge));
    EXPECT_FALSE(decimalJsonValue(-huge));

    struct Case
    {
        const char *name;
        // Puts one oversized amount into a fresh record. The functions capture 'huge' by
        // reference, which holds because they run before the test returns.
        std::function<void(MatterMetadata &)> apply;
        // The expected location of the amount, outermost key first, with array positions as "Index
        // n", in the same form that decoding errors use.
        QStringList codingPath;
    };
    const QList<Case> cases = {
        {"invoice total",
         [&](MatterMetadata &m) {
             InvoiceRecord r;
             r.number = QStringLiteral("INV-1");
             r.generatedAt = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
             r.gst = huge;
             m.invoices = {r};
         },
         {QStringLiteral("invoices"), QStringLiteral("Index 0"), QStringLiteral("gst")}},
        {"payment received",
         [&](MatterMetadata &m) {
             InvoiceDevoz d;
             d.paymentReceived = huge;
             m.invoiceDevoz = d;
         },
         {QStringLiteral("invoiceDevoz"), QStringLiteral("paymentReceived")}},
        {"fee line",
         [&](MatterMetadata &m) {
             InvoiceDevoz d;
             InvoiceLineItem line;
             // The negative side goes through an array inside an object, which gives the longest
             // path of the cases.
             line.amount = -huge;
             d.itemisedFeeLines = {line};
             m.invoiceDevoz = d;
         },
         {QStringLiteral("invoiceDevoz"), QStringLiteral("itemisedFeeLines"), QStringLiteral("Index 0"),
          QStringLiteral("amount")}},
    };
    for (const Case &c : cases) {
        MatterMetadata metadata = minimalRecord();
        c.apply(metadata);
        const auto written = metadata.toJson();
        ASSERT_FALSE(written) << c.name;
        EXPECT_EQ(written.error().codingPath, c.codingPath) << c.name;
        // Checked apart from toJson because encoded writes the field values directly from their
        // map; its success or failure has to match.
        EXPECT_FALSE(metadata.encoded()) << c.name;
    }
}

// Reading b, a, b must write a, b: sorted and without the repeat. The same set of keys thus gives
// the same bytes whatever order it was stored in.
TEST(MatterMetadataTest, UserEditedKeysAreWrittenOnceEachInOrder)
{
    const auto metadata = MatterMetadata::decoded(
        minimalWith(QStringLiteral("userEditedKeys"),
                    QJsonArray{QStringLiteral("b.key"), QStringLiteral("a.key"), QStringLiteral("b.key")}));
    ASSERT_TRUE(metadata);
    EXPECT_EQ((*metadata->toJson()).value(QStringLiteral("userEditedKeys")).toArray(),
              (QJsonArray{QStringLiteral("a.key"), QStringLiteral("b.key")}));
}

// An invoice is identified by its number. Recording a known number replaces the whole entry where
// it stands, and an unknown one goes to the end.
TEST(MatterMetadataTest, RecordInvoiceReplacesTheSameNumberInPlaceOrAppends)
{
    MatterMetadata metadata = minimalRecord();
    InvoiceRecord first;
    first.number = QStringLiteral("INV-1");
    InvoiceRecord second;
    second.number = QStringLiteral("INV-2");
    metadata.recordInvoice(first);
    metadata.recordInvoice(second);

    InvoiceRecord again;
    // Same number as the first entry but now with a file name. The list must stay at two, with
    // this record at index 0 and INV-2 still behind it.
    again.number = QStringLiteral("INV-1");
    again.fileName = QStringLiteral("Tax Invoice INV-1.xlsx");
    metadata.recordInvoice(again);
    ASSERT_EQ(metadata.invoices.size(), 2);
    EXPECT_EQ(metadata.invoices.at(0).fileName, again.fileName);
    EXPECT_EQ(metadata.invoices.at(1).number, QStringLiteral("INV-2"));

    // An emptied register is written without the key.
    metadata.invoices.clear();
    EXPECT_FALSE((*metadata.toJson()).contains(QStringLiteral("invoices")));
}

TEST_F(MatterMetadataFileTest, TheFileIsFoundByNameWithTheLegacyNameAsAFallback)
{
    const QString folder = matterFolder();
    // A folder that exists but holds no metadata file counts as having none.
    EXPECT_FALSE(MatterMetadata::exists(folder));

    writeFile(QStringLiteral("2024-00012 - LEE Min - Estate/matter.json"), kMinimal);
    // With no numbered file in the folder, the plain name is the one found.
    EXPECT_EQ(MatterMetadata::metadataFileURL(folder), QDir(folder).filePath(QStringLiteral("matter.json")));
    ASSERT_TRUE(MatterMetadata::load(folder)->save(folder, path()));
    // The first save adds the named file beside the old one, which is left in place and no longer read.
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("matter.json"))));
    // Both files are present now, and the numbered name is preferred. This is why the older file
    // can stay without shadowing the saved edit.
    EXPECT_EQ(MatterMetadata::metadataFileURL(folder), QDir(folder).filePath(QStringLiteral("2024-00012-matter.json")));
}

// When a folder holds several numbered files, the one with the folder's own number is chosen,
// whatever its age. Only if none matches does the modification time decide.
TEST_F(MatterMetadataFileTest, AmongSeveralFilesTheFolderNumberWinsThenTheNewest)
{
    // Writes a readable metadata file with a set modification time, so the outcome does not depend
    // on the clock or on how fast the files are created. An assertion in here leaves only the
    // lambda, not the test.
    const auto place = [&](const QString &folder, const QString &name, const QDateTime &modified) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kMinimal);
        // QFile buffers what is written. Flushing first keeps a later write, at closing, from
        // moving the modification time set on the next line.
        file.flush();
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    };
    const QDateTime older(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC);
    const QDateTime newer(QDate(2024, 6, 1), QTime(9, 0), Qt::UTC);

    // A renumbered folder: its own number's file is read even when an older number's is newer.
    const QString renumbered = matterFolder(QStringLiteral("2024-00020 - LEE Min - Estate"));
    place(renumbered, QStringLiteral("2024-00012-matter.json"), newer);
    place(renumbered, QStringLiteral("2024-00020-matter.json"), older);
    EXPECT_EQ(MatterMetadata::metadataFileURL(renumbered),
              QDir(renumbered).filePath(QStringLiteral("2024-00020-matter.json")));

    // No file carries the folder's number (a copied folder): the one saved last.
    for (const bool firstIsNewer : {true, false}) {
        // Both age orders are tried, each in its own folder, so choosing by name alone would fail
        // one of them.
        const QString copied = matterFolder(firstIsNewer ? QStringLiteral("Copy A") : QStringLiteral("Copy B"));
        place(copied, QStringLiteral("2024-00012-matter.json"), firstIsNewer ? newer : older);
        place(copied, QStringLiteral("2024-00013-matter.json"), firstIsNewer ? older : newer);
        EXPECT_EQ(MatterMetadata::metadataFileURL(copied),
                  QDir(copied).filePath(firstIsNewer ? QStringLiteral("2024-00012-matter.json")
                                                     : QStringLiteral("2024-00013-matter.json")));
    }
}

// The file is named after the record's number, even in a folder whose name carries another one,
// and a failed save leaves the disk as it was.
TEST_F(MatterMetadataFileTest, SaveWritesUnderTheRecordsNumberAndNeverCreatesTheFolder)
{
    const QString folder = matterFolder(QStringLiteral("2024-00099 - Other"));
    const MatterMetadata metadata = minimalRecord();
    ASSERT_TRUE(metadata.save(folder, path()));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("2024-00012-matter.json"))));

    // Saving to a folder that is not there is an error. Creating it instead could bring back a
    // matter folder that had since been moved or renamed.
    const auto failed = metadata.save(path(QStringLiteral("missing")), path());
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, RecordFileError::Kind::writeFailed);
    EXPECT_FALSE(QDir(path(QStringLiteral("missing"))).exists());

    MatterMetadata undatable = metadata;
    // A default QDateTime is invalid and has no text form, so this fails as an encoding error,
    // distinct from the write error above.
    undatable.createdDate = QDateTime();
    const auto unencodable = undatable.save(folder, path());
    ASSERT_FALSE(unencodable);
    EXPECT_EQ(unencodable.error().kind, RecordFileError::Kind::encodingFailed);
    // The previous file is untouched.
    EXPECT_TRUE(MatterMetadata::load(folder));
}

// Slashes are escaped in the title and in both keys and values of the field values, and a bare
// slash means the same on reading.
TEST_F(MatterMetadataFileTest, SlashesAreWrittenEscapedAndReadEitherWay)
{
    const QString folder = matterFolder();
    MatterMetadata metadata = minimalRecord();
    metadata.matterTitle = QStringLiteral("Sale of 1/23 Main St");
    metadata.customData = {{QStringLiteral("property.lot/plan"), QStringLiteral("1/DP123456")},
                           {QStringLiteral("matter.link"), QStringLiteral("https://example.test/a//b")}};
    // Repeats a key containing a slash, so the count further down also covers the texts in this
    // array.
    metadata.userEditedKeys = {QStringLiteral("property.lot/plan")};
    ASSERT_TRUE(metadata.save(folder, path()));

    QFile file(QDir(folder).filePath(QStringLiteral("2024-00012-matter.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (const char *escaped : {R"("matterTitle": "Sale of 1\/23 Main St")", R"("property.lot\/plan": "1\/DP123456")",
                                R"("matter.link": "https:\/\/example.test\/a\/\/b")"})
        EXPECT_TRUE(bytes.contains(escaped)) << escaped << "\n" << bytes.toStdString();
    // Equal counts mean that every slash in the file has a backslash before it, including those
    // the three samples above do not look at.
    EXPECT_EQ(bytes.count('/'), bytes.count("\\/"));
    const auto reloaded = MatterMetadata::load(folder);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->matterTitle, metadata.matterTitle);
    EXPECT_EQ(reloaded->customData, metadata.customData);

    // A file written with bare slashes (by hand, or by another writer) still reads.
    writeFile(QStringLiteral("2024-00012 - LEE Min - Estate/2024-00012-matter.json"),
              QByteArray(kMinimal).replace("Purchase of 1 Main St", "Purchase of 1/2 Main St"));
    EXPECT_EQ(MatterMetadata::load(folder)->matterTitle, QStringLiteral("Purchase of 1/2 Main St"));
}

// The number becomes part of a file name, so one with separators, dots alone or a line break must
// be turned down before anything is written.
TEST_F(MatterMetadataFileTest, AMatterNumberThatIsNotOneFileNameIsRefusedAndNothingIsWritten)
{
    // Two levels deep on purpose: from this folder "../../Outside/planted" leads to the Outside
    // folder made on the next line. Because that folder exists, a file written there would not
    // fail for want of a directory, and the final check would find it.
    const QString folder = matterFolder(QStringLiteral("Matters/2025-00001 - Planted"));
    QDir(path()).mkpath(QStringLiteral("Outside"));
    for (const QString &number :
         {QStringLiteral("../../Outside/planted"), QStringLiteral(".."), QString(), QStringLiteral("2025/00001"),
          QStringLiteral("..\\..\\planted"), QStringLiteral("2025-00001\n")}) {
        MatterMetadata metadata = minimalRecord();
        metadata.matterNumber = number;
        const auto saved = metadata.save(folder, path());
        ASSERT_FALSE(saved) << number.toStdString();
        EXPECT_EQ(saved.error().kind, RecordFileError::Kind::writeFailed);
        // The reason quotes the number as it was given. Only its start is compared, so more text
        // may follow.
        EXPECT_TRUE(saved.error().reason.startsWith(QStringLiteral("the matter number “") + number
                                                    + QStringLiteral("” cannot be used in a file name")));
    }
    // Hidden entries are included so that a leftover temporary file would be noticed as well as a
    // finished one.
    EXPECT_TRUE(QDir(path(QStringLiteral("Outside"))).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// The folder's number is preferred when reading, but the record's number names the file when
// saving. If the old 2025-00001 file stayed after saving as 2025-00009, the next load would pick
// the old one and the edit would seem lost, so the save has to remove it.
TEST_F(MatterMetadataFileTest, SaveReplacesTheFileItWasLoadedFromSoTheNextLoadReadsTheEdit)
{
    // The folder's own number names the file, but the record inside carries another number.
    const QString folder = matterFolder(QStringLiteral("2025-00001 - LEE Min - Estate"));
    QJsonObject object = parsedObject(kMinimal);
    // Gives the record a number different from both its file name and its folder, the one
    // combination in which saving and finding disagree.
    object.insert(QStringLiteral("matterNumber"), QStringLiteral("2025-00009"));
    writeFile(QStringLiteral("2025-00001 - LEE Min - Estate/2025-00001-matter.json"), QJsonDocument(object).toJson());

    auto loaded = MatterMetadata::load(folder);
    ASSERT_TRUE(loaded);
    loaded->matterTitle = QStringLiteral("Edited");
    ASSERT_TRUE(loaded->save(folder, path()));
    // Exactly one file may remain. Hidden files are listed too, so a temporary file left by the
    // save would show.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("2025-00009-matter.json")});
    EXPECT_EQ(MatterMetadata::load(folder)->matterTitle, QStringLiteral("Edited"));

    // A renumbering writes the new name, then removes the old one.
    auto renumbered = MatterMetadata::load(folder);
    // The change goes the other way here: the file on disk is 2025-00009, and the save must end
    // with only 2025-00001.
    renumbered->matterNumber = QStringLiteral("2025-00001");
    ASSERT_TRUE(renumbered->save(folder, path()));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("2025-00001-matter.json")});
    EXPECT_EQ(MatterMetadata::load(folder)->matterNumber, QStringLiteral("2025-00001"));
}

// The folder's path lies below the matters root, but it is a link to a folder beside that root.
// Save has to judge by where the folder really is and not by how its path reads.
TEST_F(MatterMetadataFileTest, SavingBelowAMattersRootRefusesALinkedMatterFolder)
{
    const QString outside = matterFolder(QStringLiteral("Outside"));
    QDir(path()).mkpath(QStringLiteral("Matters"));
    const QString linked = path(QStringLiteral("Matters/2024-00012 - LEE Min - Estate"));
    ASSERT_TRUE(QFile::link(outside, linked));
    // Passes the Matters folder as the root. With path() as the root, the link's target would lie
    // inside it and the case would test something else.
    const auto saved = minimalRecord().save(linked, path(QStringLiteral("Matters")));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, RecordFileError::Kind::writeFailed);
    // Looks in the link's target, where a file written through the link would have ended up.
    EXPECT_TRUE(QDir(outside).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}
