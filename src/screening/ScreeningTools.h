#pragma once

#include "screening/ScreeningDataService.h"
#include "screening/ScreeningDatasets.h"
#include "screening/ScreeningFailure.h"
#include "screening/ScreeningSearchEngine.h"

#include <functional>
#include <memory>

class Clock;
class ConfigurationService;

// What one screening run is made with, each made afresh for every run: the data service, and the
// search engine over the lists it loaded (made on a worker thread, so `makeEngine` touches nothing
// of the caller's).
struct ScreeningTools final
{
    using DataServiceMaker = std::function<std::shared_ptr<ScreeningDataService>()>;
    using EngineMaker =
        std::function<ScreeningResult<std::shared_ptr<ScreeningSearchEngine>>(const ScreeningDatasets &datasets)>;

    DataServiceMaker makeDataService;
    EngineMaker makeEngine;

    // Until the lists can be fetched: a data service that always fails with "no data available",
    // so that a run reports the lists missing and never makes up a result.
    static ScreeningTools unavailable();
    // The lists the practice supplies at its configured address (CachedScreeningDataService, read
    // afresh for every run), with no search engine yet: a run then reports the engine missing.
    // `configuration` and `clock` outlive the tools.
    static ScreeningTools practiceLists(const ConfigurationService &configuration, const Clock &clock);
};
