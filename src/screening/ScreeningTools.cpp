#include "screening/ScreeningTools.h"

#include "screening/CachedScreeningDataService.h"

#include <QFuture>

namespace {

class UnavailableScreeningData final : public ScreeningDataService
{
public:
    QFuture<ScreeningResult<ScreeningDatasets>> datasets() override
    {
        return QtFuture::makeReadyFuture(ScreeningResult<ScreeningDatasets>(
            tl::unexpected(ScreeningFailure::of(ScreeningError::noDataAvailable()))));
    }
};

ScreeningResult<std::shared_ptr<ScreeningSearchEngine>> noEngine(const ScreeningDatasets &)
{
    return tl::unexpected(ScreeningFailure::of(ScreeningError::engineResourcesMissing()));
}

} // namespace

ScreeningTools ScreeningTools::unavailable()
{
    return ScreeningTools{[] { return std::make_shared<UnavailableScreeningData>(); }, &noEngine};
}

ScreeningTools ScreeningTools::practiceLists(const ConfigurationService &configuration, const Clock &clock)
{
    return ScreeningTools{[&configuration, &clock] {
                              return std::shared_ptr<ScreeningDataService>(
                                  CachedScreeningDataService::makeDefault(configuration, clock));
                          },
                          &noEngine};
}
