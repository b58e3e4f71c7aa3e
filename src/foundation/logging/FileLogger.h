#pragma once

#include "foundation/logging/Logger.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class Clock;

// The writer of app.log. One background thread (the logger's serial queue) runs every file
// operation in the order the entries were queued: rotation above maxLogSize to
// app_<seconds since 1970>.log, pruning to the newest maxArchiveCount archives, and appending.
// The file is opened and closed for every line, so a deleted app.log is simply made again.
class FileLogger final
{
public:
    // Creates the folder and an empty app.log when missing (failures go to standard error).
    // Timestamps and archive names come from `clock`, or from Clock::shared() when it is null.
    FileLogger(const QString &directory, qint64 maxLogSize, qint64 maxArchiveCount, Clock *clock = nullptr);
    // Writes what is still queued, then stops the queue.
    ~FileLogger();
    FileLogger(const FileLogger &) = delete;
    FileLogger &operator=(const FileLogger &) = delete;

    QString logFileURL() const { return m_logFilePath; }
    QString directory() const { return m_directory; }

    // Queues one entry; returns at once.
    void write(LogLevel level, const QString &entry);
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
    void run();
    QDateTime now() const;
    void appendLine(const QString &levelText, const QString &entry);
    void rotateIfNeeded();
    void pruneArchives();

    QString m_directory;
    QString m_logFilePath;
    qint64 m_maxLogSize;
    qint64 m_maxArchiveCount;
    Clock *m_clock;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_blocks;
    bool m_stopping = false;
    std::thread m_thread;
};

// Reports the file logger's own failures on standard error as "VelloxDevoz Logger: <text>";
// never goes through the logger and ignores a failure to write.
void writeLoggerFailureToStderr(const QString &text);
