#pragma once

#include "foundation/time/Clock.h"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

// Holds scheduled calls without ever running them: a benchmark runs the delayed work itself, or
// leaves it out of what it measures.
class IdleClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    std::chrono::milliseconds continuousNow() const override { return {}; }
    ScheduledCallPtr callAfter(std::chrono::milliseconds, QObject *, std::function<void()>) override
    {
        return std::make_shared<Idle>();
    }

private:
    struct Idle final : ScheduledCall
    {
        void cancel() override { }
        bool isPending() const override { return false; }
    };
};
