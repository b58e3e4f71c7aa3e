#pragma once

#include <QCoreApplication>

// Lets the continuations queued on the event loop run.
inline void settle()
{
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
}
