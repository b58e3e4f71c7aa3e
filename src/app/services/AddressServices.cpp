#include "app/services/AddressServices.h"

#include "address/AddressAutocompletion.h"
#include "address/OpenMeteoWeatherProvider.h"
#include "address/PhotonCompletionProvider.h"
#include "address/WeatherService.h"
#include "app/services/CoreServices.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/testcontrol/TestBaseUrl.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"

AddressServices::AddressServices(const CoreServices &core, Geocoder &geocoder, const TestServerLaunchFlags &flags,
                                 const Places &places, Clock &clock)
{
    // A test run reaches only the local servers it names: without one, that part is left out.
    const bool testRun = TestBaseUrl::isTestRun(flags, places.unitTestHost);
    if (!testRun || places.addressSearchBaseUrl) {
        completion = std::make_unique<PhotonCompletionProvider>(PhotonCompletionProvider::Options{
            .baseUrl = places.addressSearchBaseUrl, .launchFlags = flags, .unitTestHost = places.unitTestHost});
        autocompletion = std::make_unique<AddressAutocompletion>(*completion, clock);
    }
    if (testRun && !places.weatherBaseUrl)
        return;
    weatherProvider = std::make_unique<OpenMeteoWeatherProvider>(OpenMeteoWeatherProvider::Options{
        .baseUrl = places.weatherBaseUrl, .launchFlags = flags, .unitTestHost = places.unitTestHost});
    ConfigurationService &configuration = *core.configuration;
    weather = std::make_unique<WeatherService>(WeatherService::Services{
        clock, geocoder, *weatherProvider, [&configuration] { return configuration.weatherCity(); }});
    QObject::connect(&configuration, &ConfigurationService::weatherCityChanged, weather.get(),
                     [service = weather.get()] { service->forgetLocation(); });
}

AddressServices::~AddressServices() = default;
