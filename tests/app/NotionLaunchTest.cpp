// The application's Notion at launch: a test run's local base from the launch flag, and the schema
// check that sends nothing while Notion is not in use.

#include "FakeClock.h"
#include "FakeNotionServer.h"
#include "LogCapture.h"
#include "TestEnvironment.h"

#include "app/services/AppServices.h"
#include "app/services/NotionLaunchCheck.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/settings/ConfigurationService.h"
#include "notion/NotionTransport.h"

#include <QCoreApplication>
#include <QTest>

namespace {

class NotionLaunchTest : public TempFolderTest
{
protected:
    AppServices::Setup setup(const QStringList &arguments) const
    {
        AppServices::Setup made;
        made.applicationSupport = path(QStringLiteral("Support"));
        made.userDefaultsFile = path(QStringLiteral("defaults.ini"));
        made.resources = path(QStringLiteral("Resources"));
        made.precedentPresets = path(QStringLiteral("Presets/precedent-presets.json"));
        made.arguments = QStringList{QStringLiteral("vellox")} + arguments;
        made.unitTestHost = true;
        made.openUrl = [](const QUrl &) { return false; };
        return made;
    }

    FakeClock clock;
};

TEST_F(NotionLaunchTest, ATestRunTakesItsNotionBaseFromTheLaunchFlag)
{
    FakeNotionServer server;
    AppServices app(
        setup({QStringLiteral("--test-server"), QStringLiteral("--notion-base-url"), server.baseUrl().toString()}),
        clock, NotificationHub::shared());
    EXPECT_EQ(app.notionTransport().baseUrl(), server.baseUrl());

    AppServices plain(setup({}), clock, NotificationHub::shared());
    EXPECT_EQ(plain.notionTransport().baseUrl(), NotionTransport::publicBaseUrl());
}

TEST_F(NotionLaunchTest, TheSchemaCheckSendsNothingWhileNotionIsNotInUse)
{
    FakeNotionServer server;
    AppServices app(setup({QStringLiteral("--test-server"), QStringLiteral("--no-notion"),
                           QStringLiteral("--notion-base-url"), server.baseUrl().toString()}),
                    clock, NotificationHub::shared());
    app.configuration().setNotionClientsDatabaseId(QStringLiteral("clients"));
    app.configuration().setNotionMattersDatabaseId(QStringLiteral("matters"));
    const LogCapture log;
    checkNotionSchemaAtLaunch(app.configuration(), app.notionSchema(), app.notionTransport());
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.contains(QStringLiteral("Notion is not in use for this run")); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestCount(), 0);
}

} // namespace
