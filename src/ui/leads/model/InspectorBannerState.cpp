#include "ui/leads/model/InspectorBannerState.h"

#include "foundation/concurrency/FutureContinuation.h"

#include <utility>

InspectorBannerState::InspectorBannerState(Clock &clock, Attempt onRetry, Attempt onRefresh, QObject *parent)
    : ViewModel(parent), m_clock(clock), m_onRetry(std::move(onRetry)), m_onRefresh(std::move(onRefresh))
{ }

InspectorBannerState::~InspectorBannerState() = default;

void InspectorBannerState::retry()
{
    if (m_retryInFlight)
        return;
    setRetryInFlight(true);
    setShowRetryFailedNote(false);
    if (!m_onRetry) {
        setRetryInFlight(false);
        return;
    }
    whenFinished(this, m_onRetry(), [this](const QFuture<bool> &done) {
        retryEnded(done.isValid() && done.resultCount() > 0 && done.result());
    });
}

void InspectorBannerState::retryEnded(bool synced)
{
    setRetryInFlight(false);
    if (synced)
        return;
    const int generation = ++m_retryNoteGeneration;
    setShowRetryFailedNote(true);
    m_clock.callAfter(kRetryNoteDuration, this, [this, generation] {
        // A later failure has taken the note over and hides it in its own time.
        if (m_retryNoteGeneration == generation)
            setShowRetryFailedNote(false);
    });
}

void InspectorBannerState::refresh()
{
    if (m_refreshInFlight)
        return;
    setRefreshInFlight(true);
    if (!m_onRefresh) {
        setRefreshInFlight(false);
        return;
    }
    whenFinished(this, m_onRefresh(), [this](const QFuture<bool> &) { setRefreshInFlight(false); });
}

void InspectorBannerState::setRetryInFlight(bool inFlight)
{
    assign(m_retryInFlight, inFlight, &InspectorBannerState::retryInFlightChanged);
}

void InspectorBannerState::setRefreshInFlight(bool inFlight)
{
    assign(m_refreshInFlight, inFlight, &InspectorBannerState::refreshInFlightChanged);
}

void InspectorBannerState::setShowRetryFailedNote(bool show)
{
    assign(m_showRetryFailedNote, show, &InspectorBannerState::showRetryFailedNoteChanged);
}
