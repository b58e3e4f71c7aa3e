#include "NotionTestSupport.h"

#include "LogCapture.h"
#include "foundation/testcontrol/TestBaseUrl.h"
#include "notion/NotionId.h"

#include <QJsonArray>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

NotionRequest pageRequest(const QString &id)
{
    return *NotionRequest::forObject(NotionRequest::Method::Get, QStringLiteral("pages"), id);
}

QJsonArray rows(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{QStringLiteral("object"), QStringLiteral("page")},
                                {QStringLiteral("id"), QStringLiteral("row-%1").arg(i)}});
    return list;
}

NotionResult<QString> rowId(const QJsonObject &page)
{
    if (!page.value(QLatin1String("id")).isString())
        return tl::unexpected(NotionFailure(CRMError::invalidResponse()));
    return page.value(QLatin1String("id")).toString();
}

} // namespace

using NotionTransportTest = NotionTest;

TEST_F(NotionTransportTest, EveryRequestCarriesTokenVersionAndJsonContentTypeWithABody)
{
    m_server.on(QStringLiteral("GET"), QStringLiteral("/pages/") + QLatin1String(kPageId),
                FakeNotionServer::fixture(QStringLiteral("retrieve-page.response.json")));
    m_server.on(QStringLiteral("POST"), QStringLiteral("/search"),
                FakeNotionServer::fixture(QStringLiteral("search-pages.response.json")));

    auto page = awaitAdvancing(m_transport.perform(pageRequest(QString::fromLatin1(kPageId))));
    ASSERT_TRUE(page.has_value()) << description(page.error()).toStdString();
    EXPECT_EQ(page->value(QLatin1String("object")).toString(), QStringLiteral("page"));
    const QJsonObject query{{QStringLiteral("query"), QStringLiteral("Oakes")}};
    auto search = awaitAdvancing(
        m_transport.perform(NotionRequest::make(NotionRequest::Method::Post, QStringLiteral("/search"), query)));
    ASSERT_TRUE(search.has_value());

    ASSERT_EQ(m_server.requestCount(), 2);
    const auto get = m_server.request(0);
    EXPECT_EQ(get.method, QStringLiteral("GET"));
    EXPECT_EQ(get.header(QStringLiteral("Authorization")), QStringLiteral("Bearer secret_test_token"));
    EXPECT_EQ(get.header(QStringLiteral("Notion-Version")), QStringLiteral("2022-06-28"));
    EXPECT_FALSE(get.hasHeader(QStringLiteral("Content-Type")));
    EXPECT_FALSE(m_server.baseUrl().toString().contains(QLatin1String(kToken)));
    const auto post = m_server.request(1);
    EXPECT_EQ(post.header(QStringLiteral("Authorization")), QStringLiteral("Bearer secret_test_token"));
    EXPECT_EQ(post.header(QStringLiteral("Content-Type")), QStringLiteral("application/json"));
    EXPECT_EQ(post.body, QByteArrayLiteral("{\"query\":\"Oakes\"}"));
}

TEST_F(NotionTransportTest, RequestsAskedForTogetherStartAThirdOfASecondApart)
{
    m_server.on(QStringLiteral("POST"), QStringLiteral("/search"),
                FakeNotionServer::fixture(QStringLiteral("search-pages.response.json")));
    std::vector<std::chrono::milliseconds> starts;
    const auto origin = m_clock.continuousNow();
    QObject::connect(&m_transport, &NotionTransport::requestStarted, &m_transport,
                     [&] { starts.push_back(m_clock.continuousNow() - origin); });

    const auto request = NotionRequest::make(NotionRequest::Method::Post, QStringLiteral("/search"), QJsonObject());
    QList<NotionFuture<QJsonObject>> futures;
    for (int i = 0; i < 3; ++i)
        futures.append(m_transport.perform(request, QString::fromLatin1(kToken)));
    m_clock.advance(2000ms);
    for (const auto &future : futures)
        EXPECT_TRUE(await(future).has_value());

    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0], 0ms);
    EXPECT_NEAR(double(starts[1].count()), 333.3, 1.0);
    EXPECT_NEAR(double(starts[2].count()), 666.7, 1.0);
}

TEST_F(NotionTransportTest, RateLimitedRequestIsSentFourTimesWithDoublingBackoff)
{
    const QString path = QStringLiteral("/pages/") + QLatin1String(kPageId);
    m_server.on(QStringLiteral("GET"), path, FakeNotionServer::error(429));
    std::vector<std::chrono::milliseconds> starts;
    QObject::connect(&m_transport, &NotionTransport::requestStarted, &m_transport,
                     [&] { starts.push_back(m_clock.continuousNow()); });

    auto result = awaitAdvancing(m_transport.perform(pageRequest(QString::fromLatin1(kPageId))), 5ms);

    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().is(CRMError::Kind::rateLimitExceeded));
    EXPECT_EQ(description(result.error()),
              QStringLiteral("CRM rate limit exceeded. Please wait a moment and try again."));
    EXPECT_EQ(m_server.requestCount(), 4);
    ASSERT_EQ(starts.size(), 4u);
    const double expected[] = {500, 1000, 2000};
    for (int i = 0; i < 3; ++i) {
        const double gap = double((starts[i + 1] - starts[i]).count());
        EXPECT_GE(gap, expected[i] * 0.75 - 5) << "wait " << i;
        EXPECT_LE(gap, expected[i] * 1.25 + 5) << "wait " << i;
    }
}

TEST_F(NotionTransportTest, ARateLimitWaitsTheLongerOfTheBackoffAndRetryAfter)
{
    NotionTransport::Options options = transportOptions(m_server);
    options.jitter = [] { return 1.0; };
    NotionTransport transport(m_keychain, m_clock, options);
    const QString path = QStringLiteral("/pages/") + QLatin1String(kPageId);
    auto limited = [](const char *retryAfter) {
        FakeNotionServer::Response response = FakeNotionServer::error(429);
        response.headers.append({QByteArrayLiteral("Retry-After"), QByteArray(retryAfter)});
        return response;
    };
    // Waits of 3 s (asked; backoff 0.5 s), 1 s (backoff; asked 0), 2 s (backoff; the header unreadable).
    m_server.on(QStringLiteral("GET"), path,
                {limited("3"), limited("0"), limited("soon"),
                 FakeNotionServer::fixture(QStringLiteral("retrieve-page.response.json"))});
    std::vector<std::chrono::milliseconds> starts;
    QObject::connect(&transport, &NotionTransport::requestStarted, &transport,
                     [&] { starts.push_back(m_clock.continuousNow()); });

    auto result = awaitAdvancing(transport.perform(pageRequest(QString::fromLatin1(kPageId))), 5ms);

    ASSERT_TRUE(result.has_value()) << description(result.error()).toStdString();
    ASSERT_EQ(starts.size(), 4u);
    const double expected[] = {3000, 1000, 2000};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(double((starts[i + 1] - starts[i]).count()), expected[i], 10) << "wait " << i;

    const struct
    {
        const char *header;
        std::optional<std::chrono::seconds> seconds;
    } headers[] = {{"30", std::chrono::seconds(30)},
                   {" 5 ", std::chrono::seconds(5)},
                   {"0", std::chrono::seconds(0)},
                   {"", std::nullopt},
                   {"-1", std::nullopt},
                   {"1.5", std::nullopt},
                   {"Wed, 21 Oct 2015 07:28:00 GMT", std::nullopt},
                   {"9999999999", std::nullopt}};
    for (const auto &c : headers)
        EXPECT_EQ(NotionTransport::parseRetryAfter(QByteArray(c.header)), c.seconds) << c.header;
}

TEST_F(NotionTransportTest, AnAnswerPastSixteenMegabytesFailsAndIsCutOff)
{
    constexpr qint64 kOffered = 4 * NotionTransport::kMaxAnswerBytes;
    const NotionRequest search =
        NotionRequest::make(NotionRequest::Method::Post, QStringLiteral("/search"), QJsonObject());
    for (const NotionRequest &request : {pageRequest(QString::fromLatin1(kPageId)), search}) {
        for (const bool announced : {true, false}) {
            FakeNotionServer server;
            server.onStream(QString::fromLatin1(request.verb()), request.path, kOffered, announced);
            NotionTransport transport(m_keychain, m_clock, transportOptions(server));
            auto result = awaitAdvancing(transport.perform(request));
            ASSERT_FALSE(result.has_value()) << announced;
            EXPECT_EQ(description(result.error()),
                      QStringLiteral("The answer from Notion is larger than 16 MB and was not read."));
            // Refused when announced, or once the limit is passed: never read to the end. How far the
            // server got before the abort reached it depends on the socket buffers and the load, so
            // only the end is checked. Qt's network thread reads ahead of us the answer to a request
            // that sent a body, announced or not: on a busy machine it may have read the whole of it
            // before the refusal of its announced length reaches it.
            if (!request.body) {
                EXPECT_LT(server.bytesStreamed(), kOffered) << announced;
            }
        }
    }
}

TEST_F(NotionTransportTest, StatusesMapToCRMErrorsAndOnlyRateLimitsAreRetried)
{
    struct Case
    {
        int status;
        QByteArray body;
        QString description;
    };
    const QList<Case> cases{
        {401, FakeNotionServer::error(401).body,
         QStringLiteral("Not authenticated with CRM. Please configure your integration token in Preferences.")},
        {403, FakeNotionServer::error(403).body,
         QStringLiteral("Not authenticated with CRM. Please configure your integration token in Preferences.")},
        {404, QByteArrayLiteral("{\"message\":\"x\"}"), QStringLiteral("CRM API error: Status 404: x")},
        {409, FakeNotionServer::error(409).body,
         QStringLiteral("CRM API error: Status 409: Conflict occurred while saving. Please try again.")},
        {500, QByteArray(), QStringLiteral("CRM API error: Status code: 500")},
        {502, QByteArrayLiteral("<html>Bad gateway</html>"), QStringLiteral("CRM API error: Status code: 502")},
        {400, QByteArrayLiteral("{\"message\":7}"), QStringLiteral("CRM API error: Status code: 400")},
        {400, QByteArrayLiteral("[\"message\"]"), QStringLiteral("CRM API error: Status code: 400")},
    };
    const QString path = QStringLiteral("/pages/") + QLatin1String(kPageId);
    for (const Case &c : cases) {
        m_server.clearRequests();
        m_server.on(QStringLiteral("GET"), path, FakeNotionServer::Response{c.status, c.body});
        auto result = awaitAdvancing(m_transport.perform(pageRequest(QString::fromLatin1(kPageId))));
        ASSERT_FALSE(result.has_value()) << c.status;
        EXPECT_EQ(description(result.error()), c.description) << c.status;
        EXPECT_EQ(m_server.requestCount(), 1) << c.status;
    }
    // Any 2xx is a success, whatever its body.
    for (int status : {200, 201, 204, 299})
        EXPECT_FALSE(NotionTransport::validate(status, QByteArray()).has_value()) << status;
    EXPECT_EQ(NotionTransport::validate(429, QByteArray()), CRMError::rateLimitExceeded());
}

// A server that echoes the Authorization header in its error message: the failure passed on, which
// is logged and shown, holds no token, whether the echo says "Bearer" or not.
TEST_F(NotionTransportTest, AFailureNeverCarriesTheToken)
{
    const QString path = QStringLiteral("/pages/") + QLatin1String(kPageId);
    const QString token = QString::fromLatin1(kToken);
    m_server.on(QStringLiteral("GET"), path,
                FakeNotionServer::Response{400,
                                           QByteArrayLiteral("{\"message\":\"bad header Bearer ") + token.toUtf8()
                                               + QByteArrayLiteral("\"}")});
    auto echoed = awaitAdvancing(m_transport.perform(pageRequest(QString::fromLatin1(kPageId))));
    ASSERT_FALSE(echoed.has_value());
    EXPECT_EQ(description(echoed.error()), QStringLiteral("CRM API error: Status 400: bad header Bearer [redacted]"));

    m_server.on(QStringLiteral("GET"), path,
                FakeNotionServer::Response{400,
                                           QByteArrayLiteral("{\"message\":\"token ") + token.toUtf8()
                                               + QByteArrayLiteral(" is not valid\"}")});
    auto bare = awaitAdvancing(m_transport.perform(pageRequest(QString::fromLatin1(kPageId))));
    ASSERT_FALSE(bare.has_value());
    EXPECT_EQ(description(bare.error()), QStringLiteral("CRM API error: Status 400: token [redacted] is not valid"));
}

TEST_F(NotionTransportTest, AnswersThatAreNotJsonObjectsFail)
{
    const QString path = QStringLiteral("/pages/") + QLatin1String(kPageId);
    m_server.on(QStringLiteral("GET"), path, FakeNotionServer::Response{200, QByteArrayLiteral("not json")});
    auto text = awaitAdvancing(m_transport.perform(pageRequest(QString::fromLatin1(kPageId))));
    ASSERT_FALSE(text.has_value());
    EXPECT_EQ(text.error().kind(), NotionFailure::Kind::Json);

    m_server.on(QStringLiteral("GET"), path, FakeNotionServer::Response{200, QByteArrayLiteral("[1,2]")});
    auto array = awaitAdvancing(m_transport.perform(pageRequest(QString::fromLatin1(kPageId))));
    ASSERT_FALSE(array.has_value());
    EXPECT_EQ(description(array.error()), QStringLiteral("Invalid response from CRM"));
}

TEST_F(NotionTransportTest, MissingTokenFailsBeforeAnyRequest)
{
    removeToken();
    auto result = awaitAdvancing(m_transport.perform(pageRequest(QString::fromLatin1(kPageId))));
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().is(CRMError::Kind::notAuthenticated));
    EXPECT_EQ(m_server.requestCount(), 0);

    // A keyring that cannot be read says what to do about the keyring, not to set a token up.
    m_store->setFailureStatus(SecretStatus::Locked);
    auto locked = awaitAdvancing(m_transport.perform(pageRequest(QString::fromLatin1(kPageId))));
    ASSERT_FALSE(locked.has_value());
    EXPECT_EQ(locked.error().kind(), NotionFailure::Kind::Keyring);
    EXPECT_TRUE(description(locked.error()).contains(QLatin1String("Unlock your keyring")))
        << description(locked.error()).toStdString();
    EXPECT_FALSE(description(locked.error()).contains(QLatin1String("configure")))
        << description(locked.error()).toStdString();
    EXPECT_EQ(m_server.requestCount(), 0);
}

TEST_F(NotionTransportTest, NetworkFailuresArePassedOnUnretried)
{
    FakeClock clock;
    NotionTransport::Options options;
    options.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:1/v1"));
    options.unitTestHost = true;
    NotionTransport transport(m_keychain, clock, options);
    auto result = await(transport.perform(pageRequest(QString::fromLatin1(kPageId)), QString::fromLatin1(kToken)));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), NotionFailure::Kind::Network);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(NotionIdTest, OnlyNotionShapedIdsReachARequestPath)
{
    for (const char *good : {"6c79d10b-f602-41df-8cfa-f23742d30a2a", "6c79d10bf60241df8cfaf23742d30a2a",
                             "6C79D10BF60241DF8CFAF23742D30A2A"}) {
        auto request =
            NotionRequest::forObject(NotionRequest::Method::Get, QStringLiteral("pages"), QString::fromLatin1(good));
        ASSERT_TRUE(request.has_value()) << good;
        EXPECT_EQ(request->path, QStringLiteral("/pages/") + QLatin1String(good));
    }
    for (const char *bad :
         {"", "../users", "6c79d10b-f602-41df-8cfa-f23742d30a2a/..", "6c79d10bf60241df8cfaf23742d30a2a?x=1",
          "6c79d10bf60241df8cfaf23742d30a2a#f", "6c79d10bf60241df8cfaf23742d30a2",
          "3fd2f9aa-xxxx-41df-8cfa-f23742d30a2a", "6c79d10bf60241df8cfaf23742d30a2a0"}) {
        auto request =
            NotionRequest::forObject(NotionRequest::Method::Get, QStringLiteral("pages"), QString::fromLatin1(bad));
        ASSERT_FALSE(request.has_value()) << bad;
        EXPECT_EQ(request.error().kind(), CRMError::Kind::invalidData) << bad;
        EXPECT_TRUE(request.error().description().startsWith(QLatin1String("Invalid data: "))) << bad;
    }
}

TEST(NotionIdTest, ADatabaseIdIsTakenFromWhatTheUserPasted)
{
    const struct
    {
        const char *typed;
        const char *stored;
    } cases[] = {
        {"0123456789abcdef0123456789ABCDEF", "0123456789abcdef0123456789ABCDEF"},
        {"  01234567-89ab-cdef-0123-456789ABCDEF\n", "0123456789abcdef0123456789ABCDEF"},
        // The path's id, not the view's.
        {"https://www.notion.so/practice/0123456789abcdef0123456789ABCDEF?v=fedcba9876543210fedcba9876543210",
         "0123456789abcdef0123456789ABCDEF"},
        // A shared link: the title, then the id.
        {"https://www.notion.so/practice/Clients-0123456789abcdef0123456789ABCDEF?pvs=4",
         "0123456789abcdef0123456789ABCDEF"},
        {"https://www.notion.so/Matter-Register-2024-0123456789abcdef0123456789abcdef",
         "0123456789abcdef0123456789abcdef"},
        // Not Notion's host: kept as typed, trimmed.
        {" https://example.com/0123456789abcdef0123456789ABCDEF ",
         "https://example.com/0123456789abcdef0123456789ABCDEF"},
        {"https://www.notion.so/practice/Clients?v=0123456789abcdef0123456789ABCDEF",
         "https://www.notion.so/practice/Clients?v=0123456789abcdef0123456789ABCDEF"},
        {"x/../../users", "x/../../users"},
        {"0123456789abcdef0123456789ABCDE", "0123456789abcdef0123456789ABCDE"},
        {"", ""},
        {" \t\n ", ""},
    };
    for (const auto &[typed, stored] : cases)
        EXPECT_EQ(NotionId::extractDatabaseId(QString::fromUtf8(typed)), QString::fromUtf8(stored)) << typed;
}

TEST(NotionBaseUrlTest, AnotherBaseIsHonouredOnlyInATestRun)
{
    const QUrl local(QStringLiteral("http://127.0.0.1:8080/v1"));
    EXPECT_EQ(NotionTransport::chooseBaseUrl(local, true), local);
    EXPECT_EQ(NotionTransport::chooseBaseUrl(local, false), NotionTransport::publicBaseUrl());
    EXPECT_EQ(NotionTransport::chooseBaseUrl(std::nullopt, true), NotionTransport::publicBaseUrl());
    EXPECT_EQ(NotionTransport::chooseBaseUrl(QUrl(QStringLiteral("file:///tmp/v1")), true),
              NotionTransport::publicBaseUrl());
    EXPECT_EQ(NotionTransport::publicBaseUrl().toString(), QStringLiteral("https://api.notion.com/v1"));
}

TEST_F(NotionTransportTest, TheUnitTestVariableAloneDoesNotHonourAnotherBase)
{
    // Every process a test starts inherits the variable; only the test main marks its process.
    ASSERT_EQ(qEnvironmentVariable("VELLOX_UNIT_TEST"), QStringLiteral("1"));
    ASSERT_TRUE(TestBaseUrl::isUnitTestHost());
    const TestServerLaunchFlags plain({QStringLiteral("vellox")});
    const TestServerLaunchFlags testServer({QStringLiteral("vellox"), QStringLiteral("--test-server")});
    const struct
    {
        bool markedHost;
        std::optional<bool> unitTestHost;
        const TestServerLaunchFlags &flags;
        bool testRun;
    } cases[] = {
        {false, std::nullopt, plain, false}, {true, std::nullopt, plain, true}, {false, std::nullopt, testServer, true},
        {true, false, plain, false},         {false, true, plain, true},
    };
    NotionTransport::Options options = transportOptions(m_server);
    for (const auto &c : cases) {
        TestBaseUrl::setUnitTestHost(c.markedHost);
        options.unitTestHost = c.unitTestHost;
        options.launchFlags = c.flags;
        const QUrl chosen = NotionTransport(m_keychain, m_clock, options).baseUrl();
        TestBaseUrl::setUnitTestHost(true);
        EXPECT_EQ(chosen, c.testRun ? m_server.baseUrl() : NotionTransport::publicBaseUrl())
            << c.markedHost << " " << (c.unitTestHost ? int(*c.unitTestHost) : -1) << " "
            << c.flags.testServerEnabled();
    }
}

TEST_F(NotionTransportTest, TheBaseUrlSettingNeedsTheTestServerFlagOutsideAUnitTestHost)
{
    NotionTransport::Options options = transportOptions(m_server);
    options.unitTestHost = false;
    options.launchFlags = TestServerLaunchFlags({QStringLiteral("vellox")});
    EXPECT_EQ(NotionTransport(m_keychain, m_clock, options).baseUrl(), NotionTransport::publicBaseUrl());
    options.launchFlags = TestServerLaunchFlags({QStringLiteral("vellox"), QStringLiteral("--test-server")});
    EXPECT_EQ(NotionTransport(m_keychain, m_clock, options).baseUrl(), m_server.baseUrl());
}

class NotionPagingTest : public NotionTest
{
protected:
    QString queryPath() const
    {
        return QStringLiteral("/databases/") + QLatin1String(kDatabaseId) + QStringLiteral("/query");
    }

    NotionResult<QList<QString>> query(std::optional<QJsonObject> filter = {})
    {
        return awaitAdvancing(m_transport.queryDatabasePaginated<QString>(QString::fromLatin1(kDatabaseId),
                                                                          QString::fromLatin1(kToken), filter, rowId),
                              50ms);
    }
};

TEST_F(NotionPagingTest, AQuerySpanningThreePagesReturnsEveryRowInOrder)
{
    m_server.onList(QStringLiteral("POST"), queryPath(), rows(7), 3);
    const QJsonObject filter{{QStringLiteral("property"), QStringLiteral("title")}};
    auto result = query(filter);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, texts({"row-0", "row-1", "row-2", "row-3", "row-4", "row-5", "row-6"}));

    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].json(), (QJsonObject{{QStringLiteral("filter"), filter}}));
    EXPECT_EQ(requests[1].json().value(QLatin1String("start_cursor")).toString(), QStringLiteral("cursor-3"));
    for (const auto &request : requests) {
        EXPECT_FALSE(request.json().contains(QLatin1String("page_size")));
        EXPECT_FALSE(request.json().contains(QLatin1String("sorts")));
    }
}

TEST_F(NotionPagingTest, TheTenthPageEndsTheQueryWithAWarning)
{
    LogCapture log;
    m_server.onList(QStringLiteral("POST"), queryPath(), rows(12), 1);
    auto result = query();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->size(), 10);
    EXPECT_EQ(m_server.requestCount(), 10);
    EXPECT_EQ(log.count(QStringLiteral("WARNING"),
                        QStringLiteral("queryDatabasePaginated hit the 10-page safety cap for database ")
                            + QLatin1String(kDatabaseId) + QStringLiteral(" — results truncated")),
              1);
}

TEST_F(NotionPagingTest, OddEnvelopesEndOrFailTheQuery)
{
    // More announced without a cursor: what was gathered.
    auto page = FakeNotionServer::fixtureObject(QStringLiteral("query-database.response.json"));
    page.insert(QStringLiteral("has_more"), true);
    page.insert(QStringLiteral("next_cursor"), QJsonValue());
    m_server.on(QStringLiteral("POST"), queryPath(), FakeNotionServer::json(page));
    auto gathered = query();
    ASSERT_TRUE(gathered.has_value());
    EXPECT_EQ(gathered->size(), 10);

    // No results list, or a result that is not an object: invalid response.
    for (const QJsonObject &odd : {QJsonObject{{QStringLiteral("object"), QStringLiteral("list")}},
                                   QJsonObject{{QStringLiteral("results"), QJsonArray{1}}}}) {
        m_server.on(QStringLiteral("POST"), queryPath(), FakeNotionServer::json(odd));
        auto failed = query();
        ASSERT_FALSE(failed.has_value());
        EXPECT_TRUE(failed.error().is(CRMError::Kind::invalidResponse));
    }

    // A row the parser refuses on the second page fails the whole query.
    QJsonArray list = rows(4);
    list.replace(3, QJsonObject{{QStringLiteral("object"), QStringLiteral("page")}});
    m_server.onList(QStringLiteral("POST"), queryPath(), list, 2);
    auto refused = query();
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().is(CRMError::Kind::invalidResponse));
}
