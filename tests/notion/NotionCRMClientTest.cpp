/*
 * Runs NotionCRMClient against a fake Notion server and checks both the results it returns and the
 * requests it sends. A test registers answers by method and path, starts a call, waits for it
 * through awaitAdvancing and then looks at the recorded requests. Leads, databases, workspace
 * users and matters with their shared note are covered, along with rate limits, a missing token or
 * configuration, malformed answers and text that is too long. Recorded requests add up within a
 * test, so counts and indexes hold from the start of the test or from the last clearRequests().
 */
#include "NotionStoreTestSupport.h"

#include "notion/NotionCRMClient.h"
#include "notion/NotionPropertyValues.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace std::chrono_literals;

namespace {
constexpr auto kLeadsDatabaseId = "2b3c4d5e-6f70-4182-9304-a5b6c7d8e9f0";

// Empty notes leave the property out, so a lead without notes is tested as a missing property and
// not as an empty text.
QJsonObject leadRow(const QString &id, const QString &stage, const QString &notes = {})
{
    QJsonObject properties{{QStringLiteral("Stage"),
                            QJsonObject{{QStringLiteral("select"), QJsonObject{{QStringLiteral("name"), stage}}}}}};
    if (!notes.isEmpty())
        properties.insert(
            QStringLiteral("Notes"),
            QJsonObject{{QStringLiteral("rich_text"), QJsonArray{QJsonObject{{QStringLiteral("plain_text"), notes}}}}});
    return QJsonObject{{QStringLiteral("object"), QStringLiteral("page")},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("properties"), properties}};
}

// A QJsonDocument holds an array or an object at its top, hence the two branches. A value that is
// neither, even a missing one, comes out as "{}", so a match with "{}" would not prove that an
// object was there.
QByteArray compactJson(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}
} // namespace

class NotionCRMClientTest : public NotionStoreTest
{
protected:
    NotionCRMClientTest() : m_crm(m_transport, m_cache, m_configuration)
    {
        // Set after the client was constructed: the client looks the id up when a call is made,
        // which also lets a test remove it later.
        m_configuration.setNotionLeadsDatabaseId(QString::fromLatin1(kLeadsDatabaseId));
    }
    QString pagePath() const { return QStringLiteral("/pages/") + QLatin1String(kPageId); }
    QString leadsQueryPath() const { return databasePath(kLeadsDatabaseId) + QStringLiteral("/query"); }

    NotionCRMClient m_crm;
};

// A rate-limited call is tried again up to three times. The first part succeeds on the last
// permitted attempt, the second runs out of attempts, and the third shows that a missing token is
// not treated as something to wait for.
TEST_F(NotionCRMClientTest, RateLimitedOperationsAreRepeatedWholeAfterBackoff)
{
    const auto lead = FakeNotionServer::json(leadRow(QString::fromLatin1(kPageId), QStringLiteral("quoted")));
    const auto limited = FakeNotionServer::error(429);
    // The answers are served in order, so the lead arrives with the fourth request: the first
    // attempt and three repeats.
    m_server.on(QStringLiteral("GET"), pagePath(), {limited, limited, limited, lead});
    auto fetched = awaitAdvancing(m_crm.fetchLead(QString::fromLatin1(kPageId)));
    ASSERT_TRUE(fetched.has_value());
    EXPECT_EQ(fetched->stage, LeadStage::quoted);
    EXPECT_EQ(m_server.requestCount(), 4);

    m_server.clearRequests();
    // A single registered answer is given to each request, so the limit never lifts.
    m_server.on(QStringLiteral("GET"), pagePath(), limited);
    auto failed = awaitAdvancing(m_crm.fetchLead(QString::fromLatin1(kPageId)));
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().description(),
              QStringLiteral("CRM rate limit exceeded. Please wait a moment and try again."));
    // The same four requests as above, which shows that the client gives up after the third
    // repeat.
    EXPECT_EQ(m_server.requestCount(), 4);

    // No token: at once, no retry, no request.
    m_server.clearRequests();
    removeToken();
    // The three calls return different result types; taking the error out of each lets one loop
    // check them all.
    for (auto result :
         {awaitAdvancing(m_crm.fetchAllLeads()).error(), awaitAdvancing(m_crm.fetchWorkspaceUsers()).error(),
          awaitAdvancing(m_crm.searchDatabases(QStringLiteral("Leads"))).error()})
        EXPECT_TRUE(result.is(CRMError::Kind::notAuthenticated));
    EXPECT_EQ(m_server.requestCount(), 0);
}

TEST_F(NotionCRMClientTest, LeadStoreCreatesFetchesAndUpdates)
{
    m_server.on(QStringLiteral("POST"), QStringLiteral("/pages"),
                FakeNotionServer::fixture(QStringLiteral("create-page.response.json")));
    NewLeadValues values;
    values.name = QStringLiteral("Ann Lee");
    auto created = awaitAdvancing(m_crm.createLead(values));
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(*created, QStringLiteral("c5353a8c-a89c-4dd0-96c5-e3e2d19a0387"));
    const auto post = requestsTo(QStringLiteral("POST")).value(0).json();
    EXPECT_EQ(compactJson(post.value(QLatin1String("parent"))),
              QByteArray(R"j({"database_id":"2b3c4d5e-6f70-4182-9304-a5b6c7d8e9f0"})j"));
    // The test fills in only the name, yet six properties are sent. The number has to change when
    // createLead writes another property.
    EXPECT_EQ(post.value(QLatin1String("properties")).toObject().size(), 6);

    // A default lead has no Notion page id, so there is no page to address and the update is
    // refused before a request is made.
    Lead lead;
    auto noPage = awaitAdvancing(m_crm.updateLead(lead));
    ASSERT_FALSE(noPage.has_value());
    EXPECT_EQ(noPage.error().description(),
              QStringLiteral("Invalid data: Cannot update lead without a Notion page ID"));
    EXPECT_TRUE(requestsTo(QStringLiteral("PATCH")).isEmpty());

    // Removing the id takes effect on the next call, without a new client.
    m_configuration.setNotionLeadsDatabaseId(std::nullopt);
    EXPECT_TRUE(awaitAdvancing(m_crm.createLead(values)).error().is(CRMError::Kind::notConfigured));
    EXPECT_TRUE(awaitAdvancing(m_crm.fetchOpenLeads()).error().is(CRMError::Kind::notConfigured));
    // The one request is the successful creation at the top; neither the refused update nor the
    // two unconfigured calls added another.
    EXPECT_EQ(m_server.requestCount(), 1);
}

TEST_F(NotionCRMClientTest, OpenLeadsSendTheStageFilterAndAllLeadsEveryPage)
{
    QJsonArray rows;
    const char *stages[] = {"new", "instructed", "contacted", "declined", "quoted"};
    for (int i = 0; i < 5; ++i)
        rows.append(leadRow(QStringLiteral("lead-%1").arg(i), QLatin1String(stages[i])));
    // Serves the rows two at a time, so five rows need three requests: two, two and one.
    m_server.onList(QStringLiteral("POST"), leadsQueryPath(), rows, 2);
    auto all = awaitAdvancing(m_crm.fetchAllLeads(), 50ms);
    ASSERT_TRUE(all.has_value());
    // Stops the test on a wrong size, because at(3) below would be out of range.
    ASSERT_EQ(all->leads.size(), 5);
    EXPECT_FALSE(all->truncated);
    // The declined lead is still there and in its original place: fetching all leads neither drops
    // closed stages nor changes the order.
    EXPECT_EQ(all->leads.at(3).stage, LeadStage::declined);
    EXPECT_EQ(m_server.requestCount(), 3);
    // The key must be missing altogether, not present with an empty filter.
    EXPECT_FALSE(m_server.request(0).json().contains(QLatin1String("filter")));

    m_server.clearRequests();
    // The leads returned are not looked at; what counts here is the filter that the request
    // carries.
    awaitAdvancing(m_crm.fetchOpenLeads(), 50ms);
    // Both conditions must hold, so a lead passes only if it is neither instructed nor declined.
    // Joined by "or" they would let every lead through, since any stage differs from at least one
    // of the two.
    EXPECT_EQ(
        compactJson(m_server.request(0).json().value(QLatin1String("filter"))),
        QByteArray(
            R"j({"and":[{"property":"Stage","select":{"does_not_equal":"instructed"}},{"property":"Stage","select":{"does_not_equal":"declined"}}]})j"));
}

// Reading stops after ten pages. With one row on each page, twelve rows give ten leads, and the
// two left unread are reported through the truncated flag and not as an error.
TEST_F(NotionCRMClientTest, AllLeadsPastThePageCapAreMarkedTruncated)
{
    QJsonArray rows;
    for (int i = 0; i < 12; ++i)
        rows.append(leadRow(QStringLiteral("lead-%1").arg(i), QStringLiteral("new")));
    m_server.onList(QStringLiteral("POST"), leadsQueryPath(), rows, 1);
    auto all = awaitAdvancing(m_crm.fetchAllLeads(), 50ms);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->leads.size(), 10);
    EXPECT_TRUE(all->truncated);
}

// Appending reads the page first and then writes the whole text back: the date, a colon and the
// note, followed by a line break and the old notes unchanged. Without old notes there is no
// trailing line break.
TEST_F(NotionCRMClientTest, AppendingANotePutsTheDatedEntryOnTop)
{
    struct Case
    {
        QString oldNotes;
        QString written;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("04/03/2025: called back")},
        {QStringLiteral("01/03/2025: first call\nolder"),
         QStringLiteral("04/03/2025: called back\n01/03/2025: first call\nolder")},
    };
    for (const Case &c : cases) {
        // Needed on each pass, because the check below takes the first PATCH on record, which
        // would otherwise be the one from the previous row.
        m_server.clearRequests();
        m_server.on(QStringLiteral("GET"), pagePath(),
                    FakeNotionServer::json(leadRow(QString::fromLatin1(kPageId), QStringLiteral("new"), c.oldNotes)));
        // The update's answer is not read.
        m_server.on(QStringLiteral("PATCH"), pagePath(), FakeNotionServer::Response{200, QByteArray()});
        ASSERT_TRUE(awaitAdvancing(m_crm.appendLeadNote(QStringLiteral("called back"), QString::fromLatin1(kPageId)))
                        .has_value());
        const auto patch = requestsTo(QStringLiteral("PATCH")).value(0).json();
        const QJsonValue notes = patch.value(QLatin1String("properties")).toObject().value(QLatin1String("Notes"));
        // Compares the joined text, so the check does not depend on how the notes are divided into
        // rich text items.
        EXPECT_EQ(NotionPropertyValues::readRichText(notes), c.written);
    }
    m_server.clearRequests();
    // When the old notes cannot be read, nothing may be written: an update holding just the new
    // entry would replace notes that are still on the page.
    m_server.on(QStringLiteral("GET"), pagePath(), FakeNotionServer::error(404));
    EXPECT_FALSE(awaitAdvancing(m_crm.appendLeadNote(QStringLiteral("x"), QString::fromLatin1(kPageId))).has_value());
    EXPECT_TRUE(requestsTo(QStringLiteral("PATCH")).isEmpty());
}

TEST_F(NotionCRMClientTest, DatabaseParentsByKind)
{
    struct Case
    {
        // A QJsonValue and not an object, so that the last row can put a plain string where an
        // object belongs.
        QJsonValue parent;
        // Nothing here stands for an answer that the client rejects as invalid.
        std::optional<NotionParent> expected;
    };
    // Only a page parent hands on its id: the block row has the id "b", but the result holds just
    // the kind. The database_id type, an empty object and a string are all rejected, not mapped to
    // a default.
    const Case cases[] = {
        {QJsonObject{{QStringLiteral("type"), QStringLiteral("page_id")},
                     {QStringLiteral("page_id"), QStringLiteral("p1")}},
         NotionParent{NotionParent::Kind::pageId, QStringLiteral("p1")}},
        {QJsonObject{{QStringLiteral("type"), QStringLiteral("workspace")}, {QStringLiteral("workspace"), true}},
         NotionParent{NotionParent::Kind::workspace, std::nullopt}},
        {QJsonObject{{QStringLiteral("type"), QStringLiteral("block_id")},
                     {QStringLiteral("block_id"), QStringLiteral("b")}},
         NotionParent{NotionParent::Kind::blockId, std::nullopt}},
        {QJsonObject{{QStringLiteral("type"), QStringLiteral("database_id")}}, std::nullopt},
        {QJsonObject(), std::nullopt},
        {QJsonValue(QStringLiteral("page")), std::nullopt},
    };
    for (const Case &c : cases) {
        // Starts from a complete recorded database and swaps the parent alone, so a rejection can
        // come only from that value.
        QJsonObject database = FakeNotionServer::fixtureObject(QStringLiteral("retrieve-database.response.json"));
        database.insert(QStringLiteral("parent"), c.parent);
        m_server.on(QStringLiteral("GET"), databasePath(kClientsDatabaseId), FakeNotionServer::json(database));
        auto parent = awaitAdvancing(m_crm.getDatabaseParent(QString::fromLatin1(kClientsDatabaseId)));
        if (c.expected) {
            ASSERT_TRUE(parent.has_value()) << compactJson(c.parent).toStdString();
            EXPECT_EQ(*parent, *c.expected);
        } else {
            ASSERT_FALSE(parent.has_value()) << compactJson(c.parent).toStdString();
            EXPECT_TRUE(parent.error().is(CRMError::Kind::invalidResponse));
        }
    }
}

// Covers the three database calls in turn. Requests are not cleared in between, so the search is
// request 0 and the creation request 1.
TEST_F(NotionCRMClientTest, DatabaseSearchCreationAndVisibility)
{
    QJsonObject answer = FakeNotionServer::fixtureObject(QStringLiteral("search-databases.response.json"));
    QJsonArray results = answer.value(QLatin1String("results")).toArray();
    // Has no id, so it must be missing from the results without failing the search.
    results.append(QJsonObject{{QStringLiteral("object"), QStringLiteral("database")}});
    // Has an id but no title, and a parent type that is not recognised. The search keeps it with
    // an empty title and a workspace parent, whereas getDatabaseParent reports the same parent
    // type as an invalid response.
    results.append(
        QJsonObject{{QStringLiteral("id"), QStringLiteral("db2")},
                    {QStringLiteral("parent"), QJsonObject{{QStringLiteral("type"), QStringLiteral("database_id")}}}});
    answer.insert(QStringLiteral("results"), results);
    m_server.on(QStringLiteral("POST"), QStringLiteral("/search"), FakeNotionServer::json(answer));
    auto found = awaitAdvancing(m_crm.searchDatabases(QStringLiteral("Leads")));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found,
              (QList<NotionDatabaseRef>{
                  {QStringLiteral("072a11cb-684f-4f2b-9490-79592700c67e"),
                   QStringLiteral("fsdfsdf"),
                   {NotionParent::Kind::pageId, QStringLiteral("d6917e78-3212-444d-ae46-97499c021f2d")}},
                  {QStringLiteral("db2"), QString(), {NotionParent::Kind::workspace, std::nullopt}}}));
    EXPECT_EQ(compactJson(m_server.request(0).json()),
              QByteArray(R"j({"filter":{"property":"object","value":"database"},"page_size":100,"query":"Leads"})j"));

    m_server.on(QStringLiteral("POST"), QStringLiteral("/databases"),
                FakeNotionServer::fixture(QStringLiteral("create-database.response.json")));
    // The caller's schema goes into the request as "properties" unchanged, as the expected body
    // below shows.
    const QJsonObject schema{{QStringLiteral("Name"), QJsonObject{{QStringLiteral("title"), QJsonObject()}}}};
    auto created = awaitAdvancing(
        m_crm.createDatabase(QStringLiteral("16cabc1e-edcd-8174-bdef-d9ad2b4182d3"), QStringLiteral("Leads"), schema));
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(*created, QStringLiteral("16cabc1e-edcd-8133-9437-ca311e3d2a58"));
    EXPECT_EQ(
        compactJson(m_server.request(1).json()),
        QByteArray(
            R"j({"parent":{"page_id":"16cabc1e-edcd-8174-bdef-d9ad2b4182d3","type":"page_id"},"properties":{"Name":{"title":{}}},)j"
            R"j("title":[{"text":{"content":"Leads"},"type":"text"}]})j"));

    struct Access
    {
        FakeNotionServer::Response response;
        std::optional<bool> visible; // nothing: notAuthenticated
    };
    // A 404, an answer with nothing but its object type and a body that is not JSON all count as
    // "not visible". A 401 is an error instead, because it concerns the token and says nothing
    // about this database.
    const Access cases[] = {
        {FakeNotionServer::fixture(QStringLiteral("retrieve-database.response.json")), true},
        {FakeNotionServer::error(404), false},
        {FakeNotionServer::json(QJsonObject{{QStringLiteral("object"), QStringLiteral("database")}}), false},
        {FakeNotionServer::Response{200, QByteArrayLiteral("<html>")}, false},
        {FakeNotionServer::error(401), std::nullopt},
    };
    for (const Access &c : cases) {
        m_server.on(QStringLiteral("GET"), databasePath(kLeadsDatabaseId), c.response);
        auto visible = awaitAdvancing(m_crm.canAccessDatabase(QString::fromLatin1(kLeadsDatabaseId)));
        // Separates "the answer is no" from "there is no answer": false is a successful result.
        if (c.visible) {
            ASSERT_TRUE(visible.has_value()) << c.response.status;
            EXPECT_EQ(*visible, *c.visible) << c.response.status;
        } else {
            ASSERT_FALSE(visible.has_value());
            EXPECT_TRUE(visible.error().is(CRMError::Kind::notAuthenticated));
        }
    }
    // Text that is not an id gives false, not an error. Used in a path as it stands, it would lead
    // away from the databases.
    EXPECT_EQ(awaitAdvancing(m_crm.canAccessDatabase(QStringLiteral("../users"))), NotionResult<bool>(false));
}

TEST_F(NotionCRMClientTest, WorkspaceUsersArePagedPeopleAndBots)
{
    QJsonArray users = FakeNotionServer::fixtureObject(QStringLiteral("list-users.response.json"))
                           .value(QLatin1String("results"))
                           .toArray();
    // Neither a person nor a bot, so it is fetched but left out of the list.
    users.append(
        QJsonObject{{QStringLiteral("id"), QStringLiteral("g1")}, {QStringLiteral("type"), QStringLiteral("guest")}});
    // An empty person object gives no email, and there is no name either, yet the user is kept
    // with those fields unset.
    users.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("p2")},
                             {QStringLiteral("type"), QStringLiteral("person")},
                             {QStringLiteral("person"), QJsonObject()}});
    // Four users in pages of two take two requests; without the guest three remain.
    m_server.onList(QStringLiteral("GET"), QStringLiteral("/users"), users, 2, QStringLiteral("user"));
    auto listed = awaitAdvancing(m_crm.fetchWorkspaceUsers(), 50ms);
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(listed->size(), 3);
    EXPECT_EQ(listed->at(0).personEmail, QStringLiteral("notion@ramnes.eu"));
    EXPECT_EQ(listed->at(0).name, QStringLiteral("Guillaume Gelin"));
    EXPECT_TRUE(listed->at(0).avatarURL.has_value());
    EXPECT_EQ(listed->at(1).type, NotionUser::UserType::bot);
    // A bot has no email of its own, so the field stays unset and is not an empty string.
    EXPECT_EQ(listed->at(1).personEmail, std::nullopt);
    EXPECT_EQ(listed->at(1).avatarURL, std::nullopt);
    EXPECT_EQ(listed->at(2).id, QStringLiteral("p2"));
    EXPECT_EQ(listed->at(2).name, std::nullopt);
    ASSERT_EQ(m_server.requestCount(), 2);
    // The first request asks for the page size alone. A cursor appears only from the second
    // request on, repeated from the answer before it.
    EXPECT_EQ(m_server.request(0).query.toString(), QStringLiteral("page_size=100"));
    EXPECT_EQ(m_server.request(1).query.queryItemValue(QStringLiteral("start_cursor")), QStringLiteral("cursor-2"));

    // At most ten pages.
    m_server.clearRequests();
    QJsonArray many;
    // Twelve users on pages of one go past the limit: the last two are never asked for, and the
    // call still succeeds with the first ten.
    for (int i = 0; i < 12; ++i)
        many.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("u%1").arg(i)},
                                {QStringLiteral("type"), QStringLiteral("person")}});
    m_server.onList(QStringLiteral("GET"), QStringLiteral("/users"), many, 1, QStringLiteral("user"));
    auto capped = awaitAdvancing(m_crm.fetchWorkspaceUsers(), 50ms);
    ASSERT_TRUE(capped.has_value());
    EXPECT_EQ(capped->size(), 10);
    EXPECT_EQ(m_server.requestCount(), 10);
}

// Follows one matter from creation through reading and its shared note to deletion. The database
// schema maps property names to ids and types, and the writes depend on it: they use the ids "st"
// and "sn" as keys and the type that the schema gives.
TEST_F(NotionCRMClientTest, MattersAndTheirSharedNoteAreReachedThroughTheFacadesInterfaces)
{
    // "Status" is declared with Notion's status type here, so the value has to be written under
    // "status" and not under "select".
    m_server.on(QStringLiteral("GET"), databasePath(kMattersDatabaseId),
                schema({{QStringLiteral("No."), QStringLiteral("no")},
                        {QStringLiteral("Status"), QStringLiteral("st")},
                        {QStringLiteral("Shared Note"), QStringLiteral("sn")}},
                       {{QStringLiteral("Status"), QStringLiteral("status")}}));
    // The same page answers the creation, the reads and the updates, so the values returned are
    // the page's and not those that were sent.
    const QJsonObject page{
        {QStringLiteral("object"), QStringLiteral("page")},
        {QStringLiteral("id"), QLatin1String(kPageId)},
        {QStringLiteral("properties"),
         QJsonObject{
             {QStringLiteral("No."), NotionPropertyValues::numberValue(77)},
             {QStringLiteral("Status"),
              QJsonObject{
                  {QStringLiteral("status"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Completed")}}}}},
             {QStringLiteral("Shared Note"), NotionPropertyValues::richTextValue(QStringLiteral("Call back"))}}}};
    m_server.on(QStringLiteral("POST"), QStringLiteral("/pages"), FakeNotionServer::json(page));
    m_server.on(QStringLiteral("GET"), pagePath(), FakeNotionServer::json(page));
    m_server.on(QStringLiteral("PATCH"), pagePath(), FakeNotionServer::json(page));

    // One client object serves both interfaces. Calling through the references shows that code
    // knowing only one of them reaches the same behaviour.
    CRMClient &crm = m_crm;
    SharedNoteClient &notes = m_crm;
    Matter matter;
    matter.matterNumber = QStringLiteral("000077");
    const auto created = awaitAdvancing(crm.createMatter(matter, QString::fromLatin1(kPageId), {}), 50ms);
    ASSERT_TRUE(created.has_value()) << description(created.error()).toStdString();
    EXPECT_EQ(created->id, QLatin1String(kPageId));
    // The request says "Active" while the page says "Completed", so this status can only come from
    // the server's answer.
    EXPECT_EQ(created->status, Matter::MatterStatus::completed);
    const QJsonObject post = requestsTo(QStringLiteral("POST")).value(0).json();
    EXPECT_EQ(compactJson(post.value(QLatin1String("parent"))),
              QByteArray(R"({"database_id":")") + kMattersDatabaseId + QByteArray(R"("})"));
    EXPECT_EQ(compactJson(post.value(QLatin1String("properties")).toObject().value(QLatin1String("st"))),
              QByteArrayLiteral(R"({"status":{"name":"Active"}})"));

    const auto fetched = awaitAdvancing(crm.fetchMatter(QString::fromLatin1(kPageId)), 50ms);
    ASSERT_TRUE(fetched.has_value());
    // The page holds the plain number 77, which is padded to six digits on reading.
    EXPECT_EQ(fetched->matterNumber, QStringLiteral("000077"));

    const auto note = awaitAdvancing(notes.fetchSharedNote(QString::fromLatin1(kPageId)), 50ms);
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(note->text, QStringLiteral("Call back"));
    // Written through CRMClient although it was read through SharedNoteClient; both work on the
    // same property of the page.
    const auto written =
        awaitAdvancing(crm.updateSharedNote(QString::fromLatin1(kPageId), QStringLiteral("Done")), 50ms);
    ASSERT_TRUE(written.has_value());
    // Only the shared note is in the body, so the update leaves the page's other properties alone.
    EXPECT_EQ(compactJson(requestsTo(QStringLiteral("PATCH")).value(0).json()),
              QByteArrayLiteral(R"({"properties":{"sn":{"rich_text":[{"text":{"content":"Done"},"type":"text"}]}}})"));

    ASSERT_TRUE(awaitAdvancing(crm.deleteMatter(QString::fromLatin1(kPageId)), 50ms).has_value());
    // Deleting archives the page by an update instead of using a DELETE request. It is the second
    // PATCH on record, after the shared note's.
    EXPECT_EQ(requestsTo(QStringLiteral("PATCH")).value(1).body, QByteArrayLiteral(R"({"archived":true})"));
}

// Over-long text is refused before anything is sent, for a new lead as well as for an update, and
// the refusal is not repeated as a rate limit would be.
TEST_F(NotionCRMClientTest, ALeadTextLongerThanNotionTakesIsRefusedUnsentAndUnretried)
{
    // Registered although it should never be used: a creation sent by mistake would then succeed
    // and fail the checks below.
    m_server.on(QStringLiteral("POST"), QStringLiteral("/pages"),
                FakeNotionServer::fixture(QStringLiteral("create-page.response.json")));
    NewLeadValues values;
    values.name = QStringLiteral("Ann Lee");
    // Shows that 200,001 characters are refused, but not where the limit lies.
    values.likelyMatterType = QString(200'001, QLatin1Char('x'));
    const auto refused = awaitAdvancing(m_crm.createLead(values));
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().is(CRMError::Kind::invalidData));
    EXPECT_TRUE(description(refused.error()).contains(QLatin1String("is too long to store in Notion")));
    Lead lead;
    // Without a page id the update would be refused for that reason, and the long notes would not
    // be what is tested.
    lead.notionPageId = QString::fromLatin1(kPageId);
    lead.notes = QString(200'001, QLatin1Char('x'));
    EXPECT_TRUE(awaitAdvancing(m_crm.updateLead(lead)).error().is(CRMError::Kind::invalidData));
    // Covers both calls: no request means neither a first attempt nor a repeat.
    EXPECT_EQ(m_server.requestCount(), 0);
}
