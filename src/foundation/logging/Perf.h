#pragma once

#include <chrono>

// Named performance signposts. Without a system profiler they become DEBUG timing lines in the
// log, written only when the environment variable VELLOX_SIGNPOSTS is 1 (read once); otherwise
// every call is a no-op. Names are constant texts such as "docgen.total". Any thread, except that
// beginUntilMainQueueTurn() ends its interval on the main thread.
class Perf final
{
public:
    struct IntervalState
    {
        const char *name = nullptr;
        std::chrono::milliseconds start{};
    };

    static IntervalState begin(const char *name);
    static void end(const char *name, const IntervalState &state);
    static void event(const char *name);
    // Opens an interval that ends when the main thread next turns to its queued work.
    static void beginUntilMainQueueTurn(const char *name);

    static bool isEnabled();

    Perf() = delete;
};
