/*
 * Checks how leads are written to Notion page properties, read back from pages, and described by
 * the schema of their database. Option names are tested by a round trip through writer and reader,
 * the remaining columns against fixed JSON. Reading is lenient, with defaults for missing or
 * unknown values, and fails only for a page that lacks its basic parts. Creation leaves unset
 * optional columns out, while an update writes them empty so that old values are cleared. Dates
 * without a time are days in Sydney, in both directions.
 */
#include "notion/LeadPageProperties.h"
#include "NotionTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

using L = LeadPageProperties;

namespace {

QJsonObject select(const QString &name)
{
    return QJsonObject{{QStringLiteral("select"), QJsonObject{{QStringLiteral("name"), name}}}};
}

// As pages are read, with the text under "plain_text"; the writers put it under "text" and
// "content" instead.
QJsonObject text(const char *type, const QString &content)
{
    return QJsonObject{{QLatin1String(type), QJsonArray{QJsonObject{{QStringLiteral("plain_text"), content}}}}};
}

QJsonObject leadPage(const QJsonObject &properties)
{
    return recordedPageWith(QStringLiteral("create-page.response.json"), properties);
}

} // namespace

// Feeds the writer's output straight to the reader, so a name spelled differently in the two shows
// up as a fallback value. Stage, source and channel are tried in every combination, which also
// shows that the three columns do not disturb each other. New enum values are covered once
// allCases() lists them.
TEST(LeadPagePropertiesTest, EveryOptionNameRoundTrips)
{
    for (LeadStage stage : allCases<LeadStage>()) {
        Lead lead;
        lead.notionPageId = QStringLiteral("p");
        lead.stage = stage;
        for (LeadSource source : allCases<LeadSource>()) {
            lead.source = source;
            for (LeadChannel channel : allCases<LeadChannel>()) {
                lead.firstContactChannel = channel;
                const auto read = L::leadFromPage(leadPage(L::makeLeadUpdateProperties(lead)));
                ASSERT_TRUE(read.has_value());
                EXPECT_EQ(read->stage, stage);
                EXPECT_EQ(read->source, source);
                EXPECT_EQ(read->firstContactChannel, channel);
            }
        }
    }
    for (LeadDeclineReason reason : allCases<LeadDeclineReason>()) {
        Lead lead;
        lead.declineReason = reason;
        EXPECT_EQ(L::leadFromPage(leadPage(L::makeLeadUpdateProperties(lead)))->declineReason, reason);
    }
    // A page without this column reads as notConverted, so it is the other states that prove the
    // name was really read.
    for (ConversionState state : allCases<ConversionState>()) {
        Lead lead;
        lead.conversionState = state;
        EXPECT_EQ(L::leadFromPage(leadPage(L::makeLeadUpdateProperties(lead)))->conversionState, state);
    }
}

TEST(LeadPagePropertiesTest, ReadsLeadPagesWithDefaultsForMissingOrUnknownValues)
{
    const QString bom(QChar(0xFEFF));
    // Mixes a value with an invisible mark and a double blank, option names that do not match, a
    // relation with two entries, empty texts and a date without a time. First contact channel,
    // Conversion state and Linked matter are left out to show their defaults.
    const QJsonObject properties{
        {QStringLiteral("Name"), text("title", bom + QStringLiteral("Ann  Lee"))},
        {QStringLiteral("Stage"), select(QStringLiteral("New"))},
        {QStringLiteral("Source"), select(QStringLiteral("Referral"))},
        {QStringLiteral("Decline reason"), select(QStringLiteral("too busy"))},
        {QStringLiteral("Contact"),
         QJsonObject{{QStringLiteral("relation"),
                      QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("c1")}},
                                 QJsonObject{{QStringLiteral("id"), QStringLiteral("c2")}}}}}},
        {QStringLiteral("Standing notes"), text("rich_text", QString())},
        {QStringLiteral("Likely matter type"), text("rich_text", QString())},
        {QStringLiteral("Watchers"),
         QJsonObject{{QStringLiteral("people"),
                      QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("u1")}},
                                 QJsonObject{{QStringLiteral("id"), QStringLiteral("u2")}}}}}},
        {QStringLiteral("Next action by"),
         QJsonObject{{QStringLiteral("date"), QJsonObject{{QStringLiteral("start"), QStringLiteral("2025-03-02")}}}}},
    };
    const auto lead = L::leadFromPage(leadPage(properties));
    ASSERT_TRUE(lead.has_value());
    EXPECT_EQ(lead->notionPageId, QStringLiteral("c5353a8c-a89c-4dd0-96c5-e3e2d19a0387"));
    EXPECT_EQ(lead->name, QStringLiteral("Ann Lee"));
    EXPECT_EQ(lead->stage, LeadStage::new_);
    // The schema spells the option "referral"; the capitalised "Referral" is not matched and falls
    // back to other.
    EXPECT_EQ(lead->source, LeadSource::other);
    EXPECT_EQ(lead->firstContactChannel, LeadChannel::other);
    // An unknown decline reason reads as none, as there is no catch-all value to fall back to
    // here.
    EXPECT_EQ(lead->declineReason, std::nullopt);
    EXPECT_EQ(lead->conversionState, ConversionState::notConverted);
    // Only the first of the related pages is taken.
    EXPECT_EQ(lead->contactClientId, QStringLiteral("c1"));
    EXPECT_EQ(lead->linkedMatterId, std::nullopt);
    // The column is there but empty, which counts as available with an empty text. The equally
    // empty "Likely matter type" reads as absent instead.
    EXPECT_TRUE(lead->standingNotesAvailable);
    EXPECT_EQ(lead->standingNotes, QString());
    EXPECT_EQ(lead->likelyMatterType, std::nullopt);
    EXPECT_EQ(lead->watcherUserIds, texts({"u1", "u2"}));
    // A date without a time means midnight in Sydney, not in UTC.
    EXPECT_EQ(lead->nextActionBy, QDateTime(QDate(2025, 3, 2), QTime(0, 0), QTimeZone("Australia/Sydney")));
    EXPECT_EQ(lead->createdAt, QDateTime(QDate(2024, 5, 24), QTime(14, 23), QTimeZone::utc()));
    EXPECT_FALSE(lead->id.isNull());

    // The recorded pages, whose databases have none of the lead properties, read without error.
    for (const char *fixture :
         {"query-database.response.json", "query-database-status.response.json", "search-pages.response.json"}) {
        for (const QJsonValue &page :
             FakeNotionServer::fixtureObject(QLatin1String(fixture)).value(QLatin1String("results")).toArray()) {
            const auto read = L::leadFromPage(page.toObject());
            ASSERT_TRUE(read.has_value()) << fixture;
            // None of these pages has the column, and that is what the flag reports; an update
            // relies on it to decide whether to write the notes.
            EXPECT_FALSE(read->standingNotesAvailable);
        }
    }
    // A missing created_time, and a last_edited_time whose seconds have no fraction, both read as
    // a date in the year 1. The page is not refused for either.
    QJsonObject undated = leadPage({});
    undated.remove(QStringLiteral("created_time"));
    undated.insert(QStringLiteral("last_edited_time"), QStringLiteral("2024-05-24T14:23:00Z"));
    const auto distant = L::leadFromPage(undated);
    EXPECT_EQ(distant->createdAt.date().year(), 1);
    EXPECT_EQ(distant->lastEdited.date().year(), 1);
    EXPECT_FALSE(L::leadFromPage(QJsonObject{{QStringLiteral("id"), QStringLiteral("x")}}).has_value());
}

TEST(LeadPagePropertiesTest, CreationAndUpdateWriteTheirColumns)
{
    NewLeadValues values;
    values.name = QStringLiteral("Ann Lee");
    values.stage = LeadStage::contacted;
    values.source = LeadSource::newClient;
    values.firstContactChannel = LeadChannel::walkIn;
    // Only the required values are set, so these six columns are the ones that creation writes in
    // any case. The practitioner is among them, as an empty text.
    const QJsonObject bare = L::makeLeadProperties(values);
    EXPECT_EQ(
        bare.keys(),
        texts({"Conversion state", "First contact channel", "Name", "Practitioner with carriage", "Source", "Stage"}));
    EXPECT_EQ(compactObject(bare.value(QLatin1String("Practitioner with carriage"))),
              QByteArray(R"j({"rich_text":[{"text":{"content":""}}]})j"));
    EXPECT_EQ(compactObject(bare.value(QLatin1String("Source"))), QByteArray(R"j({"select":{"name":"new client"}})j"));
    EXPECT_EQ(compactObject(bare.value(QLatin1String("Conversion state"))),
              QByteArray(R"j({"select":{"name":"not_converted"}})j"));

    // 14:00 UTC on 1 March is 01:00 on 2 March in Sydney, which is 11 hours ahead at that time of
    // year, so the day written below is 2 March.
    values.nextActionBy = QDateTime(QDate(2025, 3, 1), QTime(14, 0), QTimeZone::utc());
    values.likelyMatterType = QStringLiteral("Conveyancing");
    values.contactClientId = QStringLiteral("c1");
    values.rawCallerPhone = QStringLiteral("0412");
    values.watcherUserIds = texts({"u1", "u2"});
    const QJsonObject full = L::makeLeadProperties(values);
    EXPECT_EQ(compactObject(full.value(QLatin1String("Next action by"))),
              QByteArray(R"j({"date":{"start":"2025-03-02"}})j"));
    EXPECT_EQ(compactObject(full.value(QLatin1String("Contact"))), QByteArray(R"j({"relation":[{"id":"c1"}]})j"));
    EXPECT_EQ(compactObject(full.value(QLatin1String("Watchers"))),
              QByteArray(R"j({"people":[{"id":"u1","object":"user"},{"id":"u2","object":"user"}]})j"));
    // Each raw caller value is written on its own: the phone is set and appears, the name is not
    // and is left out.
    EXPECT_TRUE(full.contains(QLatin1String("Raw caller phone")));
    EXPECT_FALSE(full.contains(QLatin1String("Raw caller name")));

    Lead lead;
    lead.notionPageId = QStringLiteral("p");
    const QJsonObject update = L::makeLeadUpdateProperties(lead);
    // The 17 columns of the schema less the two checked next, Watchers and Standing notes. Even
    // this nearly empty lead writes all the others, so a value cleared in the lead is also cleared
    // on the page.
    EXPECT_EQ(update.size(), 15);
    EXPECT_FALSE(update.contains(QLatin1String("Watchers")));
    EXPECT_FALSE(update.contains(QLatin1String("Standing notes")));
    // Each type has its own empty form: null inside the object for dates and selects, an empty
    // list for relations and texts. The practitioner differs, with one text entry that is empty.
    EXPECT_EQ(compactObject(update.value(QLatin1String("Next action by"))), QByteArray(R"j({"date":null})j"));
    EXPECT_EQ(compactObject(update.value(QLatin1String("Decline reason"))), QByteArray(R"j({"select":null})j"));
    EXPECT_EQ(compactObject(update.value(QLatin1String("Linked matter"))), QByteArray(R"j({"relation":[]})j"));
    EXPECT_EQ(compactObject(update.value(QLatin1String("Notes"))), QByteArray(R"j({"rich_text":[]})j"));
    EXPECT_EQ(compactObject(update.value(QLatin1String("Practitioner with carriage"))),
              QByteArray(R"j({"rich_text":[{"text":{"content":""}}]})j"));
    // With the flag set, the notes are written even when empty, which clears them on the page.
    lead.standingNotesAvailable = true;
    EXPECT_EQ(compactObject(L::makeLeadUpdateProperties(lead).value(QLatin1String("Standing notes"))),
              QByteArray(R"j({"rich_text":[]})j"));
}

TEST(LeadPagePropertiesTest, TheLeadsSchemaHasSeventeenPropertiesAndTheListedSources)
{
    // The two ids become the targets of the relations: Contact points to the clients database,
    // Linked matter to the matters database.
    const QJsonObject schema = L::makeLeadsDatabaseSchema(QStringLiteral("clients-db"), QStringLiteral("matters-db"));
    EXPECT_EQ(schema.size(), 17);
    // These four are not all the names in use: creation writes "new client" for
    // LeadSource::newClient, as the test above shows. Options are a JSON array, so their order
    // counts in the comparison.
    EXPECT_EQ(
        compactObject(schema.value(QLatin1String("Source"))),
        QByteArray(
            R"j({"select":{"options":[{"name":"referral"},{"name":"repeat client"},{"name":"google or web"},{"name":"other"}]}})j"));
    EXPECT_EQ(
        compactObject(schema.value(QLatin1String("Stage"))),
        QByteArray(
            R"j({"select":{"options":[{"color":"default","name":"new"},{"color":"yellow","name":"contacted"},{"color":"blue","name":"quoted"},{"color":"green","name":"instructed"},{"color":"red","name":"declined"}]}})j"));
    EXPECT_EQ(
        compactObject(schema.value(QLatin1String("Contact"))),
        QByteArray(R"j({"relation":{"database_id":"clients-db","single_property":{},"type":"single_property"}})j"));
    EXPECT_EQ(schema.value(QLatin1String("Linked matter"))
                  .toObject()
                  .value(QLatin1String("relation"))
                  .toObject()
                  .value(QLatin1String("database_id")),
              QStringLiteral("matters-db"));
    // Types without settings still need their key with an empty object, since the key is what
    // names the type.
    EXPECT_EQ(compactObject(schema.value(QLatin1String("Watchers"))), QByteArray(R"j({"people":{}})j"));
    EXPECT_EQ(compactObject(schema.value(QLatin1String("Name"))), QByteArray(R"j({"title":{}})j"));
}
