#pragma once

class QThreadPool;

// The thread pool all of the application's own background work runs on (reads, index builds, sweeps,
// values freed on workers). Qt's raster engine splits a large fill, an image conversion or a smooth
// scale painted on the main thread into segments that it runs on the global pool and waits for: our
// long work there would hold a paint until it drained, so the global pool is left to Qt alone.
// Created on first use; the application waits for the work still on it as it ends, as it does for
// the global pool's.
QThreadPool &workerPool();
