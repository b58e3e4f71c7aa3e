#include "app/services/NotionServices.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"
#include "notion/NotionResult.h"
#include "notion/NotionSchemaService.h"
#include "notion/NotionTransport.h"

#include <QUrl>

namespace {

NotionTransport::Options transportOptions(const TestServerLaunchFlags &flags, bool unitTestHost)
{
    NotionTransport::Options options;
    options.launchFlags = flags;
    options.unitTestHost = unitTestHost;
    if (const std::optional<QString> base = flags.notionBaseUrl())
        options.baseUrl = QUrl(*base);
    return options;
}

} // namespace

NotionServices::NotionServices(KeychainService &keychain, ConfigurationService &configuration_,
                               const TestServerLaunchFlags &flags, bool unitTestHost, Clock &clock)
    : enabled(!flags.noNotion()),
      transport(std::make_unique<NotionTransport>(keychain, clock, transportOptions(flags, unitTestHost))),
      schema(std::make_unique<NotionSchemaService>(*transport, schemaCache, configuration_)),
      configuration(configuration_)
{ }

NotionServices::~NotionServices() = default;

void NotionServices::checkSchemaAtLaunch()
{
    if (!enabled) {
        Logger::shared().info(QStringLiteral("Notion is off for this run (--no-notion)"));
        return;
    }
    if (!configuration.notionClientsDatabaseId()) {
        Logger::shared().info(QStringLiteral("Notion is not set up: no clients database is configured"));
        return;
    }
    Logger::shared().info(QStringLiteral("Reading the Notion schema from ") + transport->baseUrl().toString());
    NotionSchemaService *service = schema.get();
    auto matters = notion::then(schema->clientPropertyIds(), service, [service](const NotionPropertyMap &clients) {
        return notion::map(service->matterPropertyIds(), service,
                           [count = clients.size()](const NotionPropertyMap &matterProperties)
                               -> NotionResult<std::pair<qsizetype, qsizetype>> {
                               return std::pair{count, matterProperties.size()};
                           });
    });
    continueOnContext(service, matters, [](const NotionResult<std::pair<qsizetype, qsizetype>> &result) {
        if (result) {
            Logger::shared().info(QStringLiteral("Notion schema fetched: %1 properties in the clients database, %2 "
                                                 "in the matters database")
                                      .arg(result->first)
                                      .arg(result->second));
        } else {
            Logger::shared().warning(QStringLiteral("Notion schema fetch failed: ") + result.error().description());
        }
    });
}
