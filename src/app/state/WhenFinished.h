#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <utility>

// Calls `function` with the finished future on `context`'s thread once `future` has finished
// (whether with a result, empty or cancelled). Nothing runs when `context` is destroyed first. A
// watcher delivers the end, so no continuation is attached to the future itself.
template <typename T, typename F> void whenFinished(QObject *context, const QFuture<T> &future, F function)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, function = std::move(function)]() mutable {
                         watcher->deleteLater();
                         function(watcher->future());
                     });
    watcher->setFuture(future);
}
