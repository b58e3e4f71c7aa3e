#include "NotionStoreTestSupport.h"

#include "LogCapture.h"

#include <QJsonDocument>

using namespace std::chrono_literals;

TEST_F(NotionStoreTest, ThePropertyMapIsFetchedOnceAndKeyedByNamesWithoutByteOrderMarks)
{
    m_server.on(QStringLiteral("GET"), databasePath(kClientsDatabaseId),
                FakeNotionServer::fixture(QStringLiteral("retrieve-database.response.json")));
    auto first = awaitAdvancing(m_schema.clientPropertyIds());
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size(), 16);
    EXPECT_EQ(first->value(QStringLiteral("Name")), QStringLiteral("title"));
    EXPECT_EQ(first->value(QStringLiteral("Número Telefone")), QStringLiteral("~V%5C%7B"));

    auto second = awaitAdvancing(m_schema.clientPropertyIds());
    EXPECT_EQ(second, first);
    EXPECT_EQ(m_server.requestCount(), 1);
    EXPECT_FALSE(m_server.request(0).hasHeader(QStringLiteral("Content-Type")));
}

TEST_F(NotionStoreTest, SchemaFailuresAndEmptySchemasAreNotCached)
{
    const QString path = databasePath(kMattersDatabaseId);
    m_server.on(QStringLiteral("GET"), path,
                {FakeNotionServer::error(404),
                 FakeNotionServer::json(QJsonObject{{QStringLiteral("object"), QStringLiteral("database")}}),
                 schema({{QStringLiteral("Matter"), QStringLiteral("title")}})});
    auto missing = awaitAdvancing(m_schema.matterPropertyIds());
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(
        missing.error().description().startsWith(QLatin1String("CRM API error: Status 404: Could not find database")));

    auto empty = awaitAdvancing(m_schema.matterPropertyIds());
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());

    auto filled = awaitAdvancing(m_schema.matterPropertyIds());
    ASSERT_TRUE(filled.has_value());
    EXPECT_EQ(filled->value(QStringLiteral("Matter")), QStringLiteral("title"));
    EXPECT_EQ(m_server.requestCount(), 3);
    EXPECT_TRUE(m_cache.matterPropertyNames.has_value());
}

TEST_F(NotionStoreTest, SchemaNeedsADatabaseAndAToken)
{
    m_configuration.setNotionClientsDatabaseId(std::nullopt);
    auto unconfigured = awaitAdvancing(m_schema.clientPropertyIds());
    ASSERT_FALSE(unconfigured.has_value());
    EXPECT_EQ(unconfigured.error().description(),
              QStringLiteral("CRM not configured. Please set up database IDs in Preferences."));

    removeToken();
    auto unauthenticated = awaitAdvancing(m_schema.matterPropertyIds());
    ASSERT_FALSE(unauthenticated.has_value());
    EXPECT_TRUE(unauthenticated.error().is(CRMError::Kind::notAuthenticated));

    m_configuration.setNotionMattersDatabaseId(QStringLiteral("../users"));
    setToken(QStringLiteral("t"));
    auto refused = awaitAdvancing(m_schema.matterPropertyIds());
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().is(CRMError::Kind::invalidData));
    EXPECT_EQ(m_server.requestCount(), 0);
}

TEST_F(NotionStoreTest, SchemaLogsEveryPropertyAndTheSortedNames)
{
    LogCapture log;
    m_server.on(
        QStringLiteral("GET"), databasePath(kClientsDatabaseId),
        schema({{QStringLiteral("Suburb"), QStringLiteral("s1")}, {QStringLiteral("Email"), QStringLiteral("e1")}}));
    ASSERT_TRUE(awaitAdvancing(m_schema.clientPropertyIds()).has_value());
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Database schema has 2 properties: Email, Suburb")), 1);

    m_server.on(QStringLiteral("GET"), databasePath(kMattersDatabaseId), schema({}));
    ASSERT_TRUE(awaitAdvancing(m_schema.matterPropertyIds()).has_value());
    EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("Database schema has 0 properties: ")), 1);
}

TEST(NotionRemapTest, RemappingKeysByIdentifierDropsUnknownProperties)
{
    LogCapture log;
    const QString bom(QChar(0xFEFF));
    const NotionPropertyMap map{{QStringLiteral("Client Full Name"), QStringLiteral("title")},
                                {QStringLiteral("Email"), QStringLiteral("goDM")}};
    const QJsonObject properties{
        {bom + QStringLiteral("Client Full Name"), 1}, {QStringLiteral("email"), 2}, {QStringLiteral("Email"), 3}};
    EXPECT_EQ(NotionSchemaService::remapKeysToDatabase(properties, map),
              (QJsonObject{{QStringLiteral("title"), 1}, {QStringLiteral("goDM"), 3}}));
    EXPECT_EQ(log.count(QStringLiteral("WARNING"),
                        QStringLiteral("Dropping unknown property 'email' — not found in database schema")),
              1);

    EXPECT_EQ(NotionSchemaService::remapKeysToDatabase(QJsonObject(), map), QJsonObject());
    EXPECT_EQ(NotionSchemaService::remapForWrite(QJsonObject(), map), QJsonObject());
    // A write none of whose properties the database has is refused, not sent empty.
    const auto refused = NotionSchemaService::remapForWrite(QJsonObject{{QStringLiteral("Phone"), 1}}, map);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().is(CRMError::Kind::invalidData));
    EXPECT_FALSE(NotionSchemaService::remapForWrite(QJsonObject{{QStringLiteral("Phone"), 1}}, {}).has_value());
}
