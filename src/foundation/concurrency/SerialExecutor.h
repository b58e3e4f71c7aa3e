#pragma once

#include <QFuture>
#include <QPromise>
#include <QThread>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <type_traits>

// One worker that runs the blocks given to it one at a time, in the order they were given: the
// owner of state that only its own queue touches. Blocks run on a thread of the executor's own
// (never on a caller's thread, not even one that waits for a block's future), so two blocks never
// overlap. The destructor lets every block already queued run, then returns.
class SerialExecutor final
{
public:
    explicit SerialExecutor(QThread::Priority priority = QThread::InheritPriority);
    ~SerialExecutor();
    SerialExecutor(const SerialExecutor &) = delete;
    SerialExecutor &operator=(const SerialExecutor &) = delete;

    // Queues `block`; returns at once.
    void post(std::function<void()> block);

    // Queues `work` and returns its result as a future. Cancelling the future before the block
    // starts skips it.
    template <typename Work>
    auto run(Work work) -> QFuture<std::invoke_result_t<Work &>>
    {
        using Result = std::invoke_result_t<Work &>;
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        post([promise, work = std::move(work)]() mutable {
            if (!promise->isCanceled()) {
                if constexpr (std::is_void_v<Result>)
                    work();
                else
                    promise->addResult(work());
            }
            promise->finish();
        });
        return future;
    }

    // Whether the calling thread is running one of this executor's blocks.
    bool isCurrent() const;
    // Returns once every block queued so far has run. Never call it from one of the blocks.
    void waitForDone();

private:
    QThreadPool m_pool;
};
