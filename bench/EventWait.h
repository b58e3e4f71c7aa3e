#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace ApplicationBench {

// Sleeps between looks: processEvents() given a time limit drops WaitForMoreEvents and would spin,
// and a spinning main thread both counts in the process's processor time and takes a processor from
// the workers it waits for. A 5 ms timer wakes the loop to look again.
inline void waitUntil(const std::function<bool()> &condition)
{
    QTimer tick;
    tick.start(5);
    while (!condition())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace ApplicationBench
