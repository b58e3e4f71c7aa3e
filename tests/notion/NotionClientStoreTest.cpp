#include "NotionStoreTestSupport.h"

#include "LogCapture.h"
#include "notion/NotionClientStore.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace std::chrono_literals;

namespace {

Client oakes()
{
    Client client;
    client.surname = QStringLiteral("Oakes");
    client.givenName = QStringLiteral("Tamsin");
    client.fullName = QStringLiteral("Tamsin Oakes");
    client.mobile = QStringLiteral("0412 345 678");
    client.phone = QStringLiteral("(02) 9999-0000");
    client.address = QStringLiteral("1 Example St");
    return client;
}

} // namespace

class NotionClientStoreTest : public NotionStoreTest
{
protected:
    NotionClientStoreTest() : m_store(m_transport, m_schema, m_configuration) { }

    void serveClientsSchema()
    {
        m_server.on(QStringLiteral("GET"), databasePath(kClientsDatabaseId),
                    schema({{QChar(0xFEFF) + QStringLiteral("Client Full Name"), QStringLiteral("title")},
                            {QStringLiteral("Phone"), QStringLiteral("ph%3A")},
                            {QStringLiteral("Email"), QStringLiteral("em")},
                            {QStringLiteral("Address (Legacy)"), QStringLiteral("leg")}}));
    }
    QString queryPath() const { return databasePath(kClientsDatabaseId) + QStringLiteral("/query"); }

    NotionClientStore m_store;
};

TEST_F(NotionClientStoreTest, SearchFiltersByTheTitlePropertysIdentifier)
{
    serveClientsSchema();
    QJsonArray rows;
    for (int i = 0; i < 5; ++i)
        rows.append(
            FakeNotionServer::clientPage(QStringLiteral("page-%1").arg(i), QStringLiteral("OAKES, Client %1").arg(i)));
    m_server.onList(QStringLiteral("POST"), queryPath(), rows, 2);

    auto found = awaitAdvancing(m_store.searchClients(QStringLiteral("Oak")), 50ms);
    ASSERT_TRUE(found.has_value()) << found.error().description().toStdString();
    ASSERT_EQ(found->size(), 5);
    EXPECT_EQ(found->at(4).id, QStringLiteral("page-4"));
    EXPECT_EQ(found->at(4).fullName, QStringLiteral("Client 4 OAKES"));
    const auto queries = requestsTo(QStringLiteral("POST"));
    ASSERT_EQ(queries.size(), 3);
    EXPECT_EQ(QJsonDocument(queries[0].json()).toJson(QJsonDocument::Compact),
              QByteArray(R"j({"filter":{"property":"title","title":{"contains":"Oak"}}})j"));
}

TEST_F(NotionClientStoreTest, SearchFallsBackToTheCanonicalTitleNameAndFailsOnAnUnreadableRow)
{
    m_server.on(QStringLiteral("GET"), databasePath(kClientsDatabaseId),
                schema({{QStringLiteral("Name"), QStringLiteral("title")}}));
    m_server.on(QStringLiteral("POST"), queryPath(),
                FakeNotionServer::fixture(QStringLiteral("query-database.response.json")));
    auto found = awaitAdvancing(m_store.searchClients(QStringLiteral("x")), 50ms);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->size(), 10);
    EXPECT_EQ(requestsTo(QStringLiteral("POST"))[0]
                  .json()
                  .value(QLatin1String("filter"))
                  .toObject()
                  .value(QLatin1String("property")),
              QStringLiteral("Client Full Name"));

    QJsonArray rows{FakeNotionServer::clientPage(QStringLiteral("a"), QStringLiteral("A")),
                    QJsonObject{{QStringLiteral("object"), QStringLiteral("page")}}};
    m_server.onList(QStringLiteral("POST"), queryPath(), rows, 1);
    auto failed = awaitAdvancing(m_store.searchClients(QStringLiteral("x")), 50ms);
    ASSERT_FALSE(failed.has_value());
    EXPECT_TRUE(failed.error().is(CRMError::Kind::invalidResponse));
}

TEST_F(NotionClientStoreTest, FetchNeedsOnlyATokenAndANotionId)
{
    m_configuration.setNotionClientsDatabaseId(std::nullopt);
    m_server.on(QStringLiteral("GET"), QStringLiteral("/pages/") + QLatin1String(kPageId),
                FakeNotionServer::json(
                    FakeNotionServer::clientPage(QString::fromLatin1(kPageId), QStringLiteral("OAKES, Tamsin"))));
    auto client = awaitAdvancing(m_store.fetchClient(QString::fromLatin1(kPageId)));
    ASSERT_TRUE(client.has_value());
    EXPECT_EQ(client->surname, QStringLiteral("OAKES"));

    auto refused = awaitAdvancing(m_store.fetchClient(QStringLiteral("../databases/x")));
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().is(CRMError::Kind::invalidData));
    EXPECT_EQ(m_server.requestCount(), 1);
}

TEST_F(NotionClientStoreTest, CreatePostsTheRekeyedPropertiesIntoTheClientsDatabase)
{
    serveClientsSchema();
    m_server.on(QStringLiteral("POST"), QStringLiteral("/pages"),
                FakeNotionServer::fixture(QStringLiteral("create-page.response.json")));
    LogCapture log;
    auto created = awaitAdvancing(m_store.createClient(oakes()));
    ASSERT_TRUE(created.has_value()) << created.error().description().toStdString();
    EXPECT_EQ(created->id,
              FakeNotionServer::fixtureObject(QStringLiteral("create-page.response.json"))
                  .value(QLatin1String("id"))
                  .toString());

    const auto posts = requestsTo(QStringLiteral("POST"));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].header(QStringLiteral("Content-Type")), QStringLiteral("application/json"));
    EXPECT_EQ(
        QJsonDocument(posts[0].json()).toJson(QJsonDocument::Compact),
        QByteArray(
            R"j({"parent":{"database_id":"1c62e8a0-bb82-46d9-8000-71c3679e840e"},"properties":{"leg":{"rich_text":[{"text":{"content":"1 Example St"}}]},"ph%3A":{"phone_number":"0412 345 678 | (02) 9999-0000"},"title":{"title":[{"text":{"content":"OAKES, Tamsin"}}]}}})j"));
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Creating client in Notion: Tamsin Oakes")), 1);
}

TEST_F(NotionClientStoreTest, UpdateOfAnUntouchedClientSendsOnlyTheLegacyAddress)
{
    serveClientsSchema();
    const QString path = QStringLiteral("/pages/") + QLatin1String(kPageId);
    m_server.on(QStringLiteral("PATCH"), path,
                FakeNotionServer::json(
                    FakeNotionServer::clientPage(QString::fromLatin1(kPageId), QStringLiteral("OAKES, Tamsin"))));
    Client client = oakes();
    client.id = QString::fromLatin1(kPageId);
    LogCapture log;

    auto updated = awaitAdvancing(m_store.updateClient(client, GeoCoordinate{-33.9, 151.2}));
    ASSERT_TRUE(updated.has_value());
    EXPECT_EQ(updated->id, QString::fromLatin1(kPageId));
    const auto patches = requestsTo(QStringLiteral("PATCH"));
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(QJsonDocument(patches[0].json()).toJson(QJsonDocument::Compact),
              QByteArray(R"j({"properties":{"leg":{"rich_text":[{"text":{"content":"1 Example St"}}]}}})j"));
    EXPECT_EQ(log.count(QStringLiteral("INFO"),
                        QStringLiteral("Updating Notion client ") + QLatin1String(kPageId)
                            + QStringLiteral(" (Tamsin Oakes) [legacy + place]")),
              1);

    ASSERT_TRUE(awaitAdvancing(m_store.updateClient(client)).has_value());
    EXPECT_EQ(log.count(QStringLiteral("INFO"),
                        QStringLiteral("Updating Notion client ") + QLatin1String(kPageId)
                            + QStringLiteral(" (Tamsin Oakes) [legacy]")),
              1);
}

TEST_F(NotionClientStoreTest, WritesThatCannotSucceedFailBeforeSending)
{
    // No page id.
    auto noId = awaitAdvancing(m_store.updateClient(oakes()));
    ASSERT_FALSE(noId.has_value());
    EXPECT_EQ(noId.error().description(),
              QStringLiteral("Invalid data: Cannot update client without a Notion page ID"));
    EXPECT_EQ(m_server.requestCount(), 0);

    // A schema without any of the client's properties: the write is refused, and the map is asked for again.
    m_server.on(QStringLiteral("GET"), databasePath(kClientsDatabaseId),
                FakeNotionServer::json(QJsonObject{{QStringLiteral("object"), QStringLiteral("database")}}));
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto dropped = awaitAdvancing(m_store.createClient(oakes()));
        ASSERT_FALSE(dropped.has_value());
        EXPECT_TRUE(dropped.error().is(CRMError::Kind::invalidData));
    }
    EXPECT_EQ(requestsTo(QStringLiteral("GET")).size(), 2);
    EXPECT_TRUE(requestsTo(QStringLiteral("POST")).isEmpty());

    // No clients database: search and create; no token: everything.
    m_configuration.setNotionClientsDatabaseId(std::nullopt);
    EXPECT_TRUE(awaitAdvancing(m_store.searchClients(QStringLiteral("x"))).error().is(CRMError::Kind::notConfigured));
    EXPECT_TRUE(awaitAdvancing(m_store.createClient(oakes())).error().is(CRMError::Kind::notConfigured));
    removeToken();
    EXPECT_TRUE(
        awaitAdvancing(m_store.searchClients(QStringLiteral("x"))).error().is(CRMError::Kind::notAuthenticated));
    EXPECT_TRUE(
        awaitAdvancing(m_store.fetchClient(QString::fromLatin1(kPageId))).error().is(CRMError::Kind::notAuthenticated));
    EXPECT_EQ(m_server.requestCount(), 2);
}

TEST(NotionClientMergeTest, NotionValuesFillTheFormWithoutClearingOrOverwritingAVerifiedAddress)
{
    Client notion;
    notion.surname = QStringLiteral("OAKES");
    notion.givenName = QStringLiteral("Tamsin");
    notion.fullName = QStringLiteral("Tamsin OAKES");
    notion.email = QStringLiteral("new@example.com");
    notion.suburb = QStringLiteral("Glebe");
    const QVariantHash notionValues = notion.fieldValues(QStringLiteral("client"));

    const QHash<QString, QString> form{
        {QStringLiteral("client.surname"), QStringLiteral("OAKES")},
        {QStringLiteral("client.given_name"), QStringLiteral("Tamsin")},
        {QStringLiteral("client.given_names"), QStringLiteral("Tamsin")},
        {QStringLiteral("client.address_verified"), QStringLiteral("false")},
        {QStringLiteral("client.full_name"), QStringLiteral("Tamsin OAKES")},
        {QStringLiteral("client.email"), QStringLiteral("old@example.com")},
        {QStringLiteral("client.mobile"), QStringLiteral("0412")},
        {QStringLiteral("client.suburb"), QStringLiteral("Newtown")},
        {QStringLiteral("client.type"), QStringLiteral("Individual")},
    };

    struct Case
    {
        const char *name;
        bool matterClientVerified;
        QString formVerified;
        QString suburb;
        int changed;
    };
    const Case cases[] = {
        {"unverified", false, QString(), QStringLiteral("Glebe"), 2},
        {"form verified", false, QStringLiteral("true"), QStringLiteral("Newtown"), 1},
        {"matter client verified", true, QString(), QStringLiteral("Newtown"), 1},
    };
    for (const Case &c : cases) {
        QHash<QString, QString> values = form;
        if (!c.formVerified.isEmpty())
            values.insert(QStringLiteral("client.address_verified"), c.formVerified);
        const auto merged = NotionClientStore::mergeNotionClientFields(values, notionValues, c.matterClientVerified);
        EXPECT_EQ(merged.changedCount, c.changed) << c.name;
        EXPECT_EQ(merged.values.value(QStringLiteral("client.suburb")), c.suburb) << c.name;
        EXPECT_EQ(merged.values.value(QStringLiteral("client.email")), QStringLiteral("new@example.com")) << c.name;
        EXPECT_EQ(merged.values.value(QStringLiteral("client1.email")), QStringLiteral("new@example.com")) << c.name;
        // Empty Notion values never clear the form.
        EXPECT_EQ(merged.values.value(QStringLiteral("client.mobile")), QStringLiteral("0412")) << c.name;
    }
    const auto same = NotionClientStore::mergeNotionClientFields(
        form, QVariantHash{{QStringLiteral("client.surname"), QStringLiteral("OAKES")}}, false);
    EXPECT_EQ(same.changedCount, 0);
    EXPECT_EQ(NotionClientStore::mergedFormKeys().size(), 21);
    EXPECT_EQ(NotionClientStore::protectedAddressKeys().size(), 13);
}
