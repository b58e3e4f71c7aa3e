#include "notion/CRMRateLimiter.h"

#include <QPromise>

#include <memory>

CRMRateLimiter::CRMRateLimiter(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) { }

CRMRateLimiter::~CRMRateLimiter() = default;

QFuture<void> CRMRateLimiter::waitForNextSlot()
{
    using namespace std::chrono;
    const microseconds now = duration_cast<microseconds>(m_clock.continuousNow());
    const microseconds slot = m_lastRequestTime ? std::max(*m_lastRequestTime + kMinimumInterval, now) : now;
    m_lastRequestTime = slot;
    if (slot <= now)
        return QtFuture::makeReadyFuture();

    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // Whole milliseconds, rounded up, so that no request starts early.
    const milliseconds wait = duration_cast<milliseconds>(slot - now + microseconds(999));
    m_clock.callAfter(wait, this, [promise] { promise->finish(); });
    return promise->future();
}
