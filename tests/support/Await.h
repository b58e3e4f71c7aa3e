#pragma once

#include <QFuture>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <source_location>
#include <stdexcept>
#include <type_traits>

// Thrown by await() once it has recorded a failure (the time limit reached, or a value asked of a
// future that finished without one), so that the test ends there instead of blocking until the test
// runner's limit or reading a result that is not there.
class AwaitFailure final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Waits for a future while the event loop runs (work that continues on the main thread finishes
// too) and returns its result. At `limit`, or when the future finished without a result (it was
// cancelled), the test fails at the caller's line. To wait for a future that may end without a
// result, await it as a QFuture<void>.
template <typename T>
T await(QFuture<T> future, std::chrono::milliseconds limit = std::chrono::seconds(60),
        std::source_location where = std::source_location::current())
{
    if (!QTest::qWaitFor([&future] { return future.isFinished(); }, int(limit.count()))) {
        ADD_FAILURE_AT(where.file_name(), int(where.line()))
            << "The future did not finish within " << limit.count() << " ms.";
        throw AwaitFailure("await: time limit reached");
    }
    if constexpr (!std::is_void_v<T>) {
        if (future.resultCount() == 0) {
            ADD_FAILURE_AT(where.file_name(), int(where.line())) << "The future finished without a result.";
            throw AwaitFailure("await: no result");
        }
        return future.result();
    }
}
