#include "foundation/logging/FileLogger.h"

#include "foundation/time/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <future>
#include <system_error>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#include <sys/stat.h>

namespace {

// The queue whose block is running on this thread, if any (the queue-specific key).
thread_local const FileLogger *t_currentQueue = nullptr;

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

// Internet date-time in UTC with whole seconds: 2025-03-04T05:06:07Z.
QString timestamp(const QDateTime &time)
{
    static const QString format = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'");
    return time.toUTC().toString(format);
}

std::optional<std::chrono::nanoseconds> birthTime(const QString &path)
{
    struct statx info;
    const QByteArray native = QFile::encodeName(path);
    if (::statx(AT_FDCWD, native.constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &info) != 0
        || !(info.stx_mask & STATX_BTIME))
        return std::nullopt;
    return std::chrono::seconds(info.stx_btime.tv_sec) + std::chrono::nanoseconds(info.stx_btime.tv_nsec);
}

// Moves `from` to `to`, failing (never replacing) when `to` exists. Returns the failure's
// description, or nothing on success.
QString moveWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return qt_error_string(errno);
    // A file system without the no-replace rename: a hard link refuses an existing name too.
    if (::link(source.constData(), target.constData()) != 0)
        return qt_error_string(errno);
    ::unlink(source.constData());
    return {};
}

} // namespace

void writeLoggerFailureToStderr(const QString &text)
{
    const QByteArray line = QByteArray("VelloxDevoz Logger: ") + text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

FileLogger::FileLogger(const QString &directory, qint64 maxLogSize, qint64 maxArchiveCount, Clock *clock)
    : m_directory(directory)
    , m_maxLogSize(maxLogSize)
    , m_maxArchiveCount(maxArchiveCount)
    , m_clock(clock)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(directory).toStdString()), error);
    if (error)
        writeLoggerFailureToStderr(
            QStringLiteral("Unable to create log directory: ") + QString::fromStdString(error.message()));
    m_logFilePath = QDir(directory).filePath(QStringLiteral("app.log"));
    if (!QFileInfo::exists(m_logFilePath)) {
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
    std::future<void> finished = done.get_future();
    enqueue([&done] { done.set_value(); });
    finished.wait();
}

bool FileLogger::isOnQueue() const
{
    return t_currentQueue == this;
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
    t_currentQueue = this;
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

QDateTime FileLogger::now() const
{
    return (m_clock ? *m_clock : Clock::shared()).now();
}

void FileLogger::appendLine(const QString &levelText, const QString &entry)
{
    rotateIfNeeded();
    const QByteArray line = (QLatin1Char('[') + timestamp(now()) + QStringLiteral("] [") + levelText
        + QStringLiteral("] ") + entry + QLatin1Char('\n'))
                                .toUtf8();
    QFile file(m_logFilePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line) != line.size())
        writeLoggerFailureToStderr(QStringLiteral("Unable to write app.log: ") + file.errorString());
}

void FileLogger::rotateIfNeeded()
{
    const QFileInfo current(m_logFilePath);
    if (!current.exists() || current.size() <= m_maxLogSize)
        return;

    const QString archive = QDir(m_directory).filePath(archiveFileName(now()));
    if (const QString failure = moveWithoutReplacing(m_logFilePath, archive); !failure.isEmpty()) {
        writeLoggerFailureToStderr(QStringLiteral("Unable to rotate app.log: ") + failure);
        return;
    }
    QFile fresh(m_logFilePath);
    if (!fresh.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        writeLoggerFailureToStderr(QStringLiteral("Unable to rotate app.log: ") + fresh.errorString());
        return;
    }
    fresh.close();
    pruneArchives();
}

void FileLogger::pruneArchives()
{
    const QDir folder(m_directory);
    if (!folder.isReadable())
        return;
    QList<Archive> archives;
    const QStringList names
        = folder.entryList({ QStringLiteral("app_*.log") }, QDir::Files | QDir::System | QDir::CaseSensitive);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        archives.append({ path, birthTime(path) });
    }
    for (const QString &path : archivesToRemove(archives, m_maxArchiveCount)) {
        QFile archive(path);
        if (!archive.remove())
            writeLoggerFailureToStderr(QStringLiteral("Unable to remove old log archive: ") + archive.errorString());
    }
}

QStringList FileLogger::archivesToRemove(QList<Archive> archives, qint64 maxArchiveCount)
{
    const auto newerFirst = [](const Archive &a, const Archive &b) {
        if (a.created.has_value() != b.created.has_value())
            return a.created.has_value();
        if (a.created && *a.created != *b.created)
            return *a.created > *b.created;
        return QFileInfo(a.path).fileName() > QFileInfo(b.path).fileName();
    };
    std::sort(archives.begin(), archives.end(), newerFirst);
    QStringList doomed;
    for (qsizetype i = std::max<qint64>(maxArchiveCount, 0); i < archives.size(); ++i)
        doomed.append(archives.at(i).path);
    return doomed;
}

QString FileLogger::archiveFileName(const QDateTime &time)
{
    const double seconds = double(time.toMSecsSinceEpoch()) / 1000.0;
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    QString text = error == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QString::number(seconds, 'f', 3);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return QStringLiteral("app_") + text + QStringLiteral(".log");
}
