/*
 * Tests the extractors that turn a document's text into proposed matter fields. An extractor sends
 * its instruction and the shortened text to a model, decodes the answer against its schema and
 * passes the record to its propose function, which builds the fields, filename and folder. Most
 * tests queue answers in a fake model, so that prompts and decoding can be checked exactly; the
 * last two run the rule-based reader over recognised text. Others check the registry of extractors
 * and compare the proposed keys with the sample probate pack. A value that is doubtful or does not
 * fit is left out or unticked, while an answer that breaks the schema fails the extraction.
 */
#include "intake/IntakeDocumentType.h"
#include "FakeLanguageModelProvider.h"
#include "intake/RuleBasedDocumentReader.h"

#include <Await.h>

#include "foundation/files/BuildTree.h"
#include "records/templates/MatterTemplate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// An extractor of the kind the exchange is tested with: one text, one closed set, one list.
IntakeDocumentType sampleType()
{
    IntakeDocumentType type;
    type.kind = DocumentKind::deathCertificate;
    type.instruction = QStringLiteral("Extract the sample.\n\n");
    // The names given here come back in decoding errors: a wrong type is reported against
    // "SampleExtraction" and a value outside the set against "ExtractedSex".
    type.schema = RecordSchema{
        QStringLiteral("SampleExtraction"),
        {SchemaProperty::text(QStringLiteral("fullName"), QStringLiteral("full name as printed")),
         SchemaProperty::oneOf(QStringLiteral("sex"), QStringLiteral("sex as printed"),
                               ClosedSet{QStringLiteral("ExtractedSex"),
                                         {QStringLiteral("male"), QStringLiteral("female")},
                                         ClosedSet::Wording::value}),
         SchemaProperty::textList(QStringLiteral("childrenNames"), QStringLiteral("children's names"))},
    };
    // The lambda captures nothing and works only from its arguments, so the type returned by this
    // function can be copied and kept freely.
    type.propose = [](const ModelRecord &record, const QHash<QString, QString> &existing,
                      const QList<MatterInstitution> &) {
        IntakeProposal proposal;
        // makeField gives no field when there is no value to propose, which is why an empty record
        // leads to a proposal without fields.
        if (auto field = makeField(QStringLiteral("deceased.full_name"), QStringLiteral("Full Name"),
                                   record.text(QStringLiteral("fullName")), existing))
            proposal.fields.append(*field);
        // The list is carried in the filename, where a test can see that its values reached the
        // proposal.
        proposal.filename = record.texts(QStringLiteral("childrenNames")).join(QLatin1Char(','));
        proposal.folderName = QStringLiteral("Important Documents");
        return proposal;
    };
    return type;
}

} // namespace

TEST(IntakeDocumentTypeTest, ExtractSendsAtMost8000ClustersAndBuildsTheProposalAgainstTheMattersValues)
{
    FakeLanguageModelProvider model;
    // The name has blanks around it to show that they are trimmed, and "unasked" is not in the
    // schema: an extra key is ignored, whatever its type.
    model.addAnswer(QJsonObject{{QStringLiteral("fullName"), QStringLiteral(" Jane Citizen ")},
                                {QStringLiteral("childrenNames"), QJsonArray{QStringLiteral("Anna")}},
                                {QStringLiteral("unasked"), 3}});
    // Answers are used in the order they were added, so this empty one serves the second
    // extraction.
    model.addAnswer(QJsonObject{});
    const IntakeDocumentType type = sampleType();
    // The matter's value differs from the answer only in its surrounding blanks, and the field is
    // still expected to be ticked.
    const QHash<QString, QString> existing{{QStringLiteral("deceased.full_name"), QStringLiteral("Jane Citizen ")}};

    const QString exact = QString(8000, QLatin1Char('x'));
    // The text is 8,000 letters and one more, 8,001 clusters. The "y" must be cut, with nothing
    // put in its place.
    const auto proposal = await(type.extract(model, exact + QStringLiteral("y"), existing, {}));
    ASSERT_TRUE(proposal.has_value());
    EXPECT_EQ(model.prompts().at(0), type.instruction + exact);
    EXPECT_EQ(model.schemas().at(0), type.schema);
    EXPECT_EQ(proposal->kind, DocumentKind::deathCertificate);
    // The size is asserted before at(0) is used, since reading past the end of a QList is not a
    // recoverable failure.
    ASSERT_EQ(proposal->fields.size(), 1);
    EXPECT_EQ(proposal->fields.at(0).proposedValue, QStringLiteral("Jane Citizen"));
    EXPECT_TRUE(proposal->fields.at(0).apply);
    EXPECT_EQ(proposal->filename, QStringLiteral("Anna"));

    // A text of exactly 8,000 clusters goes whole; a record with nothing found still makes a proposal.
    const auto empty = await(type.extract(model, exact, existing, {}));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(model.prompts().at(1), type.instruction + exact);
    EXPECT_TRUE(empty->fields.isEmpty());
}

// One bad value costs the whole record: there is no partial proposal, and the error names the
// value or property at fault.
TEST(IntakeDocumentTypeTest, AValueOutsideAClosedSetFailsTheWholeExtraction)
{
    // The rows cover a word outside the set, a number where a word belongs (quoted as "1" in the
    // message), a list where text belongs, and a list in which only the second entry is not text.
    const struct
    {
        QJsonObject answer;
        QString failure;
    } cases[] = {
        {QJsonObject{{QStringLiteral("sex"), QStringLiteral("unknown")}},
         QStringLiteral("Unexpected value \"unknown\" for ExtractedSex")},
        {QJsonObject{{QStringLiteral("sex"), 1}}, QStringLiteral("Unexpected value \"1\" for ExtractedSex")},
        {QJsonObject{{QStringLiteral("fullName"), QJsonArray{}}},
         QStringLiteral("Expected text for \"fullName\" of SampleExtraction")},
        {QJsonObject{{QStringLiteral("childrenNames"), QJsonArray{QStringLiteral("Anna"), 2}}},
         QStringLiteral("Expected a list of text for \"childrenNames\" of SampleExtraction")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failure.toStdString());
        // A new model for each row keeps its single answer first in the queue.
        FakeLanguageModelProvider model;
        model.addAnswer(c.answer);
        const auto proposal = await(sampleType().extract(model, QStringLiteral("text"), {}, {}));
        ASSERT_FALSE(proposal.has_value());
        EXPECT_EQ(proposal.error().kind(), LanguageModelError::Kind::decodingFailure);
        EXPECT_EQ(proposal.error().debugDescription(), c.failure);
    }
}

TEST(IntakeDocumentTypeTest, TheRegistryHasNoExtractorForOther)
{
    // Callers must check for null, because a document of the kind "other" has no extractor.
    EXPECT_EQ(intakeDocumentType(DocumentKind::other), nullptr);
    DocumentKind previous = DocumentKind::deathCertificate;
    for (const IntakeDocumentType &type : intakeDocumentTypes()) {
        EXPECT_NE(type.kind, DocumentKind::other);
        // This allows equal neighbours, so it proves the order but not that a kind appears once;
        // the next test compares the full list.
        EXPECT_GE(int(type.kind), int(previous)); // in the kinds' order
        previous = type.kind;
    }
}

TEST(IntakeDocumentTypeTest, TheRegistryHoldsOneExtractorForEveryKindButOtherInTheirOrder)
{
    QList<DocumentKind> kinds;
    for (const IntakeDocumentType &type : intakeDocumentTypes())
        kinds.append(type.kind);
    // The expected list comes from the enum, so a new kind without an extractor fails here, as
    // does one registered out of order.
    QList<DocumentKind> expected = allCases<DocumentKind>();
    expected.removeAll(DocumentKind::other);
    EXPECT_EQ(kinds, expected);
    // The comparison above follows the enum as it grows, whereas this number is fixed and must be
    // changed along with it.
    EXPECT_EQ(kinds.size(), 9);
    // Addresses are compared, not contents: the lookup must point into the registry's own list, so
    // the pointer stays good for as long as that list does.
    EXPECT_EQ(intakeDocumentType(DocumentKind::passport), &intakeDocumentTypes().at(3));
}

TEST(IntakeDocumentTypeTest, ADateOfBirthOnOrAfterTheExpiryWasReadForItAndNeitherIsOffered)
{
    // The first two rows hold the same dates swapped, and the third has both on one day. The last
    // two are told apart by the gap to the expiry: a birth five years before it is refused on a
    // licence but kept on a passport, while sixteen years passes on both.
    const struct
    {
        QString dateOfBirth;
        QString expiry;
        bool offeredOnLicence;
        bool offeredOnPassport;
    } cases[] = {
        {QStringLiteral("02/09/1975"), QStringLiteral("14/06/2028"), true, true},
        {QStringLiteral("14/06/2028"), QStringLiteral("02/09/1975"), false, false},
        {QStringLiteral("14/06/2028"), QStringLiteral("14/06/2028"), false, false},
        // A child holds a passport, never a licence: a licence's issue date was read for the birth.
        {QStringLiteral("14/06/2023"), QStringLiteral("14/06/2028"), false, true},
        {QStringLiteral("14/06/2012"), QStringLiteral("14/06/2028"), true, true},
    };
    for (const DocumentKind kind : {DocumentKind::driverLicence, DocumentKind::passport}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(rawValue(kind).toStdString() + " " + c.dateOfBirth.toStdString());
            const bool offered = kind == DocumentKind::driverLicence ? c.offeredOnLicence : c.offeredOnPassport;
            FakeLanguageModelProvider model;
            // The surname is sound in every row, so its field shows that only the dates were
            // withheld and not the whole proposal.
            model.addAnswer(QJsonObject{{QStringLiteral("surname"), QStringLiteral("CITIZEN")},
                                        {QStringLiteral("dateOfBirth"), c.dateOfBirth},
                                        {QStringLiteral("expiryDate"), c.expiry}});
            const auto proposal = await(intakeDocumentType(kind)->extract(model, QStringLiteral("text"), {}, {}));
            ASSERT_TRUE(proposal.has_value());
            QStringList keys;
            for (const IntakeField &field : proposal->fields) {
                // A field may be present with an empty value, which counts as not offered.
                if (!field.proposedValue.isEmpty())
                    keys.append(field.key);
            }
            EXPECT_TRUE(keys.contains(QStringLiteral("client.surname")));
            EXPECT_EQ(keys.contains(QStringLiteral("client.dob")), offered);
            // The birth date and the expiry stand or fall together, because a clash does not tell
            // which of the two was misread.
            EXPECT_EQ(keys.contains(QStringLiteral("aml.primary_id_expiry")), offered);
        }
    }
}

TEST(IntakeDocumentTypeTest, EveryExtractorSendsItsInstructionAndAtMost8000Clusters)
{
    // "é" written as e and a combining accent: two code units, one cluster.
    QString text;
    // This makes 8,001 clusters in 16,002 code units. A limit counted in code units would stop
    // after 4,000 accented letters, half of what is expected.
    for (int i = 0; i < 8001; ++i)
        text += QStringLiteral("e\u0301");
    for (const IntakeDocumentType &type : intakeDocumentTypes()) {
        SCOPED_TRACE(rawValue(type.kind).toStdString());
        FakeLanguageModelProvider model;
        // An empty answer goes to each extractor in turn, so each propose function must cope with
        // a record in which nothing was found.
        model.addAnswer(QJsonObject{});
        const auto proposal = await(type.extract(model, text, {}, {}));
        ASSERT_TRUE(proposal.has_value());
        EXPECT_EQ(proposal->kind, type.kind);
        ASSERT_EQ(model.prompts().size(), 1);
        // Dropping two code units removes exactly one cluster and leaves 8,000. Removing one unit
        // would part the last letter from its accent.
        EXPECT_EQ(model.prompts().at(0), type.instruction + text.chopped(2));
        // The prompt is the instruction with the text joined straight on, so the instruction
        // itself must supply the blank line between them.
        EXPECT_TRUE(type.instruction.endsWith(QStringLiteral("\n\n")));
    }
}

// Guards the match between the keys that extractors propose and the fields that the sample pack
// declares. Renaming a key on one side without an alias fails here.
TEST(IntakeDocumentTypeTest, TheSampleProbatePackHasAKeyForEveryValueReadFromAWillOrADeathCertificate)
{
    // The pack is read from the source tree, not from a copy, so an edit to the example is tested
    // directly.
    QFile file(BuildTree::sourcePath(u"examples/templates/Probate and Estate Administration/matter.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto pack = MatterTemplate::fromJsonData(file.readAll());
    ASSERT_TRUE(pack.has_value());
    ASSERT_EQ(pack->hasFeature(QStringLiteral("document_intake")), true);

    // The values are filled in broadly because a property left out would give no field, and its
    // key would then go unchecked. A property added to either schema needs a value here too.
    const struct
    {
        DocumentKind kind;
        QJsonObject values;
    } documents[] = {
        {DocumentKind::will,
         QJsonObject{
             {QStringLiteral("willDate"), QStringLiteral("3 May 2019")},
             {QStringLiteral("executors"), QJsonArray{QStringLiteral("Ann Example"), QStringLiteral("Bo Example")}},
             {QStringLiteral("witnesses"), QJsonArray{QStringLiteral("Cy Witness"), QStringLiteral("Di Witness")}},
             {QStringLiteral("beneficiaries"),
              QJsonArray{QJsonObject{{QStringLiteral("fullName"), QStringLiteral("Ed Example")},
                                     {QStringLiteral("share"), QStringLiteral("one half")}},
                         QJsonObject{{QStringLiteral("fullName"), QStringLiteral("Flo Example")},
                                     {QStringLiteral("share"), QStringLiteral("one half")}}}}}},
        {DocumentKind::deathCertificate,
         QJsonObject{{QStringLiteral("fullName"), QStringLiteral("Gail Example")},
                     {QStringLiteral("occupation"), QStringLiteral("Retired nurse")},
                     {QStringLiteral("age"), QStringLiteral("80")},
                     {QStringLiteral("dateOfDeath"), QStringLiteral("1 March 2025")},
                     {QStringLiteral("dateOfBirth"), QStringLiteral("2 February 1945")},
                     {QStringLiteral("placeOfDeath"), QStringLiteral("Westmead Hospital")},
                     {QStringLiteral("streetAddress"), QStringLiteral("1 Example Street")},
                     {QStringLiteral("suburb"), QStringLiteral("CHATSWOOD")},
                     {QStringLiteral("state"), QStringLiteral("NSW")},
                     {QStringLiteral("postcode"), QStringLiteral("2067")},
                     {QStringLiteral("maritalStatus"), QStringLiteral("widowed")},
                     {QStringLiteral("spouseName"), QStringLiteral("Hal Example")},
                     {QStringLiteral("registrationNumber"), QStringLiteral("1028453/2025")}}},
    };
    // Words made from what was read, for the packs whose documents use them.
    const QSet<QString> derived{QStringLiteral("deceased.first_name"),     QStringLiteral("deceased.usual_name"),
                                QStringLiteral("deceased.month_of_death"), QStringLiteral("deceased.title"),
                                QStringLiteral("deceased.his_her"),        QStringLiteral("estate.type")};
    for (const auto &document : documents) {
        SCOPED_TRACE(rawValue(document.kind).toStdString());
        const IntakeDocumentType *type = intakeDocumentType(document.kind);
        ASSERT_NE(type, nullptr);
        // Decoding is called directly, with no model or text, since only the path from record to
        // fields matters here.
        const auto record = ModelRecord::decode(document.values, type->schema);
        ASSERT_TRUE(record.has_value());
        const IntakeProposal proposal = type->propose(*record, {}, {});
        // Without this, a proposal with no fields would pass the loop below without checking
        // anything.
        ASSERT_FALSE(proposal.fields.isEmpty());
        for (const IntakeField &field : proposal.fields) {
            if (derived.contains(field.key))
                continue;
            // A pack may declare a value under the field's own key or under one of its aliases,
            // and a single match is enough.
            const QStringList names = QStringList{field.key} + intakeKeyAliases().value(field.key);
            EXPECT_TRUE(
                std::any_of(names.cbegin(), names.cend(), [&](const QString &name) { return pack->field(name); }))
                << field.key.toStdString() << " has no key in the pack";
        }
    }
}

TEST(IntakeDocumentTypeTest, ScansOfferNoValueThatDoesNotFitItsField)
{
    // Recognised text of scanned and photographed pages. A value of the wrong shape for its field,
    // one taken from across the next label, or a name that lost part of itself stays empty for the
    // user ("" below); a suburb printed after another language's label is read without it.
    const struct
    {
        DocumentKind kind;
        QString text;
        // The key is also the trace label. Several rows share one, so the expected value helps to
        // tell which row failed.
        const char *key;
        QString value;
    } cases[] = {
        {DocumentKind::insurancePolicy,
         QStringLiteral(
             "Insurance\uFFFD Policy Schedule\nUnderwritten by\nPolicy No.: LF5245430\nINSURED\uFFFD\n"
             "Rajesh Ruth Brereton:\uFFFD\nGumtree General Insurance\nor\uFFFD\nCover type: Motor vehicle\n"),
         "insurer.name", QString()},
        {DocumentKind::insurancePolicy,
         QStringLiteral("Certificate of Insurance\nYour policy\nPolicy number: LFO810243\n"
                        "Policy owner Shirley Alexander Lovejoy\n"),
         "insurance.policy_number", QString()},
        {DocumentKind::passport,
         QStringLiteral("PASSPORT\nPassport No.: 1492962\nSurname: WALSH\n"
                        "\u00a31492962<1NZL8211169M3201288<<<<<<<<<<<<<<08\uFFFD\n"),
         "aml.primary_id_number", QString()},
        {DocumentKind::will,
         QStringLiteral("LAST WILL AND TESTAMENT\nI give all my property to my daughter Colin Thomas Quinlan\n"
                        "Dated 16/4/2006\nSigned by the testator in the presence of irgare mes McAllister and Graham\n"
                        "William O'Brien who were both present at the same time\n"),
         "witness1.full_name", QString()},
        {DocumentKind::titleSearch,
         QStringLiteral("CERTIFICATE OF TITLE SEARCH\nFolio: 232/398551\nReference du titre\n"
                        "Description of land LOT 232 DEPOSITED PLAN 398551\nAddress of property: 45 Spotted Gum Way\n"
                        "Adresse du bien CHATSWOOD NSW 2067\nProprietor NEVILLE LOUISE KOWALSKI\n"),
         "property.suburb", QStringLiteral("CHATSWOOD")},
        {DocumentKind::titleSearch,
         QStringLiteral("CERTIFICATE OF TITLE SEARCH\nAddress of property: 45 Spotted Gum Way\n"
                        "Admese dahon\uFFFD CHATSWOOD NSW 2067\n"),
         "property.suburb", QStringLiteral("CHATSWOOD")},
        {DocumentKind::deathCertificate,
         QStringLiteral("Death Certificate\nAddress: 38/60 Wattle Avenue\nDomicile\uFFFD PENRITH NSW 2750\n"),
         "deceased.suburb", QStringLiteral("PENRITH")},
        // A suburb's word of capitals read with a small letter is no label before the suburb.
        {DocumentKind::driverLicence,
         QStringLiteral("DRIVER LICENCE\nAddress: 14 ELIZABETH STREET, SANDy BAY TAS 7005\n"), "client.suburb",
         QStringLiteral("SANDy BAY")},
        {DocumentKind::deathCertificate,
         QStringLiteral("Death Certificate\nUsual residence: 14 ELIZABETH STREET, SANDy BAY TAS 7005\n"),
         "deceased.suburb", QStringLiteral("SANDy BAY")},
        // Nor is one of capitals in a row read with small letters: the suburb keeps its first word.
        {DocumentKind::driverLicence, QStringLiteral("DRIVER LICENCE\nAddress: 9 ESPLANADE, viCTOR HARBOR SA 5211\n"),
         "client.suburb", QStringLiteral("viCTOR HARBOR")},
    };
    // This model reads the text itself and has no queued answers, so the rows exercise the reading
    // rules and the proposal together. One instance serves them all.
    RuleBasedDocumentReader model;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const IntakeDocumentType *type = intakeDocumentType(c.kind);
        ASSERT_NE(type, nullptr);
        const auto proposal = await(type->extract(model, c.text, {}, {}));
        ASSERT_TRUE(proposal.has_value());
        // The string starts out null, and a null QString equals an empty one. A row expecting
        // nothing therefore passes whether the field is missing or present but blank.
        QString proposed;
        for (const IntakeField &field : proposal->fields) {
            if (field.key == QLatin1String(c.key))
                proposed = field.proposedValue;
        }
        EXPECT_EQ(proposed, c.value);
    }
}

// Contrasts with the rows above, where a value that does not fit is left empty: here the likely
// name is offered, but the user has to accept it.
TEST(IntakeDocumentTypeTest, ANameWithAWordLikelyMisreadIsOfferedAsMeantWithItsDoubtUnticked)
{
    RuleBasedDocumentReader model;
    // The second word begins with a small "l" where a capital "I" was meant, so "lan" should be
    // offered as "Ian".
    const auto proposal =
        await(intakeDocumentType(DocumentKind::deathCertificate)
                  ->extract(model,
                            QStringLiteral("Death Certificate\nName of spouse: Frederick lan DELACROIX\n"
                                           "Occupation: Retired nurse\n"),
                            {}, {}));
    ASSERT_TRUE(proposal.has_value());
    // The field is found by its key because the death certificate proposes others too, and their
    // order is not part of this test.
    const auto field = std::find_if(proposal->fields.cbegin(), proposal->fields.cend(), [](const IntakeField &f) {
        return f.key == QLatin1String("deceased.spouse_name");
    });
    // The iterator is dereferenced below, so a missing field must stop the test here.
    ASSERT_NE(field, proposal->fields.cend());
    EXPECT_EQ(field->proposedValue, QStringLiteral("Frederick Ian DELACROIX"));
    ASSERT_TRUE(field->warning.has_value());
    // The warning quotes the word as it was read, so the user can compare it with the page; the
    // proposed value shows only the corrected form.
    EXPECT_TRUE(field->warning->contains(QStringLiteral("lan")));
    // Unticked means that the corrected name is not marked for applying until someone chooses it.
    EXPECT_FALSE(field->apply);
}
