#include "screening/ScreeningTools.h"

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

} // namespace

ScreeningTools ScreeningTools::unavailable()
{
    return ScreeningTools{
        [] { return std::make_shared<UnavailableScreeningData>(); },
        [](const ScreeningDatasets &) -> ScreeningResult<std::shared_ptr<ScreeningSearchEngine>> {
            return tl::unexpected(ScreeningFailure::of(ScreeningError::engineResourcesMissing()));
        },
    };
}
