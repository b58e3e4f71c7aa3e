#pragma once

#include "foundation/concurrency/FutureSynchronizer.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"
#include "matters/MatterSearchResult.h"

#include <QList>

// Keeps the desktop's search index of matters in line with the matter search index: one item per
// matter number; numbers used by more than one entry are left out with a WARNING; items of numbers
// no longer listed are removed. Called on the main thread; reports nothing back.
class MatterSpotlightIndexer
{
public:
    virtual ~MatterSpotlightIndexer() = default;
    virtual void refresh(const QList<MatterSearchResult> &matters) = 0;

    // The matter numbers used by more than one entry, in first-seen order.
    static QStringList duplicateNumbers(const QList<MatterSearchResult> &matters);
};

// Indexes nothing; logs "Spotlight: matter number <n> is used by more than one matter; left out of
// the index" for each duplicate number, on the thread pool. Does nothing under the test launch flags.
class DuplicateReportingSpotlightIndexer final : public MatterSpotlightIndexer
{
public:
    // Does nothing under the test launch flags `flags`.
    explicit DuplicateReportingSpotlightIndexer(const TestServerLaunchFlags &flags);
    void refresh(const QList<MatterSearchResult> &matters) override;

private:
    bool m_testServer;
    FutureSynchronizer m_work;
};
