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

// Runs `function` with the result of `future` on `context`'s thread once the future has finished,
// and gives a future of what it returns. A watcher delivers the result, so the continuation is
// never lost however the worker's finish and the attachment interleave. Nothing runs when the
// future ends without a result (cancelled) or `context` is destroyed first; the returned future
// then finishes empty.
template <typename T, typename F> auto continueOnContext(QObject *context, const QFuture<T> &future, F function)
{
    using R = std::invoke_result_t<F, const T &>;
    auto promise = std::make_shared<QPromise<R>>();
    promise->start();
    QFuture<R> result = promise->future();
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
        [watcher, promise, function = std::move(function)]() mutable {
            watcher->deleteLater();
            if (watcher->future().resultCount() == 0) {
                promise->finish();
                return;
            }
            if constexpr (std::is_void_v<R>) {
                function(watcher->result());
            } else {
                promise->addResult(function(watcher->result()));
            }
            promise->finish();
        });
    watcher->setFuture(future);
    return result;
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
