#include "FakeClock.h"

#include <algorithm>

struct FakeClock::Entry final : ScheduledCall
{
    std::chrono::milliseconds due{};
    quint64 sequence = 0;
    QPointer<QObject> context;
    std::function<void()> action;
    bool cancelled = false;
    bool fired = false;

    void cancel() override { cancelled = true; }
    bool isPending() const override { return !cancelled && !fired; }
};

FakeClock::FakeClock(QDateTime start) : m_wall(std::move(start)) { }
FakeClock::~FakeClock() = default;

void FakeClock::moveWallClock(std::chrono::milliseconds by)
{
    std::lock_guard lock(m_wallMutex);
    m_wall = m_wall.addMSecs(by.count());
}

QDateTime FakeClock::now() const
{
    std::lock_guard lock(m_wallMutex);
    return m_wall;
}

std::chrono::milliseconds FakeClock::continuousNow() const
{
    return m_continuous;
}

ScheduledCallPtr FakeClock::callAfter(std::chrono::milliseconds delay, QObject *context, std::function<void()> action)
{
    auto entry = std::make_shared<Entry>();
    entry->due = m_continuous.load() + std::max(delay, std::chrono::milliseconds(0));
    entry->sequence = m_sequence++;
    entry->context = context;
    entry->action = std::move(action);
    m_entries.push_back(entry);
    return entry;
}

void FakeClock::advance(std::chrono::milliseconds by)
{
    const auto target = m_continuous.load() + by;
    for (;;) {
        std::erase_if(m_entries, [](const auto &e) { return !e->isPending(); });
        auto next = std::min_element(m_entries.begin(), m_entries.end(), [](const auto &a, const auto &b) {
            return a->due != b->due ? a->due < b->due : a->sequence < b->sequence;
        });
        if (next == m_entries.end() || (*next)->due > target)
            break;
        auto entry = *next;
        moveWallClock(entry->due - m_continuous.load());
        m_continuous = entry->due;
        entry->fired = true;
        if (entry->context)
            entry->action();
    }
    moveWallClock(target - m_continuous.load());
    m_continuous = target;
}

void FakeClock::setWallClock(const QDateTime &now)
{
    std::lock_guard lock(m_wallMutex);
    m_wall = now;
}

int FakeClock::pendingCount() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const auto &e) { return e->isPending(); }));
}
