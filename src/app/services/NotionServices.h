#pragma once

#include <QUrl>

#include <memory>
#include <optional>

class Clock;
class GeocodingService;
class NominatimGeocoder;
class NotionClientSyncCoordinator;
class NotionCRMClient;
class NotionDatabaseProbe;
class NotionTransport;
class SharedNoteCache;
class TestServerLaunchFlags;
struct CoreServices;
struct NotionSchemaCache;

// The Notion area, made over the core services: the one transport (and with it the one request
// pacer of the process), the schema cache every schema service shares, the facade over the client,
// lead and matter stores, and the coordinator that carries edited clients back to their pages,
// geocoding a freshly edited address on the way, the cache of the shared notes open matters
// read, and the settings' connection check, whose requests go to the transport's base. Nothing here sends a request by
// being made; the callers ask `ConfigurationService::isNotionConfigured()` first, which is false under
// "--no-notion" and in a unit-test host.
struct NotionServices final
{
    struct Places
    {
        // Local fake servers, honoured only in a test run (see TestBaseUrl).
        std::optional<QUrl> notionBaseUrl;
        std::optional<QUrl> geocoderBaseUrl;
        bool unitTestHost = false;
    };

    NotionServices(const CoreServices &core, const TestServerLaunchFlags &flags, const Places &places, Clock &clock);
    ~NotionServices();
    NotionServices(const NotionServices &) = delete;
    NotionServices &operator=(const NotionServices &) = delete;

    // In the order of making; destroyed from the bottom up, the coordinator's push loops first.
    std::unique_ptr<NotionTransport> transport;
    std::unique_ptr<NotionSchemaCache> schemaCache;
    std::unique_ptr<NotionCRMClient> crm;
    std::unique_ptr<NominatimGeocoder> geocoder;
    std::unique_ptr<GeocodingService> geocoding;
    std::unique_ptr<NotionClientSyncCoordinator> clientSync;
    std::unique_ptr<SharedNoteCache> noteCache;
    std::unique_ptr<NotionDatabaseProbe> probe;
};
