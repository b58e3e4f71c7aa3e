#pragma once

#include "foundation/concurrency/SerialExecutor.h"
#include "foundation/logging/Logger.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class Clock;

// The writer of app.log. One serial executor (the logger's queue) runs every file
// operation in the order the entries were queued: rotation above maxLogSize to
// app_<seconds since 1970>.log, pruning to the newest maxArchiveCount archives, and appending.
// The file is opened and closed for every line, so a deleted app.log is simply made again.
// Once the process starts to go away (finishQueue), lines are written on the caller's thread.
class FileLogger final
{
public:
    // The level as the log's lines name it: "DEBUG", "INFO", "WARNING", "ERROR".
    static QString levelText(LogLevel level);

    // Creates the folder and an empty app.log when missing (failures go to standard error).
    // Timestamps and archive names come from `clock`, which outlives the logger.
    FileLogger(const QString &directory, qint64 maxLogSize, qint64 maxArchiveCount, Clock &clock);
    // Writes what is still queued, then stops the queue.
    ~FileLogger();
    FileLogger(const FileLogger &) = delete;
    FileLogger &operator=(const FileLogger &) = delete;

    QString logFileURL() const { return m_files->logFilePath; }
    QString directory() const { return m_files->directory; }

    // Queues one entry and returns at once; after finishQueue, writes it before returning.
    void write(LogLevel level, const QString &entry);
    // Writes what is still queued; every later entry is written on the calling thread. For the
    // end of the process: static destruction must not meet a line still being written on the
    // queue's thread, which uses the runtime's own statics.
    void finishQueue();
    // Returns once everything queued before it has run; at once when called on this logger's queue.
    void flush();
    // Runs `block` on the queue after everything queued before it; returns at once.
    void enqueue(std::function<void()> block);
    bool isOnQueue() const;

    // An archive found in the log folder, with its creation (birth) time when the system reports one.
    struct Archive
    {
        QString path;
        std::optional<std::chrono::nanoseconds> created; // since 1970
    };
    // The archives to delete so that only the newest `maxArchiveCount` remain: newest first by
    // creation time, an archive without one counting as the oldest (then by name, newest first).
    static QStringList archivesToRemove(QList<Archive> archives, qint64 maxArchiveCount);
    // The archive name for a rotation at `time`: "app_" + seconds since 1970 in the shortest form
    // that reads back to the same double (a whole number ends in ".0") + ".log".
    static QString archiveFileName(const QDateTime &time);

private:
    // What the queued blocks work on; fixed once the logger is made.
    struct Files
    {
        QString directory;
        QString logFilePath;
        qint64 maxLogSize = 0;
        qint64 maxArchiveCount = 0;
        Clock *clock = nullptr;
        // One line at a time, whether from the queue or, after finishQueue, from any thread.
        mutable std::mutex appending;
    };

    static void appendLine(const Files &files, const QString &levelText, const QString &entry);
    static void rotateIfNeeded(const Files &files);
    static void pruneArchives(const Files &files);

    std::shared_ptr<const Files> m_files;
    std::atomic<bool> m_writesDirectly{false};
    SerialExecutor m_queue; // last: stops (after the queued blocks) before the rest goes
};

// Reports the file logger's own failures on standard error as "VelloxDevoz Logger: <text>";
// never goes through the logger and ignores a failure to write.
void writeLoggerFailureToStderr(const QString &text);
