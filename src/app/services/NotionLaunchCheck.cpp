#include "app/services/NotionLaunchCheck.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "notion/NotionResult.h"
#include "notion/NotionSchemaService.h"
#include "notion/NotionTransport.h"

#include <QUrl>

#include <utility>

void checkNotionSchemaAtLaunch(ConfigurationService &configuration, NotionSchemaService &schema,
                               const NotionTransport &transport)
{
    const QString base = transport.baseUrl().toString();
    // The schema service is the context of every step: its work ends with it.
    NotionSchemaService *service = &schema;
    continueOnContext(service, configuration.isNotionConfigured(), [service, base](bool configured) {
        if (!configured) {
            Logger::shared().info(QStringLiteral("Notion is not in use for this run (switched off or not set up)"));
            return;
        }
        Logger::shared().info(QStringLiteral("Reading the Notion schema from ") + base);
        auto both = notion::then(service->clientPropertyIds(), service, [service](const NotionPropertyMap &clients) {
            return notion::map(service->matterPropertyIds(), service,
                               [count = clients.size()](
                                   const NotionPropertyMap &matters) -> NotionResult<std::pair<qsizetype, qsizetype>> {
                                   return std::pair{count, matters.size()};
                               });
        });
        continueOnContext(service, both, [](const NotionResult<std::pair<qsizetype, qsizetype>> &result) {
            if (result) {
                Logger::shared().info(QStringLiteral("Notion schema fetched: %1 properties in the clients database, "
                                                     "%2 in the matters database")
                                          .arg(result->first)
                                          .arg(result->second));
            } else {
                Logger::shared().warning(QStringLiteral("Notion schema fetch failed: ") + result.error().description());
            }
        });
    });
}
