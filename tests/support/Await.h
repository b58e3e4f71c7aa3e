#pragma once

#include <QFuture>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <source_location>
#include <stdexcept>
#include <type_traits>

// Thrown by await() at its time limit, after the failure is recorded, so that a future that never
// finishes ends the test there instead of blocking until the test runner's limit.
class AwaitTimeout final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Waits for a future while the event loop runs (work that continues on the main thread finishes
// too) and returns its result. At `limit` the test fails at the caller's line.
template <typename T>
T await(QFuture<T> future, std::chrono::milliseconds limit = std::chrono::seconds(60),
        std::source_location where = std::source_location::current())
{
    if (!QTest::qWaitFor([&future] { return future.isFinished(); }, int(limit.count()))) {
        ADD_FAILURE_AT(where.file_name(), int(where.line()))
            << "The future did not finish within " << limit.count() << " ms.";
        throw AwaitTimeout("await: time limit reached");
    }
    if constexpr (!std::is_void_v<T>)
        return future.result();
}
