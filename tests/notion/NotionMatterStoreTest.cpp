/*
 * Runs a NotionMatterStore against a scripted fake Notion server and checks both the results it
 * gives back and the exact requests it sends. A test first scripts the schema reply, because the
 * store turns column names such as "No." into the property ids of that schema before it filters or
 * writes. It then scripts the page, query, comment or user replies the operation needs, waits for
 * the returned future with awaitAdvancing and reads the recorded requests. The fixture's server,
 * schema cache and configuration are shared with the store, so changing them in the middle of a
 * test changes what the next call does.
 */
#include "NotionStoreTestSupport.h"

#include "LogCapture.h"
#include "notion/NotionMatterStore.h"
#include "notion/NotionPropertyValues.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace std::chrono_literals;

namespace {
// Builds a page as Notion returns it, with its properties keyed by column name. The editor appears
// as an id alone, so a display name can come only from the user list.
QJsonObject matterRow(const char *id, const QJsonValue &number, const char *editor)
{
    QJsonObject properties{
        {QStringLiteral("Type"),
         QJsonObject{{QStringLiteral("multi_select"),
                      QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Probate")}}}}}}};
    // QJsonValue::Undefined leaves the "No." column out of the page altogether, which is a
    // different case from a column holding null.
    if (!number.isUndefined())
        properties.insert(QStringLiteral("No."), QJsonObject{{QStringLiteral("number"), number}});
    return QJsonObject{{QStringLiteral("object"), QStringLiteral("page")},
                       {QStringLiteral("id"), QLatin1String(id)},
                       {QStringLiteral("last_edited_time"), QStringLiteral("2026-03-01T02:03:04.000Z")},
                       {QStringLiteral("last_edited_by"), QJsonObject{{QStringLiteral("id"), QLatin1String(editor)}}},
                       {QStringLiteral("properties"), properties}};
}

} // namespace

class NotionMatterStoreTest : public NotionStoreTest
{
protected:
    // The tests change m_configuration and m_cache after this constructor has run and expect the
    // store to notice, so it has to work on the fixture's own objects and not on copies taken
    // here.
    NotionMatterStoreTest() : m_store(m_transport, m_schema, m_cache, m_configuration) { }
    NotionMatterStore m_store;
};

TEST_F(NotionMatterStoreTest, RecentListingReadsSummariesAndNamesTheEditor)
{
    // The ids differ from the column names on purpose: the filter checked at the end must say
    // "fin", which proves that "Finalised" went through the schema.
    m_server.on(
        QStringLiteral("GET"), databasePath(kMattersDatabaseId),
        schema({{QStringLiteral("Finalised"), QStringLiteral("fin")}, {QStringLiteral("No."), QStringLiteral("no")}}));
    // Ann, p1, is the one user listed. The editor x9 of the second row is therefore unknown, and
    // its name must come back absent instead of as a raw id.
    m_server.onList(QStringLiteral("GET"), QStringLiteral("/users"),
                    QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("p1")},
                                           {QStringLiteral("name"), QStringLiteral("Ann")},
                                           {QStringLiteral("type"), QStringLiteral("person")}}},
                    100, QStringLiteral("user"));
    // Four rows go in and three summaries come out: the last object has an id but no properties,
    // and it is dropped without failing the whole listing. The number 7.6 checks rounding, and the
    // row without a number checks that its matter is still listed.
    m_server.on(
        QStringLiteral("POST"), databasePath(kMattersDatabaseId) + QStringLiteral("/query"),
        FakeNotionServer::json(QJsonObject{{QStringLiteral("results"),
                                            QJsonArray{matterRow("m1", 42, "p1"), matterRow("m2", 7.6, "x9"),
                                                       matterRow("m3", QJsonValue::Undefined, "p1"),
                                                       QJsonObject{{QStringLiteral("id"), QStringLiteral("bare")}}}}}));
    const auto summaries = awaitAdvancing(m_store.fetchRecentlyUpdatedMatters(8), 50ms);
    ASSERT_TRUE(summaries.has_value()) << description(summaries.error()).toStdString();
    // Stops the test here on a wrong size, since the loop below indexes three entries.
    ASSERT_EQ(summaries->size(), 3);
    // Numbers are rounded and padded to six digits, so 42 becomes 000042 and 7.6 becomes 000008. A
    // missing number gives an empty string, not 000000.
    const struct
    {
        const char *number;
        std::optional<QString> editor;
    } expected[] = {{"000042", QStringLiteral("Ann")}, {"000008", std::nullopt}, {"", QStringLiteral("Ann")}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(summaries->at(i).matterNumber, QLatin1String(expected[i].number));
        EXPECT_EQ(summaries->at(i).lastEditedBy, expected[i].editor);
        EXPECT_EQ(summaries->at(i).matterType, QStringLiteral("Probate"));
    }
    EXPECT_EQ(summaries->at(0).lastEditedTime, QDateTime(QDate(2026, 3, 1), QTime(2, 3, 4), Qt::UTC));
    // The limit of 8 passed above becomes page_size. An empty "Finalised" option marks a matter
    // that is still open to listing, and the descending sort puts the latest edit first.
    // QJsonObject keeps its keys sorted, so the compact text can be compared byte for byte.
    EXPECT_EQ(compactObject(requestsTo(QStringLiteral("POST")).first().json()),
              QByteArrayLiteral(R"({"filter":{"property":"fin","select":{"is_empty":true}},"page_size":8,)"
                                R"("sorts":[{"direction":"descending","timestamp":"last_edited_time"}]})"));

    // The database id is removed after a listing has already succeeded, so neither the cached
    // schema nor the earlier result may hide the missing setting.
    m_configuration.setNotionMattersDatabaseId(std::nullopt);
    const auto unconfigured = awaitAdvancing(m_store.fetchStaleMatters(7, 10));
    ASSERT_FALSE(unconfigured.has_value());
    EXPECT_EQ(description(unconfigured.error()), CRMError::notConfigured().description());
}

// The query builder is static and takes the current time as an argument, so this needs no server,
// no store and no real clock. Seven days before 08:30 UTC on 8 March is 08:30 UTC on 1 March; the
// cutoff keeps the time of day and is not moved to a Sydney midnight.
TEST(NotionMatterStoreQueryTest, StaleCutoffIsDaysBackInUtc)
{
    // 19:30 in Sydney on 8 March 2026.
    const QDateTime asked(QDate(2026, 3, 8), QTime(8, 30), Qt::UTC);
    // The map gives an id for "Status" but no column type, and the condition is then written as a
    // select. The ascending sort puts the matters left untouched longest first, so a limit of 10
    // keeps the stalest ones.
    EXPECT_EQ(
        compactObject(
            NotionMatterStore::staleMattersQuery({{QStringLiteral("Status"), QStringLiteral("st")}}, 7, 10, asked)),
        QByteArrayLiteral(R"({"filter":{"and":[{"property":"st","select":{"equals":"Active"}},)"
                          R"({"last_edited_time":{"before":"2026-03-01T08:30:00Z"},"timestamp":"last_edited_time"}]},)"
                          R"("page_size":10,"sorts":[{"direction":"ascending","timestamp":"last_edited_time"}]})"));
}

// Takes one page through its life: create, read, update, archive. The replies repeat the same row,
// so what an operation changed is judged by the request body and not by the returned matter.
TEST_F(NotionMatterStoreTest, CreateFetchUpdateAndArchiveAMatterPage)
{
    // Gives the new matter comment somebody to mention. With no people to tag no comment is sent,
    // and the second POST expected below would be missing.
    m_configuration.setNotionAutoTagUserIds({QStringLiteral("u1")});
    // The "Description" column has the id "title", which is why the create body below has a
    // "title" key holding a title value.
    m_server.on(QStringLiteral("GET"), databasePath(kMattersDatabaseId),
                schema({{QStringLiteral("Description"), QStringLiteral("title")},
                        {QStringLiteral("No."), QStringLiteral("no")},
                        {QStringLiteral("Status"), QStringLiteral("st")}}));
    const QJsonObject page = matterRow(kPageId, 123, "p1");
    m_server.on(QStringLiteral("POST"), QStringLiteral("/pages"), FakeNotionServer::json(page));
    m_server.on(QStringLiteral("POST"), QStringLiteral("/comments"), FakeNotionServer::json(QJsonObject{}));
    // The number is text here but a number in Notion: "000123" is written as 123, and the reply's
    // 123 is padded back to "000123". The status archived is written as the option "Closed".
    Matter matter;
    matter.matterNumber = QStringLiteral("000123");
    matter.status = Matter::MatterStatus::archived;
    const auto created = awaitAdvancing(m_store.createMatter(matter, QString::fromLatin1(kPageId), {}), 50ms);
    ASSERT_TRUE(created.has_value()) << description(created.error()).toStdString();
    EXPECT_EQ(created->id, QLatin1String(kPageId));
    EXPECT_EQ(created->matterNumber, QStringLiteral("000123"));
    const auto posts = requestsTo(QStringLiteral("POST"));
    // The page must be created before the comment, which has to name an existing page, so the
    // order of the two POSTs is part of the check.
    ASSERT_EQ(posts.size(), 2);
    // The matter has no description, yet the title is still written, as one run with empty
    // content. The other properties appear under their schema ids.
    EXPECT_EQ(compactObject(posts.at(0).json()),
              QByteArray(R"({"parent":{"database_id":")") + kMattersDatabaseId
                  + QByteArray(R"("},"properties":{"no":{"number":123},"st":{"select":{"name":"Closed"}},)"
                               R"("title":{"title":[{"text":{"content":""}}]}}})"));
    EXPECT_EQ(posts.at(1).path, QStringLiteral("/comments"));

    const QString pagePath = QStringLiteral("/pages/") + QLatin1String(kPageId);
    m_server.on(QStringLiteral("GET"), pagePath, FakeNotionServer::json(page));
    const auto fetched = awaitAdvancing(m_store.fetchMatter(QString::fromLatin1(kPageId)), 50ms);
    ASSERT_TRUE(fetched.has_value());
    EXPECT_EQ(fetched->matterNumber, QStringLiteral("000123"));

    // Updating and archiving both send a PATCH to this one path, so the two requests can be told
    // apart only by their order and their bodies.
    m_server.on(QStringLiteral("PATCH"), pagePath, {FakeNotionServer::json(page), FakeNotionServer::json(page)});
    ASSERT_TRUE(
        awaitAdvancing(m_store.updateMatter(QString::fromLatin1(kPageId),
                                            {{QStringLiteral("No."), QJsonObject{{QStringLiteral("number"), 5}}}}),
                       50ms)
            .has_value());
    ASSERT_TRUE(awaitAdvancing(m_store.deleteMatter(QString::fromLatin1(kPageId)), 50ms).has_value());
    const auto patches = requestsTo(QStringLiteral("PATCH"));
    ASSERT_EQ(patches.size(), 2);
    EXPECT_EQ(compactObject(patches.at(0).json()), QByteArrayLiteral(R"({"properties":{"no":{"number":5}}})"));
    // Deleting a matter sets the archived flag on its page; no HTTP DELETE is involved.
    EXPECT_EQ(patches.at(1).body, QByteArrayLiteral(R"({"archived":true})"));

    // "../users" is not a page id, and joined to "/pages/" it would point at another resource. The
    // call must fail before sending, so the PATCH count stays at 2.
    const auto badId = awaitAdvancing(m_store.deleteMatter(QStringLiteral("../users")));
    EXPECT_FALSE(badId.has_value());
    EXPECT_EQ(requestsTo(QStringLiteral("PATCH")).size(), 2);
}

// Callers build the status as a select value whatever the column really is. The store has to
// rewrite it, and the filter of the stale query, to the type found in the schema.
TEST_F(NotionMatterStoreTest, StatusIsWrittenAndFilteredAsTheTypeTheSchemaGives)
{
    const QString pagePath = QStringLiteral("/pages/") + QLatin1String(kPageId);
    const QString queryPath = databasePath(kMattersDatabaseId) + QStringLiteral("/query");
    for (const QString &type : {QStringLiteral("select"), QStringLiteral("status")}) {
        // Without a fresh cache the second pass would keep the schema of the first and go on
        // writing "select".
        m_cache = NotionSchemaCache();
        // Forgets the requests of the previous pass, so that index 0 below belongs to the type now
        // being tested.
        m_server.clearRequests();
        // The second list gives the column types, where the first gives the ids. "No." keeps its
        // number type in both passes, to show that only the status changes form.
        m_server.on(
            QStringLiteral("GET"), databasePath(kMattersDatabaseId),
            schema({{QStringLiteral("Status"), QStringLiteral("st")}, {QStringLiteral("No."), QStringLiteral("no")}},
                   {{QStringLiteral("Status"), type}, {QStringLiteral("No."), QStringLiteral("number")}}));
        m_server.on(QStringLiteral("PATCH"), pagePath, FakeNotionServer::json(matterRow(kPageId, 1, "p1")));
        m_server.on(QStringLiteral("POST"), queryPath,
                    FakeNotionServer::json(QJsonObject{{QStringLiteral("results"), QJsonArray()}}));
        // An empty list is enough, since the query returns no rows and so there is no editor to
        // name.
        m_server.onList(QStringLiteral("GET"), QStringLiteral("/users"), QJsonArray(), 100, QStringLiteral("user"));

        const QJsonObject closed = NotionPropertyValues::selectValue(QStringLiteral("Closed"));
        ASSERT_TRUE(
            awaitAdvancing(m_store.updateMatter(QString::fromLatin1(kPageId),
                                                {{QStringLiteral("Status"), closed},
                                                 {QStringLiteral("No."), NotionPropertyValues::numberValue(5)}}),
                           50ms)
                .has_value())
            << type.toStdString();
        // For the type "status" the select built above must arrive as
        // "st":{"status":{"name":"Closed"}}. value(0) gives a default request if none was sent, so
        // the comparison fails instead of reading out of range.
        EXPECT_EQ(compactObject(requestsTo(QStringLiteral("PATCH")).value(0).json()),
                  QByteArray(R"({"properties":{"no":{"number":5},"st":{")") + type.toLatin1()
                      + QByteArray(R"(":{"name":"Closed"}}}})"));

        ASSERT_TRUE(awaitAdvancing(m_store.fetchStaleMatters(7, 10), 50ms).has_value()) << type.toStdString();
        // Picks the first condition under "and", which is the one on status; the second is the
        // time limit, which depends on the current time and is not compared.
        const QJsonObject condition = requestsTo(QStringLiteral("POST"))
                                          .value(0)
                                          .json()
                                          .value(QLatin1String("filter"))
                                          .toObject()
                                          .value(QLatin1String("and"))
                                          .toArray()
                                          .at(0)
                                          .toObject();
        // The type is itself the key of the condition, so a "status" column must be filtered with
        // "status" and not with "select".
        EXPECT_EQ(condition,
                  (QJsonObject{{QStringLiteral("property"), QStringLiteral("st")},
                               {type, QJsonObject{{QStringLiteral("equals"), QStringLiteral("Active")}}}}));
    }
}

// The text has 200,001 characters, one more than 100 runs of 2,000 can hold.
TEST_F(NotionMatterStoreTest, ATextLongerThanNotionTakesIsRefusedUnsent)
{
    m_server.on(
        QStringLiteral("GET"), databasePath(kMattersDatabaseId),
        schema({{QStringLiteral("Property"), QStringLiteral("pr")}, {QStringLiteral("No."), QStringLiteral("no")}}));
    const QString pagePath = QStringLiteral("/pages/") + QLatin1String(kPageId);
    // A success reply is ready for the update, so the refusal can come only from the store's own
    // check.
    m_server.on(QStringLiteral("PATCH"), pagePath, FakeNotionServer::json(matterRow(kPageId, 1, "p1")));
    const auto refused = awaitAdvancing(
        m_store.updateMatter(
            QString::fromLatin1(kPageId),
            {{QStringLiteral("No."), NotionPropertyValues::numberValue(5)},
             {QStringLiteral("Property"), NotionPropertyValues::richTextValue(QString(200'001, QLatin1Char('x')))}}),
        50ms);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().is(CRMError::Kind::invalidData));
    // The message names the column as the user knows it, "Property", and not by its id "pr".
    EXPECT_TRUE(
        description(refused.error()).contains(QStringLiteral("\u201CProperty\u201D is too long to store in Notion")))
        << description(refused.error()).toStdString();
    // The valid "No." in the same update is not sent either: the update is refused as a whole,
    // never written in part.
    EXPECT_TRUE(requestsTo(QStringLiteral("PATCH")).isEmpty());
}

// Runs the six operations once and then checks their log lines and the headers of the recorded
// requests together, so a new operation belongs both in the calls and in the list of lines.
TEST_F(NotionMatterStoreTest, EveryOperationSendsTheTokenAndVersionAndLogsItsLine)
{
    m_server.on(
        QStringLiteral("GET"), databasePath(kMattersDatabaseId),
        schema({{QStringLiteral("No."), QStringLiteral("no")}, {QStringLiteral("Status"), QStringLiteral("st")}}));
    const QJsonObject page = matterRow(kPageId, 123, "p1");
    const QString pagePath = QStringLiteral("/pages/") + QLatin1String(kPageId);
    m_server.on(QStringLiteral("GET"), pagePath, FakeNotionServer::json(page));
    m_server.on(QStringLiteral("PATCH"), pagePath, FakeNotionServer::json(page));
    m_server.on(QStringLiteral("POST"), QStringLiteral("/pages"), FakeNotionServer::json(page));
    m_server.on(QStringLiteral("POST"), QStringLiteral("/comments"), FakeNotionServer::json(QJsonObject{}));
    m_server.on(QStringLiteral("POST"), databasePath(kMattersDatabaseId) + QStringLiteral("/query"),
                FakeNotionServer::json(QJsonObject{{QStringLiteral("results"), QJsonArray{}}}));
    m_server.onList(QStringLiteral("GET"), QStringLiteral("/users"), QJsonArray{}, 100, QStringLiteral("user"));
    Matter matter;
    matter.matterNumber = QStringLiteral("000123");
    const QString id = QString::fromLatin1(kPageId);
    // Starts capturing before the first operation, as the lines are counted over the whole
    // sequence.
    LogCapture log;

    ASSERT_TRUE(awaitAdvancing(m_store.fetchMatter(id), 50ms).has_value());
    ASSERT_TRUE(awaitAdvancing(m_store.createMatter(matter, id, {}), 50ms).has_value());
    ASSERT_TRUE(
        awaitAdvancing(m_store.updateMatter(id, {{QStringLiteral("No."), QJsonObject{{QStringLiteral("number"), 5}}}}),
                       50ms)
            .has_value());
    ASSERT_TRUE(awaitAdvancing(m_store.deleteMatter(id), 50ms).has_value());
    ASSERT_TRUE(awaitAdvancing(m_store.fetchRecentlyUpdatedMatters(8), 50ms).has_value());
    ASSERT_TRUE(awaitAdvancing(m_store.fetchStaleMatters(7, 10), 50ms).has_value());

    // One line for each operation, with its level. Creating and archiving are logged at INFO;
    // reading and updating stay at DEBUG.
    const QList<QPair<QString, QString>> lines{
        {QStringLiteral("DEBUG"), QStringLiteral("Fetching matter: ") + id},
        {QStringLiteral("INFO"), QStringLiteral("Creating matter in Notion: 000123")},
        {QStringLiteral("DEBUG"), QStringLiteral("Updating matter in Notion: ") + id},
        {QStringLiteral("INFO"), QStringLiteral("Archiving matter in Notion: ") + id},
        {QStringLiteral("DEBUG"),
         QStringLiteral("Fetching 8 recently updated matters from Notion (excluding finalised)")},
        {QStringLiteral("DEBUG"), QStringLiteral("Fetching stale matters (inactive >7 days) from Notion")},
    };
    // The count must be exactly 1, so a line that is missing, repeated or logged at another level
    // fails.
    for (const auto &[level, line] : lines)
        EXPECT_EQ(log.count(level, line), 1) << line.toStdString();
    // The token never reaches the log.
    EXPECT_FALSE(log.contains(QLatin1String(kToken)));

    const auto requests = m_server.requests();
    // Six operations send at least one request each, and the schema has to be read as well, which
    // makes seven. It is a lower bound because lookups such as the user list may add more.
    ASSERT_GE(requests.size(), 7);
    for (const auto &request : requests) {
        const std::string what = QString(request.method + QLatin1Char(' ') + request.path).toStdString();
        EXPECT_EQ(request.header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + QLatin1String(kToken))
            << what;
        EXPECT_EQ(request.header(QStringLiteral("Notion-Version")), QStringLiteral("2022-06-28")) << what;
        // A GET has no body, so it must not declare a content type, while the POST and PATCH
        // requests carry JSON.
        if (request.method == QLatin1String("GET"))
            EXPECT_FALSE(request.hasHeader(QStringLiteral("Content-Type"))) << what;
        else
            EXPECT_EQ(request.header(QStringLiteral("Content-Type")), QStringLiteral("application/json")) << what;
    }
}

// A missing token must stop an operation before its first request, including the schema lookup
// that would otherwise come first.
TEST_F(NotionMatterStoreTest, WithoutATokenNothingIsSent)
{
    removeToken();
    const QString id = QString::fromLatin1(kPageId);
    // The operations give different result types, so notion::map reduces the values to bool and
    // one list can hold them; errors still pass through it. They are kept as functions, not as
    // futures, so that each starts only when its turn comes in the loop.
    const QList<std::function<NotionFuture<bool>()>> operations{
        [&] {
            return notion::map(m_store.fetchMatter(id), &m_store,
                               [](const Matter &) -> NotionResult<bool> { return true; });
        },
        [&] {
            return notion::map(m_store.createMatter(Matter{}, id, {}), &m_store,
                               [](const Matter &) -> NotionResult<bool> { return true; });
        },
        [&] { return m_store.updateMatter(id, {}); },
        [&] { return m_store.deleteMatter(id); },
        [&] {
            return notion::map(m_store.fetchRecentlyUpdatedMatters(8), &m_store,
                               [](const QList<NotionMatterSummary> &) -> NotionResult<bool> { return true; });
        },
        [&] {
            return notion::map(m_store.fetchStaleMatters(7, 10), &m_store,
                               [](const QList<NotionMatterSummary> &) -> NotionResult<bool> { return true; });
        },
    };
    for (qsizetype i = 0; i < operations.size(); ++i) {
        const auto result = awaitAdvancing(operations[i](), 50ms);
        ASSERT_FALSE(result.has_value()) << i;
        EXPECT_TRUE(result.error().is(CRMError::Kind::notAuthenticated)) << i;
    }
    // Counted once after the loop, so a single request from any of the six operations fails the
    // test.
    EXPECT_EQ(m_server.requestCount(), 0);
}
