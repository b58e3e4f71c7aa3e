/*
 * Checks how the store lists workspace users and how it announces a new matter to people in a
 * comment. The user tests page through a fake "/users" listing, keep named people and look at the
 * shared cache, which is filled after a complete success and left empty after a failure. The
 * comment test first checks the rich text on its own and then posts it through the server, with
 * the people taken from the configuration.
 */
#include "NotionStoreTestSupport.h"

#include "LogCapture.h"
#include "notion/NotionMatterStore.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace std::chrono_literals;
using Ref = NotionMatterStore::PersonRef;

namespace {
// A null name leaves the key out, as for a user whose name Notion does not give.
QJsonObject user(const char *id, const char *type, const char *name = nullptr)
{
    QJsonObject object{{QStringLiteral("object"), QStringLiteral("user")},
                       {QStringLiteral("id"), QLatin1String(id)},
                       {QStringLiteral("type"), QLatin1String(type)}};
    if (name)
        object.insert(QStringLiteral("name"), QLatin1String(name));
    return object;
}
Ref personRef(const char *id)
{
    return Ref{{QStringLiteral("id"), QLatin1String(id)}};
}
} // namespace

class NotionMatterStoreUsersTest : public NotionStoreTest
{
protected:
    NotionMatterStoreUsersTest() : m_store(m_transport, m_schema, m_cache, m_configuration) { }
    NotionMatterStore m_store;
};

// The fake server hands out two users at a time, so four users take two requests even though the
// store asks for 100 per page.
TEST_F(NotionMatterStoreUsersTest, ListsPeopleOnlyPageByPageAndNamesThemOncePerProcess)
{
    LogCapture log;
    m_server.onList(QStringLiteral("GET"), QStringLiteral("/users"),
                    QJsonArray{user("p1", "person", "Ann"), user("b1", "bot", "Robot"), user("p2", "person"),
                               user("p3", "person", "Bo")},
                    2, QStringLiteral("user"));
    auto names = awaitAdvancing(m_store.userNamesById(), 50ms);
    ASSERT_TRUE(names.has_value());
    // The bot is left out for its type, and p2 because it has no name to show.
    EXPECT_EQ(*names,
              (QHash<QString, QString>{{QStringLiteral("p1"), QStringLiteral("Ann")},
                                       {QStringLiteral("p3"), QStringLiteral("Bo")}}));
    EXPECT_EQ(log.count(QStringLiteral("DEBUG"), QStringLiteral("Found Notion user: Ann (p1)")), 1);
    ASSERT_EQ(m_server.requestCount(), 2);
    // The second request must carry the cursor from the first reply; without it the first page
    // would be read again.
    EXPECT_EQ(m_server.request(1).query.toString(), QStringLiteral("page_size=100&start_cursor=cursor-2"));

    // The second call is answered from the cache, so the count stays at 2.
    ASSERT_TRUE(awaitAdvancing(m_store.userNamesById()).has_value());
    EXPECT_EQ(m_server.requestCount(), 2);
    EXPECT_TRUE(m_cache.userIdToName.has_value());
}

TEST_F(NotionMatterStoreUsersTest, ListingLimitsAndFailures)
{
    QJsonArray many;
    for (int i = 0; i < 12; ++i)
        many.append(user("p", "person", "P"));
    // With one user per page, twelve users would need twelve requests. The listing stops after ten
    // and returns the ten users it has instead of an error, which bounds the work if a server
    // keeps offering pages.
    m_server.onList(QStringLiteral("GET"), QStringLiteral("/users"), many, 1, QStringLiteral("user"));
    auto capped = awaitAdvancing(m_store.fetchWorkspaceUsers(), 50ms);
    ASSERT_TRUE(capped.has_value());
    EXPECT_EQ(capped->size(), 10);
    EXPECT_EQ(m_server.requestCount(), 10);

    // This reply has no "results", so it is a malformed answer and not an empty workspace.
    m_server.on(QStringLiteral("GET"), QStringLiteral("/users"),
                FakeNotionServer::json(QJsonObject{{QStringLiteral("object"), QStringLiteral("list")}}));
    // This call still reaches the server, so the capped listing above must not have filled the
    // name cache.
    auto broken = awaitAdvancing(m_store.userNamesById());
    ASSERT_FALSE(broken.has_value());
    EXPECT_TRUE(broken.error().is(CRMError::Kind::invalidResponse));
    // A failure must not be cached, or names would stay missing for the life of the cache.
    EXPECT_FALSE(m_cache.userIdToName.has_value());
}

TEST_F(NotionMatterStoreUsersTest, NewMatterCommentMentionsEachPersonThenTheSentence)
{
    const char *mention1 = R"({"mention":{"type":"user","user":{"id":"u1"}},"type":"mention"})";
    const char *mention2 = R"({"mention":{"type":"user","user":{"id":"u2"}},"type":"mention"})";
    const QByteArray space = R"({"text":{"content":" "},"type":"text"})";
    const QByteArray sentence = QByteArray(R"({"text":{"content":" — new matter opened."},"type":"text"})");
    // A space follows a mention unless that person is last in the list. An empty reference adds
    // nothing, not even a space, but still counts as a position: u1 followed by an empty reference
    // gives mention, space, sentence.
    const QList<QPair<QList<Ref>, QByteArray>> cases{
        {{personRef("u1"), personRef("u2")},
         "[" + QByteArray(mention1) + "," + space + "," + mention2 + "," + sentence + "]"},
        {{personRef("u1")}, "[" + QByteArray(mention1) + "," + sentence + "]"},
        {{personRef("u1"), Ref(), personRef("u2")},
         "[" + QByteArray(mention1) + "," + space + "," + mention2 + "," + sentence + "]"},
        {{personRef("u1"), Ref()}, "[" + QByteArray(mention1) + "," + space + "," + sentence + "]"},
    };
    for (const auto &[refs, expected] : cases)
        EXPECT_EQ(QJsonDocument(NotionMatterStore::newMatterCommentRichText(refs)).toJson(QJsonDocument::Compact),
                  expected);

    m_configuration.setNotionAutoTagUserIds({QStringLiteral("u1"), QStringLiteral("u2")});
    EXPECT_EQ(m_store.autoTagPersonRefs(), (QList<Ref>{personRef("u1"), personRef("u2")}));

    LogCapture log;
    m_server.on(QStringLiteral("POST"), QStringLiteral("/comments"),
                FakeNotionServer::fixture(QStringLiteral("create-comment.response.json")));
    EXPECT_TRUE(
        awaitAdvancing(m_store.postNewMatterComment(QString::fromLatin1(kPageId), m_store.autoTagPersonRefs())));
    const auto posted = m_server.request(0).json();
    EXPECT_EQ(posted.value(QLatin1String("parent")).toObject().value(QLatin1String("page_id")),
              QString::fromLatin1(kPageId));
    // Two people give four segments: mention, space, mention, sentence.
    EXPECT_EQ(posted.value(QLatin1String("rich_text")).toArray().size(), 4);
    EXPECT_EQ(log.count(QStringLiteral("INFO"),
                        QStringLiteral("Posted new matter comment with team tags on page ") + QLatin1String(kPageId)),
              1);

    // A refused comment is logged and reported as not posted; no people, or no token, sends nothing.
    m_server.on(QStringLiteral("POST"), QStringLiteral("/comments"), FakeNotionServer::error(400));
    EXPECT_FALSE(
        awaitAdvancing(m_store.postNewMatterComment(QString::fromLatin1(kPageId), m_store.autoTagPersonRefs())));
    EXPECT_TRUE(log.contains(
        QStringLiteral("Failed to post new matter comment: CRM API error: Status 400: body failed validation")));
    EXPECT_FALSE(awaitAdvancing(m_store.postNewMatterComment(QString::fromLatin1(kPageId), {})));
    removeToken();
    EXPECT_FALSE(
        awaitAdvancing(m_store.postNewMatterComment(QString::fromLatin1(kPageId), m_store.autoTagPersonRefs())));
    // The two requests are the accepted comment and the refused one.
    EXPECT_EQ(m_server.requestCount(), 2);
}
