#include "notion/CRMRateLimiter.h"

CRMRateLimiter::CRMRateLimiter(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) { }

CRMRateLimiter::~CRMRateLimiter() = default;

void CRMRateLimiter::atNextSlot(QObject *context, std::function<void()> start)
{
    using namespace std::chrono;
    const microseconds now = duration_cast<microseconds>(m_clock.continuousNow());
    const microseconds slot = m_lastRequestTime ? std::max(*m_lastRequestTime + kMinimumInterval, now) : now;
    m_lastRequestTime = slot;
    if (slot <= now) {
        start();
        return;
    }
    // Whole milliseconds, rounded up, so that no request starts early.
    const milliseconds wait = duration_cast<milliseconds>(slot - now + microseconds(999));
    m_clock.callAfter(wait, context, std::move(start));
}
