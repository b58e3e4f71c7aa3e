#pragma once

#include "screening/ScreeningFailure.h"
#include "screening/ScreeningSearchResults.h"

#include <QFuture>
#include <QString>

// Searches names in the lists it was made from. Made off the main thread for one run; one search
// at a time. The result's `partyName` is the name exactly as passed.
class ScreeningSearchEngine
{
public:
    virtual ~ScreeningSearchEngine() = default;

    virtual QFuture<ScreeningResult<PartyScreeningResult>> search(const QString &name) = 0;

protected:
    ScreeningSearchEngine() = default;
    ScreeningSearchEngine(const ScreeningSearchEngine &) = default;
    ScreeningSearchEngine &operator=(const ScreeningSearchEngine &) = default;
};
