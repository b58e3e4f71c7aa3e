/*
 * Drives a LeadsDatabaseSetupService, built on a NotionCRMClient, against a fake Notion server and
 * checks the status it ends in. The fixture records the status at each statusChanged signal, and
 * run() starts an operation and moves the fake clock until a lasting status appears. One test
 * walks detection through a table of situations; the other adopts and creates a database and
 * checks what is stored and sent. The client, the service and the tests share one configuration,
 * so an id set by a test steers the service, and an id the service records can be read back.
 */
#include "NotionStoreTestSupport.h"

#include "notion/LeadsDatabaseSetupService.h"
#include "notion/NotionCRMClient.h"

#include <QJsonArray>
#include <QSignalSpy>

using namespace std::chrono_literals;
using Status = LeadsSetupStatus;

namespace {
// Written without dashes, and the expected statuses must report it in the same form.
constexpr auto kLeadsId = "2b3c4d5e6f7041829304a5b6c7d8e9f0";
const QString kParent = QStringLiteral("d6917e78-3212-444d-ae46-97499c021f2d");
// Differs from kParent only in its first eight digits, so a comparison has to take in the start of
// the id.
const QString kOtherParent = QStringLiteral("aaaaaaaa-3212-444d-ae46-97499c021f2d");

QJsonObject pageParent(const QString &pageId)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("page_id")}, {QStringLiteral("page_id"), pageId}};
}
// A parent at the top level carries no page id, so there is no page to match search results
// against or to create in.
const QJsonObject kWorkspace{{QStringLiteral("type"), QStringLiteral("workspace")},
                             {QStringLiteral("workspace"), true}};

// The title is the same for each result, so rows differ only in id and parent.
QJsonObject database(const QString &id, const QJsonObject &parent)
{
    return QJsonObject{
        {QStringLiteral("object"), QStringLiteral("database")},
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), QJsonArray{QJsonObject{{QStringLiteral("plain_text"), QStringLiteral("Leads")}}}},
        {QStringLiteral("parent"), parent}};
}

// The expected counterpart of database(): no parent page means the workspace.
NotionDatabaseRef leadsRef(const QString &id, const std::optional<QString> &parentPage)
{
    return NotionDatabaseRef{id, QStringLiteral("Leads"),
                             parentPage ? NotionParent{NotionParent::Kind::pageId, parentPage}
                                        : NotionParent{NotionParent::Kind::workspace, std::nullopt}};
}

// Reports no further page, so a search is complete after one answer.
FakeNotionServer::Response searchAnswer(const QJsonArray &results)
{
    return FakeNotionServer::json(QJsonObject{{QStringLiteral("object"), QStringLiteral("list")},
                                              {QStringLiteral("results"), results},
                                              {QStringLiteral("has_more"), false},
                                              {QStringLiteral("next_cursor"), QJsonValue()}});
}
} // namespace

class LeadsDatabaseSetupServiceTest : public NotionStoreTest
{
protected:
    LeadsDatabaseSetupServiceTest() : m_crm(m_transport, m_cache, m_configuration), m_service(m_crm, m_configuration)
    {
        // Copies the status at the time of the signal, because status() afterwards shows only the
        // latest one.
        QObject::connect(&m_service, &LeadsDatabaseSetupService::statusChanged, &m_service,
                         [this] { m_history.append(m_service.status()); });
    }

    // Runs `action` and waits until the status settles on something other than a passing state.
    void run(const std::function<void()> &action)
    {
        // Has to come before the action: isBusy() takes an empty history as busy, which keeps a
        // status left over from an earlier run from ending this one.
        m_history.clear();
        action();
        // The bound ends the loop even if the status never settles; the caller's expectations then
        // fail.
        for (int i = 0; i < 2000 && isBusy(); ++i) {
            (void)QTest::qWaitFor([&] { return !isBusy() || m_clock.pendingCount() > 0; }, 2000);
            // Still busy here means that something waits on the fake clock or that the real wait
            // ran out. Small steps let delays pass without spending their real time.
            if (isBusy())
                m_clock.advance(20ms);
        }
    }
    // An empty history counts as busy because the operation may not have reported yet. An action
    // that signals nothing therefore keeps run() looping up to its bound.
    bool isBusy() const
    {
        using K = Status::Kind;
        const K kind = m_service.status().kind;
        return m_history.isEmpty() || kind == K::detecting || kind == K::searching || kind == K::creating;
    }

    // Must stay declared before m_service, whose constructor takes it; members are constructed in
    // this order and destroyed in reverse.
    NotionCRMClient m_crm;
    LeadsDatabaseSetupService m_service;
    QList<Status> m_history;
};

// A visible configured database ends detection at once. Otherwise the parent of the Clients
// database decides whether only databases on the same page are offered or every search result is,
// and an empty outcome becomes willCreate, staleConfigured or failed.
TEST_F(LeadsDatabaseSetupServiceTest, DetectionEndsInTheStatusOfEachSituation)
{
    const QString autoDetect =
        QStringLiteral("Couldn't auto-detect parent and no existing Leads database found. Create one in Notion "
                       "manually and ensure Vellox Devoz has access to it, then retry.");
    const QString leadsId = QString::fromLatin1(kLeadsId);
    struct Case
    {
        const char *name;
        std::optional<QString> leadsId;
        bool clientsConfigured;
        bool token;
        // Answers the read of the configured Leads database, so it has no effect in rows without
        // leadsId.
        FakeNotionServer::Response leadsAnswer;
        QJsonObject clientsParent;
        FakeNotionServer::Response search;
        Status expected;
    };
    const auto notFound = FakeNotionServer::error(404);
    // With L1 and L3 on kParent and L2 at the top level, a Clients database on kParent yields L1
    // and L3 in search order. With Clients at the top level there is no page to match, so L1 on
    // another page and L2 are both offered. A failed search ends as failed and is not taken for an
    // empty one, which would lead to willCreate.
    const Case cases[] = {
        {"configured and visible", leadsId, true, true,
         FakeNotionServer::fixture(QStringLiteral("retrieve-database.response.json")), pageParent(kParent),
         searchAnswer({}), Status::configured(leadsId)},
        {"one beside the clients", std::nullopt, true, true, notFound, pageParent(kParent),
         searchAnswer({database(QStringLiteral("L1"), pageParent(kParent)),
                       database(QStringLiteral("L2"), pageParent(kOtherParent))}),
         Status::found({leadsRef(QStringLiteral("L1"), kParent)})},
        {"several beside the clients", std::nullopt, true, true, notFound, pageParent(kParent),
         searchAnswer({database(QStringLiteral("L1"), pageParent(kParent)), database(QStringLiteral("L2"), kWorkspace),
                       database(QStringLiteral("L3"), pageParent(kParent))}),
         Status::found({leadsRef(QStringLiteral("L1"), kParent), leadsRef(QStringLiteral("L3"), kParent)})},
        {"only elsewhere", std::nullopt, true, true, notFound, pageParent(kParent),
         searchAnswer({database(QStringLiteral("L2"), pageParent(kOtherParent))}),
         Status::willCreate(kParent, kParent)},
        {"search fails beside the clients", std::nullopt, true, true, notFound, pageParent(kParent),
         FakeNotionServer::Response{500, {}},
         Status::failed(QStringLiteral("Couldn't search Notion: CRM API error: Status code: 500"))},
        {"top level, every result", std::nullopt, true, true, notFound, kWorkspace,
         searchAnswer(
             {database(QStringLiteral("L1"), pageParent(kOtherParent)), database(QStringLiteral("L2"), kWorkspace)}),
         Status::found({leadsRef(QStringLiteral("L1"), kOtherParent), leadsRef(QStringLiteral("L2"), std::nullopt)})},
        {"top level, nothing", std::nullopt, true, true, notFound, kWorkspace, searchAnswer({}),
         Status::failed(autoDetect)},
        {"top level, nothing, stale id", leadsId, true, true, notFound, kWorkspace, searchAnswer({}),
         Status::staleConfigured(leadsId, QStringLiteral("The Notion integration can't currently see this database."))},
        {"no token, stale id", leadsId, true, false, notFound, pageParent(kParent), searchAnswer({}),
         Status::staleConfigured(leadsId, CRMError::notAuthenticated().description())},
        {"no token, no id", std::nullopt, true, false, notFound, pageParent(kParent), searchAnswer({}),
         Status::failed(autoDetect)},
        {"no clients database", std::nullopt, false, true, notFound, pageParent(kParent), searchAnswer({}),
         Status::failed(QStringLiteral("Configure the Clients database first."))},
    };
    // The rows share one server, configuration and service, so each pass sets every input again,
    // including the token that an earlier row may have removed.
    for (const Case &c : cases) {
        m_server.clearRequests();
        m_configuration.setNotionLeadsDatabaseId(c.leadsId);
        m_configuration.setNotionClientsDatabaseId(
            c.clientsConfigured ? std::optional<QString>(QString::fromLatin1(kClientsDatabaseId)) : std::nullopt);
        c.token ? setToken(QStringLiteral("t")) : removeToken();
        m_server.on(QStringLiteral("GET"), databasePath(kLeadsId), c.leadsAnswer);
        // Only the parent is replaced, so the rest of the answer stays a complete recorded
        // database.
        QJsonObject clients = FakeNotionServer::fixtureObject(QStringLiteral("retrieve-database.response.json"));
        clients.insert(QStringLiteral("parent"), c.clientsParent);
        m_server.on(QStringLiteral("GET"), databasePath(kClientsDatabaseId), FakeNotionServer::json(clients));
        m_server.on(QStringLiteral("POST"), QStringLiteral("/search"), c.search);

        run([this] { m_service.detect(); });
        EXPECT_EQ(m_service.status(), c.expected) << c.name << ": " << m_service.status().message.toStdString();
        // The check of the configured database is the one request needed, and just one status
        // change is signalled.
        if (c.expected.kind == Status::Kind::configured) {
            EXPECT_EQ(m_history.size(), 1) << c.name;
            EXPECT_EQ(m_server.requestCount(), 1) << c.name; // the Clients database is not read
        }
    }
}

TEST_F(LeadsDatabaseSetupServiceTest, AdoptingAndCreatingRecordTheDatabase)
{
    run([this] { m_service.useDatabase(QStringLiteral("adopted")); });
    EXPECT_EQ(m_service.status(), Status::configured(QStringLiteral("adopted")));
    // A second service on the same folder reads what was stored there, which shows that the id
    // outlives the memory of m_configuration.
    EXPECT_EQ(
        ConfigurationService(m_folder.path(),
                             {.launchFlags = TestServerLaunchFlags({}), .unitTestHost = true, .keychain = &m_keychain})
            .notionLeadsDatabaseId(),
        QStringLiteral("adopted"));

    // Creating needs both databases; without one nothing is sent and "creating" is never shown.
    m_configuration.setNotionMattersDatabaseId(std::nullopt);
    run([this] { m_service.createLeadsDatabase(kParent); });
    EXPECT_EQ(
        m_history,
        QList<Status>{Status::failed(QStringLiteral("Both Clients and Matters database IDs must be set first."))});
    // Requests have not been cleared since the test began, so this also shows that adopting sends
    // nothing.
    EXPECT_EQ(m_server.requestCount(), 0);

    m_configuration.setNotionMattersDatabaseId(QString::fromLatin1(kMattersDatabaseId));
    m_server.on(QStringLiteral("POST"), QStringLiteral("/databases"),
                FakeNotionServer::fixture(QStringLiteral("create-database.response.json")));
    run([this] { m_service.createLeadsDatabase(kParent); });
    const QString created = QStringLiteral("16cabc1e-edcd-8133-9437-ca311e3d2a58");
    // Comparing the whole history shows that creating is reported once and is followed directly by
    // the configured id from the server's answer.
    EXPECT_EQ(m_history, (QList<Status>{Status::of(Status::Kind::creating), Status::configured(created)}));
    EXPECT_EQ(m_configuration.notionLeadsDatabaseId(), created);
    const QJsonObject body = m_server.request(0).json();
    // Counts the columns of the Leads schema; it has to change along with that schema.
    EXPECT_EQ(body.value(QLatin1String("properties")).toObject().size(), 17);
    EXPECT_EQ(body.value(QLatin1String("title"))
                  .toArray()
                  .at(0)
                  .toObject()
                  .value(QLatin1String("text"))
                  .toObject()
                  .value(QLatin1String("content")),
              QStringLiteral("Leads"));

    // Takes the place of the successful answer registered above for the same path.
    m_server.on(QStringLiteral("POST"), QStringLiteral("/databases"), FakeNotionServer::error(400));
    run([this] { m_service.createLeadsDatabase(kParent); });
    EXPECT_EQ(m_service.status().kind, Status::Kind::failed);
    // The service puts its own words before the client's error description; only the start is
    // compared, so more detail may follow.
    EXPECT_TRUE(m_service.status().message.startsWith(
        QLatin1String("Couldn't create database: CRM API error: Status 400: body failed validation")));
}
