#include "NotionPaneTestSupport.h"

#include "ui/settings/model/NotionDiagnosticsModel.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {
QJsonObject databaseWith(const QStringList &properties)
{
    QJsonObject named;
    for (const QString &name : properties)
        named.insert(name, QJsonObject{{QStringLiteral("type"), QStringLiteral("rich_text")}});
    return QJsonObject{{QStringLiteral("object"), QStringLiteral("database")}, {QStringLiteral("properties"), named}};
}

FakeNotionServer::Response rows(int count, bool hasMore)
{
    QJsonArray results;
    for (int i = 0; i < count; ++i)
        results.append(QJsonObject{{QStringLiteral("object"), QStringLiteral("page")}});
    return FakeNotionServer::json(
        QJsonObject{{QStringLiteral("results"), results}, {QStringLiteral("has_more"), hasMore}});
}

struct Rows
{
    QString authentication, clients, matters, schema;
};
} // namespace

class NotionDiagnosticsTest : public NotionPaneTest
{
protected:
    void SetUp() override
    {
        NotionPaneTest::SetUp();
        storeToken();
        config->setNotionClientsDatabaseId(QString::fromLatin1(kClientsId));
        config->setNotionMattersDatabaseId(QString::fromLatin1(kMattersId));
    }
    static QString path(const char *id, const char *tail = "")
    {
        return QStringLiteral("/databases/") + QLatin1String(id) + QLatin1String(tail);
    }
    // Runs the check to its end and reads the four rows as the panel shows them.
    Rows run()
    {
        NotionDiagnosticsModel &model = makePane().diagnostics();
        model.run();
        EXPECT_TRUE(waitFor([&] { return !model.isRunning(); }));
        const auto withDetail = [](const DiagnosticCheck &check, const std::optional<QString> &detail) {
            return detail ? check.statusText() + QStringLiteral(" (") + *detail + QLatin1Char(')') : check.statusText();
        };
        return {model.authentication().statusText(), withDetail(model.clientsDatabase(), model.clientsDetail()),
                withDetail(model.mattersDatabase(), model.mattersDetail()),
                withDetail(model.schema(), model.schemaWarning())};
    }
};

TEST_F(NotionDiagnosticsTest, ARefusedTokenIsReportedOnAuthenticationAndTheMattersRow)
{
    server.on(QStringLiteral("GET"), path(kClientsId), FakeNotionServer::error(401));
    server.on(QStringLiteral("GET"), path(kMattersId), FakeNotionServer::error(401));
    const Rows shown = run();
    EXPECT_EQ(shown.authentication, QStringLiteral("Your Notion token isn't valid \u2014 save a new token above"));
    EXPECT_EQ(shown.clients, QStringLiteral("Not checked"));
    EXPECT_EQ(shown.matters,
              QStringLiteral("Your Notion token isn't valid \u2014 save a new token in Settings \u2192 Notion"));
    EXPECT_EQ(shown.schema, QStringLiteral("Not checked"));
    EXPECT_EQ(server.requestCount(), 2);
}

TEST_F(NotionDiagnosticsTest, MissingPropertiesOfBothDatabasesAreListedTogether)
{
    server.on(QStringLiteral("GET"), path(kClientsId),
              FakeNotionServer::json(
                  databaseWith({QStringLiteral("Client Full Name"), QStringLiteral("Address (Legacy)\uFEFF")})));
    server.on(QStringLiteral("POST"), path(kClientsId, "/query"), rows(1, true));
    server.on(QStringLiteral("GET"), path(kMattersId),
              FakeNotionServer::json(databaseWith({QStringLiteral("Description"), QStringLiteral("No."),
                                                   QStringLiteral("Client"), QStringLiteral("Type")})));
    server.on(QStringLiteral("POST"), path(kMattersId, "/query"), rows(0, false));
    const Rows shown = run();
    EXPECT_EQ(shown.authentication, QStringLiteral("OK"));
    EXPECT_EQ(shown.clients, QStringLiteral("OK (1+ clients)"));
    EXPECT_EQ(shown.matters, QStringLiteral("OK (empty)"));
    EXPECT_EQ(shown.schema, QStringLiteral("Warning (Missing: Email, Phone; Missing: Status)"));

    // One after another: read, count, read, count; the count asks for one row.
    ASSERT_EQ(server.requestCount(), 4);
    const FakeNotionServer::Request count = server.request(1);
    EXPECT_EQ(count.method, QStringLiteral("POST"));
    EXPECT_EQ(count.body, QByteArrayLiteral("{\"page_size\":1}"));
    EXPECT_EQ(count.header(QStringLiteral("Content-Type")), QStringLiteral("application/json"));
    EXPECT_EQ(count.header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + QLatin1String(kToken));
    EXPECT_EQ(count.header(QStringLiteral("Notion-Version")), QStringLiteral("2022-06-28"));
}

TEST_F(NotionDiagnosticsTest, EachDatabaseFailsInItsOwnWords)
{
    const QStringList all = NotionDiagnosticsModel::kClientsProperties + NotionDiagnosticsModel::kMattersProperties;
    server.on(QStringLiteral("GET"), path(kClientsId), FakeNotionServer::error(404));
    server.on(QStringLiteral("GET"), path(kMattersId), FakeNotionServer::error(500));
    Rows shown = run();
    EXPECT_EQ(shown.authentication, QStringLiteral("OK"));
    EXPECT_EQ(shown.clients,
              QStringLiteral("Database not found \u2014 in Notion, share the database with your integration"));
    EXPECT_EQ(shown.matters, QStringLiteral("HTTP 500 \u2014 check your connection and retry"));
    EXPECT_EQ(shown.schema, QStringLiteral("Not checked"));

    server.on(QStringLiteral("GET"), path(kClientsId), FakeNotionServer::json(databaseWith(all)));
    server.on(QStringLiteral("POST"), path(kClientsId, "/query"), rows(1, false));
    server.on(QStringLiteral("GET"), path(kMattersId), FakeNotionServer::json(databaseWith(all)));
    server.on(QStringLiteral("POST"), path(kMattersId, "/query"), rows(1, false));
    shown = run();
    EXPECT_EQ(shown.clients, QStringLiteral("OK (1 client)"));
    EXPECT_EQ(shown.matters, QStringLiteral("OK (1 matter)"));
    EXPECT_EQ(shown.schema, QStringLiteral("OK"));
}

TEST_F(NotionDiagnosticsTest, AStoredValueThatIsNotAnIdSendsNoRequestAndNoToken)
{
    config->setNotionClientsDatabaseId(QStringLiteral("x/../users"));
    config->setNotionMattersDatabaseId(QStringLiteral("0123456789abcdef0123456789abcdef?x=1"));
    const Rows shown = run();
    const QString notAnId = QString::fromUtf8(NotionDatabaseProbe::kNotAnId);
    EXPECT_EQ(shown.clients, notAnId);
    EXPECT_EQ(shown.matters, notAnId);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(NotionDiagnosticsTest, WithoutATokenNothingIsSent)
{
    store->remove(keychain.service(), keychain.notionTokenAccount());
    const Rows shown = run();
    EXPECT_EQ(shown.authentication, QStringLiteral("No token configured"));
    EXPECT_EQ(shown.clients, QStringLiteral("Not checked"));
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(pane->diagnostics().lastRunTime().has_value());
}
