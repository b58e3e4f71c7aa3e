#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>

#include <memory>
#include <type_traits>
#include <utility>

// Continuations onto an object's thread (usually the main thread). Use these instead of
// QFuture::then(context, ...): with Qt 6.4, cancelling a future that carries a context continuation
// can crash, and a context continuation attached to a worker's future can be lost.

namespace FutureContinuationDetail {
template <typename T, typename F>
struct Result
{
    using type = std::invoke_result_t<F, const T &>;
};
template <typename F>
struct Result<void, F>
{
    using type = std::invoke_result_t<F>;
};
} // namespace FutureContinuationDetail

// Runs `function` with the result of `future` (nothing for a QFuture<void>) on `context`'s thread
// once the future has finished, and gives a future of what it returns. A watcher delivers the
// result, so the continuation is never lost however the worker's finish and the attachment
// interleave. Nothing runs when the future ends without a result (cancelled) or `context` is
// destroyed first; the returned future then finishes empty.
template <typename T, typename F>
auto continueOnContext(QObject *context, const QFuture<T> &future, F function)
{
    using R = typename FutureContinuationDetail::Result<T, F>::type;
    auto promise = std::make_shared<QPromise<R>>();
    promise->start();
    QFuture<R> result = promise->future();
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, promise, function = std::move(function)]() mutable {
                         watcher->deleteLater();
                         if constexpr (std::is_void_v<T>) {
                             if (watcher->future().isCanceled()) {
                                 promise->finish();
                                 return;
                             }
                             if constexpr (std::is_void_v<R>)
                                 function();
                             else
                                 promise->addResult(function());
                         } else {
                             if (watcher->future().resultCount() == 0) {
                                 promise->finish();
                                 return;
                             }
                             if constexpr (std::is_void_v<R>)
                                 function(watcher->result());
                             else
                                 promise->addResult(function(watcher->result()));
                         }
                         promise->finish();
                     });
    watcher->setFuture(future);
    return result;
}

// Calls `function` with the finished future on `context`'s thread once `future` has finished
// (whether with a result, empty or cancelled). Nothing runs when `context` is destroyed first.
template <typename T, typename F>
void whenFinished(QObject *context, const QFuture<T> &future, F function)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, function = std::move(function)]() mutable {
                         watcher->deleteLater();
                         function(watcher->future());
                     });
    watcher->setFuture(future);
}

// Passes the outcome of `source` on to `promise` (a result when it has one) when it finishes.
template <typename T>
void forwardFuture(QObject *context, const QFuture<T> &source, const std::shared_ptr<QPromise<T>> &promise)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, promise] {
        watcher->deleteLater();
        if constexpr (!std::is_void_v<T>) {
            if (watcher->future().resultCount() > 0)
                promise->addResult(watcher->result());
        }
        promise->finish();
    });
    watcher->setFuture(source);
}
