#pragma once

#include "foundation/time/Clock.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

// The Notion request pacer: request starts at least a third of a second apart, in the order the
// callers asked. A slot is reserved before the wait, so callers arriving together are spaced one
// interval apart; the first request starts at once. Main thread; timed by the given clock.
class CRMRateLimiter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CRMRateLimiter)

public:
    static constexpr std::chrono::microseconds kMinimumInterval{333'333};

    explicit CRMRateLimiter(Clock &clock, QObject *parent = nullptr);
    ~CRMRateLimiter() override;

    // Runs `start` when the caller's request may start: at once when its slot is now, otherwise
    // from the clock as the slot comes. Nothing runs when `context` is gone by then.
    void atNextSlot(QObject *context, std::function<void()> start);

private:
    Clock &m_clock;
    std::optional<std::chrono::microseconds> m_lastRequestTime; // on the clock's continuous scale
};
