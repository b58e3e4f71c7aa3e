#pragma once

#include "foundation/logging/Logger.h"
#include "foundation/time/Clock.h"

#include <QPointer>

#include <atomic>
#include <mutex>

#include <vector>

// A clock that only moves when a test advances it. Scheduled calls fire, in due order, from
// advance(); each fires with now() equal to its due time.
class FakeClock final : public Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7), Qt::UTC));
    ~FakeClock() override;

    QDateTime now() const override;
    std::chrono::milliseconds continuousNow() const override;
    ScheduledCallPtr callAfter(std::chrono::milliseconds delay, QObject *context,
                               std::function<void()> action) override;

    // Moves both clocks forward, firing every call that falls due on the way.
    void advance(std::chrono::milliseconds by);
    // Moves only the wall clock (as when the user sets the system time); fires nothing.
    void setWallClock(const QDateTime &now);
    int pendingCount() const;

private:
    struct Entry;
    void moveWallClock(std::chrono::milliseconds by);

    // Guarded: code under test reads the wall clock from its worker threads while a test advances it.
    mutable std::mutex m_wallMutex;
    QDateTime m_wall;
    // Atomic: code under test may read the continuous clock from its worker threads.
    std::atomic<std::chrono::milliseconds> m_continuous{std::chrono::milliseconds(1'000'000)};
    std::vector<std::shared_ptr<Entry>> m_entries;
    quint64 m_sequence = 0;
};

// Installs a FakeClock as Clock::shared() for the life of the guard.
class SharedFakeClock final
{
public:
    SharedFakeClock() { Clock::setShared(&clock); }
    // The process logger reads the shared clock on its own thread: let it finish with this one first.
    ~SharedFakeClock()
    {
        Logger::shared().flush();
        Clock::setShared(nullptr);
    }
    FakeClock clock;
};
