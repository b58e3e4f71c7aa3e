#pragma once

class QThreadPool;

// The thread pool all of the application's own background work runs on (reads, index builds, sweeps,
// values freed on workers). Qt's raster engine splits a large fill, an image conversion or a smooth
// scale painted on the main thread into segments that it runs on the global pool and waits for: our
// long work there would hold a paint until it drained, so the global pool is left to Qt alone.
// Created on first use; the application waits for the work still on it as it ends, as it does for
// the global pool's.
QThreadPool &workerPool();

// The pool for the libraries' set-up at start (image formats, fonts, TLS): work the main thread soon
// waits for, even unknowingly, on a lock a library holds while it sets itself up. Nothing run on it
// lowers its threads' priority: lowered, on a busy machine such a worker was put off the processor
// while it held that lock and the main thread waited. It leaves one processor to the main thread
// (leaveProcessorToMainThread()) but runs two loads side by side whatever the processors: the main
// window's first build waits for the image formats and the fonts within milliseconds of each other,
// and behind the image formats the fonts were not ready in time, so the main thread loaded them
// itself. As workerPool(), it is waited for as the application ends.
QThreadPool &libraryLoadingPool();
