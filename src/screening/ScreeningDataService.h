#pragma once

#include "screening/ScreeningDatasets.h"
#include "screening/ScreeningFailure.h"

#include <QFuture>

// Loads the sanctions and PEP lists that a screening run searches. One service serves one run and
// is asked once; the future finishes with both lists or the failure.
class ScreeningDataService
{
public:
    virtual ~ScreeningDataService() = default;

    virtual QFuture<ScreeningResult<ScreeningDatasets>> datasets() = 0;

protected:
    ScreeningDataService() = default;
    ScreeningDataService(const ScreeningDataService &) = default;
    ScreeningDataService &operator=(const ScreeningDataService &) = default;
};
