#pragma once

#include "foundation/Logger.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The writer of app.log: one background thread runs every file operation in order.
class FileLogger final
{
public:
    FileLogger(const QString &directory, qint64 maxLogSize, qint64 maxArchiveCount);
    ~FileLogger();

    QString logFileURL() const { return m_logFilePath; }
    QString directory() const { return m_directory; }

    // Queues one entry; returns at once.
    void write(LogLevel level, const QString &entry);
    // Returns once everything queued before it has run; at once when called on the queue.
    void flush();
    bool isOnQueue() const;

private:
    void enqueue(std::function<void()> block);
    void run();
    void appendLine(const QString &levelText, const QString &entry);

    QString m_directory;
    QString m_logFilePath;
    qint64 m_maxLogSize;
    qint64 m_maxArchiveCount;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_blocks;
    bool m_stopping = false;
    std::thread m_thread;
};

// Reports the file logger's own failures on standard error; never goes through the logger.
void writeLoggerFailureToStderr(const QString &text);
