#pragma once

#include <QUrl>

#include <memory>
#include <optional>

class AddressAutocompletion;
class Clock;
class Geocoder;
class OpenMeteoWeatherProvider;
class PhotonCompletionProvider;
class TestServerLaunchFlags;
class WeatherService;
struct CoreServices;

// Addresses and weather, made over the core services and the process's one geocoder: the address
// completion every address field asks, and the weather of the practice's city the greeting shows,
// which forgets its place whenever the city setting changes. A test run has each only when it names
// a local server for it.
struct AddressServices final
{
    struct Places
    {
        // Local fake servers, honoured only in a test run (see TestBaseUrl).
        std::optional<QUrl> addressSearchBaseUrl;
        std::optional<QUrl> weatherBaseUrl;
        bool unitTestHost = false;
    };

    AddressServices(const CoreServices &core, Geocoder &geocoder, const TestServerLaunchFlags &flags,
                    const Places &places, Clock &clock);
    ~AddressServices();
    AddressServices(const AddressServices &) = delete;
    AddressServices &operator=(const AddressServices &) = delete;

    std::unique_ptr<PhotonCompletionProvider> completion;      // none: address fields take plain text
    std::unique_ptr<AddressAutocompletion> autocompletion;     // over `completion`; none with it
    std::unique_ptr<OpenMeteoWeatherProvider> weatherProvider; // none with the weather
    std::unique_ptr<WeatherService> weather;                   // none: the greeting has no weather
};
