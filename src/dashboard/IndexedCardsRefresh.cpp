/*
 * Turns index changes, finished builds and visibility into rounds of card refreshes, one round at
 * a time. The triggers meet in requestRefresh(), which asks the coalescer, and refresh() starts
 * the cards when the moment comes. The last card to finish calls requestRefresh() again, which
 * picks up a change made during the round.
 */
#include "dashboard/IndexedCardsRefresh.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/time/TrailingRefreshCoalescer.h"
#include "matters/MatterSearchService.h"

#include <memory>
#include <utility>

IndexedCardsRefresh::IndexedCardsRefresh(MatterSearchService &index, Clock &clock, std::vector<Refresh> refreshes,
                                         QObject *parent)
    : QObject(parent), m_index(index), m_refreshes(std::move(refreshes)),
      m_coalescer(new TrailingRefreshCoalescer(clock, this))
{
    connect(&m_index, &MatterSearchService::indexedMattersChanged, this, [this] {
        m_outOfDate = true;
        requestRefresh();
    });
    // A finished build marks nothing out of date; it retries a request that was held back while
    // the build ran.
    connect(&m_index, &MatterSearchService::buildFinished, this, &IndexedCardsRefresh::requestRefresh);
}

IndexedCardsRefresh::~IndexedCardsRefresh() = default;

void IndexedCardsRefresh::setShown(bool shown)
{
    m_shown = shown;
    requestRefresh();
}

void IndexedCardsRefresh::requestRefresh()
{
    // The conditions are asked again when the moment comes: a build may have started meanwhile.
    if (m_shown && m_outOfDate && !m_refreshing && !m_index.isBuilding())
        m_coalescer->request({}, [this] { refresh(); });
}

void IndexedCardsRefresh::refresh()
{
    // Before the first index the cards would read every matter: that index's end refreshes them.
    if (!m_shown || !m_outOfDate || m_refreshing || m_index.isBuilding() || !m_index.hasFinishedInitialIndex()
        || m_refreshes.empty())
        return;
    // Cleared before the cards start, so a change during the round sets it again and leads to
    // another round.
    m_outOfDate = false;
    m_refreshing = true;
    // Starts at the full number of cards, so one that finishes early cannot end the round: with
    // two cards it goes 2, 1, 0.
    auto running = std::make_shared<size_t>(m_refreshes.size());
    for (const Refresh &card : m_refreshes) {
        whenFinished(this, card(), [this, running](const QFuture<void> &) {
            if (--*running > 0)
                return;
            m_refreshing = false;
            requestRefresh();
        });
    }
}
