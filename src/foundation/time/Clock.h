#pragma once

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

// A call scheduled on a clock; cancelling it before it fires means it never runs.
class ScheduledCall
{
public:
    virtual ~ScheduledCall() = default;
    virtual void cancel() = 0;
    virtual bool isPending() const = 0;
};
using ScheduledCallPtr = std::shared_ptr<ScheduledCall>;

// The source of "now" and of every delay, debounce and timer. Services take a Clock so that
// tests drive time with a fake one instead of sleeping.
class Clock
{
public:
    virtual ~Clock() = default;

    // Wall-clock time, UTC.
    virtual QDateTime now() const = 0;
    // The continuous clock (keeps counting through sleep), for elapsed durations.
    virtual std::chrono::milliseconds continuousNow() const = 0;
    // Runs `action` on `context`'s thread after `delay`, unless cancelled or `context` is destroyed.
    virtual ScheduledCallPtr callAfter(std::chrono::milliseconds delay, QObject *context,
                                       std::function<void()> action) = 0;

    // The process clock: the system clock unless a test installed another.
    static Clock &shared();
    // Replaces the process clock; nullptr restores the system clock. The caller keeps ownership.
    static void setShared(Clock *clock);
};

// The real clock: QDateTime, CLOCK_BOOTTIME and QTimer.
class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
    std::chrono::milliseconds continuousNow() const override;
    ScheduledCallPtr callAfter(std::chrono::milliseconds delay, QObject *context,
                               std::function<void()> action) override;
};
