#include "FakeClock.h"
#include "TestEnvironment.h"

#include "app/services/NotionServices.h"
#include "foundation/security/InMemorySecretStore.h"
#include "foundation/security/KeychainService.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"
#include "notion/NotionTransport.h"

#include <QUrl>

namespace {

class NotionServicesTest : public TempFolderTest
{
protected:
    // The Notion API base the application's transport takes for `arguments` (not a unit-test host).
    QUrl baseFor(const QStringList &arguments)
    {
        KeychainService keychain(std::make_shared<InMemorySecretStore>(), QStringLiteral("vellox.test"));
        const TestServerLaunchFlags flags(QStringList{QStringLiteral("vellox")} + arguments);
        ConfigurationService configuration(
            path(QStringLiteral("Support")),
            ConfigurationEnvironment{
                .launchFlags = flags, .unitTestHost = true, .keychain = &keychain, .homeFolder = path()});
        const NotionServices notion(keychain, configuration, flags, false, m_clock);
        return notion.transport->baseUrl();
    }

    FakeClock m_clock;
};

TEST_F(NotionServicesTest, AnotherNotionBaseIsTakenOnlyInATestRun)
{
    const QString local = QStringLiteral("http://127.0.0.1:4010/v1");
    struct Case
    {
        const char *name;
        QStringList arguments;
        QUrl base;
    };
    const QList<Case> cases{
        {"a normal run", {QStringLiteral("--notion-base-url"), local}, NotionTransport::publicBaseUrl()},
        {"a test run", {QStringLiteral("--test-server"), QStringLiteral("--notion-base-url"), local}, QUrl(local)},
        {"a test run without one", {QStringLiteral("--test-server")}, NotionTransport::publicBaseUrl()},
        {"a base that is no http URL",
         {QStringLiteral("--test-server"), QStringLiteral("--notion-base-url"), QStringLiteral("file:///tmp/x")},
         NotionTransport::publicBaseUrl()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(baseFor(c.arguments), c.base) << c.name;
}

} // namespace
