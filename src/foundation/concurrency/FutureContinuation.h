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

template <typename>
struct FutureValue;
template <typename U>
struct FutureValue<QFuture<U>>
{
    using type = U;
};

// Whether a finished future has something to continue from: a result, or for a QFuture<void>,
// an end other than cancellation.
template <typename T>
bool hasOutcome(const QFuture<T> &finished)
{
    if constexpr (std::is_void_v<T>)
        return !finished.isCanceled();
    else
        return finished.resultCount() > 0;
}

template <typename T, typename F>
decltype(auto) callWithOutcome(const QFuture<T> &finished, F &function)
{
    if constexpr (std::is_void_v<T>)
        return function();
    else
        return function(finished.result());
}

template <typename T>
void deliver(const QFuture<T> &finished, QPromise<T> &promise)
{
    if constexpr (!std::is_void_v<T>) {
        if (finished.resultCount() > 0)
            promise.addResult(finished.result());
    }
    promise.finish();
}

// Passes the outcome of `source` on to `promise` once it finishes. The watcher belongs to no
// object, so the outcome arrives even when whatever started `source` is gone by then.
template <typename T>
void deliverWhenFinished(const QFuture<T> &source, const std::shared_ptr<QPromise<T>> &promise)
{
    if (source.isFinished()) {
        deliver(source, *promise);
        return;
    }
    auto *watcher = new QFutureWatcher<T>();
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, promise] {
        watcher->deleteLater();
        deliver(watcher->future(), *promise);
    });
    watcher->setFuture(source);
}
} // namespace FutureContinuationDetail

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
    whenFinished(context, future, [promise, function = std::move(function)](const QFuture<T> &finished) mutable {
        if (FutureContinuationDetail::hasOutcome(finished)) {
            if constexpr (std::is_void_v<R>)
                FutureContinuationDetail::callWithOutcome(finished, function);
            else
                promise->addResult(FutureContinuationDetail::callWithOutcome(finished, function));
        }
        promise->finish();
    });
    return result;
}

// Like continueOnContext for a `step` that returns a future: the returned future carries the
// outcome of the future the step returns, so steps chain. That outcome is passed on even when
// `context` is gone by the time the step's future finishes.
template <typename T, typename F>
auto chainOnContext(QObject *context, const QFuture<T> &future, F step)
{
    using U =
        typename FutureContinuationDetail::FutureValue<typename FutureContinuationDetail::Result<T, F>::type>::type;
    auto promise = std::make_shared<QPromise<U>>();
    promise->start();
    QFuture<U> result = promise->future();
    whenFinished(context, future, [promise, step = std::move(step)](const QFuture<T> &finished) mutable {
        if (!FutureContinuationDetail::hasOutcome(finished)) {
            promise->finish();
            return;
        }
        FutureContinuationDetail::deliverWhenFinished(
            QFuture<U>(FutureContinuationDetail::callWithOutcome(finished, step)), promise);
    });
    return result;
}

// Passes the outcome of `source` on to `promise` (a result when it has one) when it finishes.
template <typename T>
void forwardFuture(QObject *context, const QFuture<T> &source, const std::shared_ptr<QPromise<T>> &promise)
{
    whenFinished(context, source,
                 [promise](const QFuture<T> &finished) { FutureContinuationDetail::deliver(finished, *promise); });
}
