#include "foundation/FileLogger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <future>
#include <cstdio>

namespace {
thread_local bool t_onLoggerQueue = false;

QString levelText(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return QStringLiteral("DEBUG");
    case LogLevel::Info:
        return QStringLiteral("INFO");
    case LogLevel::Warning:
        return QStringLiteral("WARNING");
    case LogLevel::Error:
        return QStringLiteral("ERROR");
    }
    return QStringLiteral("INFO");
}
} // namespace

void writeLoggerFailureToStderr(const QString &text)
{
    const QByteArray line = QByteArray("VelloxDevoz Logger: ") + text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

FileLogger::FileLogger(const QString &directory, qint64 maxLogSize, qint64 maxArchiveCount)
    : m_directory(directory), m_maxLogSize(maxLogSize), m_maxArchiveCount(maxArchiveCount)
{
    if (!QDir().mkpath(directory))
        writeLoggerFailureToStderr(QStringLiteral("Unable to create log directory: ") + directory);
    m_logFilePath = QDir(directory).filePath(QStringLiteral("app.log"));
    if (!QFile::exists(m_logFilePath)) {
        QFile file(m_logFilePath);
        if (!file.open(QIODevice::WriteOnly))
            writeLoggerFailureToStderr(QStringLiteral("Unable to create log file at ") + m_logFilePath);
    }
    m_thread = std::thread([this] { run(); });
}

FileLogger::~FileLogger()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void FileLogger::write(LogLevel level, const QString &entry)
{
    enqueue([this, text = levelText(level), entry] { appendLine(text, entry); });
}

void FileLogger::flush()
{
    if (isOnQueue())
        return;
    std::promise<void> done;
    auto future = done.get_future();
    enqueue([&done] { done.set_value(); });
    future.wait();
}

bool FileLogger::isOnQueue() const
{
    return t_onLoggerQueue;
}

void FileLogger::enqueue(std::function<void()> block)
{
    {
        std::lock_guard lock(m_mutex);
        m_blocks.push_back(std::move(block));
    }
    m_wake.notify_one();
}

void FileLogger::run()
{
    t_onLoggerQueue = true;
    for (;;) {
        std::function<void()> block;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_blocks.empty(); });
            if (m_blocks.empty())
                return;
            block = std::move(m_blocks.front());
            m_blocks.pop_front();
        }
        block();
    }
}

void FileLogger::appendLine(const QString &levelText, const QString &entry)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const QByteArray line = (QStringLiteral("[") + stamp + QStringLiteral("] [") + levelText + QStringLiteral("] ")
                             + entry + QLatin1Char('\n')).toUtf8();
    QFile file(m_logFilePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line) != line.size())
        writeLoggerFailureToStderr(QStringLiteral("Unable to write app.log: ") + file.errorString());
}
