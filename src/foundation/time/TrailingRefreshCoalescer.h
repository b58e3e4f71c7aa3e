#pragma once

#include "foundation/time/Clock.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>

// Runs an expensive refresh at most once per minimum interval, with one trailing run. Outside the
// cooldown a burst of requests runs the action once, a quarter second after the last request;
// inside the cooldown the first request is deferred to the cooldown's end and later ones are
// dropped while it waits. Main thread only; each owner creates its own. Destroying the coalescer
// drops a pending run.
class TrailingRefreshCoalescer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrailingRefreshCoalescer)

public:
    explicit TrailingRefreshCoalescer(Clock &clock, QObject *parent = nullptr);
    ~TrailingRefreshCoalescer() override;

    // Returns at once; `action` runs later on this object's thread.
    void request(std::chrono::milliseconds minimumInterval, std::function<void()> action);

    bool hasPendingRun() const;
    std::optional<QDateTime> lastScanAttemptAt() const { return m_lastScanAttemptAt; }
    // Owners that refresh by other ways too stamp their own runs here, so that requests wait for them.
    void setLastScanAttemptAt(const QDateTime &at) { m_lastScanAttemptAt = at; }

    static constexpr std::chrono::milliseconds kDebounce{250};

private:
    void schedule(std::chrono::milliseconds delay, std::function<void()> action);

    Clock &m_clock;
    std::optional<QDateTime> m_lastScanAttemptAt;
    ScheduledCallPtr m_pendingTask;
};
