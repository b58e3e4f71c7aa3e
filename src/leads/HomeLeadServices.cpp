#include "leads/HomeLeadServices.h"

#include "foundation/settings/ConfigurationService.h"
#include "leads/LeadStore.h"
#include "leads/OpenLeadsTileViewModel.h"
#include "notion/NotionCRMClient.h"
#include "notion/RecentLeadsService.h"

namespace HomeLeadServices {

NotionCRMClient *makeCRMClient(const Notion &notion, QObject *parent)
{
    return new NotionCRMClient(notion.transport, notion.schemaCache, notion.configuration, parent);
}

std::optional<QString> pnmRoot(const ConfigurationService &configuration)
{
    const std::optional<QString> root = configuration.mattersRootPath();
    return root ? std::optional<QString>(LeadStore::pnmRootIn(*root)) : std::nullopt;
}

OpenLeadsTileViewModel *makeOpenLeadsTileViewModel(const Notion &notion, Clock &clock, QObject *parent)
{
    NotionCRMClient *client = makeCRMClient(notion, nullptr);
    auto *leads = new RecentLeadsService(*client, clock);
    const std::optional<QString> root = pnmRoot(notion.configuration);
    auto *model =
        new OpenLeadsTileViewModel(OpenLeadsTileViewModel::Services{.leadsService = *leads, .clock = clock},
                                   root ? std::optional<LeadStore>(LeadStore(*root, clock)) : std::nullopt, parent);
    client->setParent(model);
    leads->setParent(model);
    return model;
}

} // namespace HomeLeadServices
