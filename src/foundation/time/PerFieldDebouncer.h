#pragma once

#include "foundation/time/Clock.h"

#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

// Delays an action per key by half a second; a newer request for the same key replaces the older.
// Main thread only. Destroying the debouncer does not cancel what it scheduled: each action still
// runs when its delay ends, so an action must guard whatever it captures (for example with a
// QPointer).
class PerFieldDebouncer final
{
public:
    explicit PerFieldDebouncer(Clock &clock);
    ~PerFieldDebouncer();
    PerFieldDebouncer(const PerFieldDebouncer &) = delete;
    PerFieldDebouncer &operator=(const PerFieldDebouncer &) = delete;

    // Returns at once; `action` runs on the main thread after the delay unless replaced or flushed.
    void schedule(const QString &key, std::function<void()> action);
    // Runs every pending action now (in key order), each once.
    void flushAll();
    // Drops the pending action of `key`, if there is one: it never runs.
    void cancel(const QString &key);

    int pendingCount() const;
    // Whether an action waits under `key`.
    bool isPending(const QString &key) const;

    static constexpr std::chrono::milliseconds kDelay{500};

    struct Pending
    {
        ScheduledCallPtr task;
        std::function<void()> action;
    };

private:
    Clock &m_clock;
    // Shared with the scheduled calls, which outlive the debouncer.
    std::shared_ptr<QMap<QString, Pending>> m_pending;
};
