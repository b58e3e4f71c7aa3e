#include "app/services/NotionServices.h"

#include "address/GeocodingService.h"
#include "address/NominatimGeocoder.h"
#include "app/services/CoreServices.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"
#include "notion/NotionCRMClient.h"
#include "notion/NotionClientSyncCoordinator.h"
#include "notion/NotionDatabaseProbe.h"
#include "notion/NotionSchemaCache.h"
#include "notion/NotionTransport.h"
#include "notion/SharedNoteCache.h"

NotionServices::NotionServices(const CoreServices &core, const TestServerLaunchFlags &flags, const Places &places,
                               Clock &clock)
    : transport(std::make_unique<NotionTransport>(*core.keychain, clock,
                                                  NotionTransport::Options{.baseUrl = places.notionBaseUrl,
                                                                           .launchFlags = flags,
                                                                           .unitTestHost = places.unitTestHost})),
      schemaCache(std::make_unique<NotionSchemaCache>()),
      crm(std::make_unique<NotionCRMClient>(*transport, *schemaCache, *core.configuration)),
      geocoder(std::make_unique<NominatimGeocoder>(clock,
                                                   NominatimGeocoder::Options{.baseUrl = places.geocoderBaseUrl,
                                                                              .launchFlags = flags,
                                                                              .unitTestHost = places.unitTestHost})),
      geocoding(std::make_unique<GeocodingService>(*geocoder)), noteCache(std::make_unique<SharedNoteCache>()),
      probe(std::make_unique<NotionDatabaseProbe>(transport->baseUrl()))
{
    // Each run of a page's push loop gets a facade of its own over the shared transport and cache.
    NotionTransport &sharedTransport = *transport;
    NotionSchemaCache &sharedCache = *schemaCache;
    ConfigurationService &configuration = *core.configuration;
    GeocodingService &addresses = *geocoding;
    clientSync = std::make_unique<NotionClientSyncCoordinator>(
        [&sharedTransport, &sharedCache, &configuration] {
            return std::make_unique<NotionCRMClient>(sharedTransport, sharedCache, configuration);
        },
        [&addresses](const QString &address) { return addresses.geocode(address); });
}

NotionServices::~NotionServices() = default;
