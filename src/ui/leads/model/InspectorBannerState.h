#pragma once

#include "foundation/time/Clock.h"
#include "foundation/viewmodel/ViewModel.h"

#include <QFuture>
#include <QObject>

#include <chrono>
#include <functional>

// What the lead inspector's banners do beyond its model: the retry of an edit Notion has not
// received and the refresh of a lead changed elsewhere, each one at a time, and the note shown
// after a retry fails until 4 seconds after the last failure. Main thread.
class InspectorBannerState final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InspectorBannerState)
    Q_PROPERTY(bool retryInFlight READ retryInFlight NOTIFY retryInFlightChanged)
    Q_PROPERTY(bool refreshInFlight READ refreshInFlight NOTIFY refreshInFlightChanged)
    Q_PROPERTY(bool showRetryFailedNote READ showRetryFailedNote NOTIFY showRetryFailedNoteChanged)

public:
    // True when the lead is in sync again; refresh's answer is not used. Either may be empty.
    using Attempt = std::function<QFuture<bool>()>;

    static constexpr std::chrono::milliseconds kRetryNoteDuration{4000};

    InspectorBannerState(Clock &clock, Attempt onRetry, Attempt onRefresh, QObject *parent = nullptr);
    ~InspectorBannerState() override;

    bool retryInFlight() const { return m_retryInFlight; }
    bool refreshInFlight() const { return m_refreshInFlight; }
    bool showRetryFailedNote() const { return m_showRetryFailedNote; }

    // Each does nothing while one of its kind runs.
    void retry();
    void refresh();

signals:
    void retryInFlightChanged();
    void refreshInFlightChanged();
    void showRetryFailedNoteChanged();

private:
    void setRetryInFlight(bool inFlight);
    void setRefreshInFlight(bool inFlight);
    void setShowRetryFailedNote(bool show);
    void retryEnded(bool synced);

    Clock &m_clock;
    Attempt m_onRetry;
    Attempt m_onRefresh;
    bool m_retryInFlight = false;
    bool m_refreshInFlight = false;
    bool m_showRetryFailedNote = false;
    int m_retryNoteGeneration = 0; // only grows: the latest failure's note is the one hidden
};
