#pragma once

#include <QFuture>
#include <QPromise>

// The one answer of a save made before an application update: the save and its deadline race to
// resume it, and only the first value offered reaches the waiter. Main thread.
class UpdateSaveCompletionGate final
{
public:
    UpdateSaveCompletionGate();
    ~UpdateSaveCompletionGate();
    UpdateSaveCompletionGate(const UpdateSaveCompletionGate &) = delete;
    UpdateSaveCompletionGate &operator=(const UpdateSaveCompletionGate &) = delete;

    // What the waiter awaits.
    QFuture<bool> future() { return m_promise.future(); }
    // Hands `value` to the waiter; false, with no effect, when it was resumed before.
    bool resume(bool value);

private:
    QPromise<bool> m_promise;
    bool m_resumed = false;
};
