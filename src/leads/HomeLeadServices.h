#pragma once

#include <QString>

#include <optional>

class Clock;
class ConfigurationService;
class NotionCRMClient;
class NotionSchemaCache;
class NotionTransport;
class OpenLeadsTileViewModel;
class QObject;

// What the home window builds for its leads, over the process's Notion transport: a Notion client
// of its own for each user (the tile, each lead sheet), the lead folders root and the open leads
// tile's model. Main thread.
namespace HomeLeadServices {

struct Notion
{
    NotionTransport &transport;
    NotionSchemaCache &schemaCache;
    ConfigurationService &configuration;
};

// A new client over the shared transport and schema cache, owned by `parent`.
NotionCRMClient *makeCRMClient(const Notion &notion, QObject *parent);

// "000040 - Potential New Matters" in the configured matters root; none without a root.
std::optional<QString> pnmRoot(const ConfigurationService &configuration);

// The tile's model over a recent leads service (answers kept for five minutes) on a new client,
// counting the folders without a lead in the lead folders root, or none without a matters root.
// The client and the service belong to the model.
OpenLeadsTileViewModel *makeOpenLeadsTileViewModel(const Notion &notion, Clock &clock, QObject *parent);

} // namespace HomeLeadServices
