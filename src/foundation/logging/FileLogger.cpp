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
#include <system_error>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

QString FileLogger::levelText(LogLevel level)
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

namespace {

// Internet date-time in UTC with whole seconds: 2025-03-04T05:06:07Z. (No static here: lines are
// still written while the process's statics are destroyed.)
QString timestamp(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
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

FileLogger::FileLogger(const QString &directory, qint64 maxLogSize, qint64 maxArchiveCount, Clock &clock)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(directory).toStdString()), error);
    if (error)
        writeLoggerFailureToStderr(QStringLiteral("Unable to create log directory: ")
                                   + QString::fromStdString(error.message()));
    const QString logFilePath = QDir(directory).filePath(QStringLiteral("app.log"));
    if (!QFileInfo::exists(logFilePath)) {
        QFile file(logFilePath);
        if (!file.open(QIODevice::WriteOnly))
            writeLoggerFailureToStderr(QStringLiteral("Unable to create log file at ") + logFilePath);
    }
    auto files = std::make_shared<Files>();
    files->directory = directory;
    files->logFilePath = logFilePath;
    files->maxLogSize = maxLogSize;
    files->maxArchiveCount = maxArchiveCount;
    files->clock = &clock;
    m_files = std::move(files);
}

FileLogger::~FileLogger() = default;

void FileLogger::write(LogLevel level, const QString &entry)
{
    if (m_writesDirectly) {
        appendLine(*m_files, levelText(level), entry);
        return;
    }
    enqueue([files = m_files, text = levelText(level), entry] { appendLine(*files, text, entry); });
}

void FileLogger::finishQueue()
{
    // Lines written from now on go straight to the file, after those still queued.
    m_writesDirectly = true;
    if (!isOnQueue())
        m_queue.waitForDone();
}

void FileLogger::flush()
{
    if (isOnQueue())
        return;
    m_queue.run([] {}).waitForFinished();
}

bool FileLogger::isOnQueue() const
{
    return m_queue.isCurrent();
}

void FileLogger::enqueue(std::function<void()> block)
{
    m_queue.post(std::move(block));
}

void FileLogger::appendLine(const Files &files, const QString &levelText, const QString &entry)
{
    const std::lock_guard lock(files.appending);
    rotateIfNeeded(files);
    const QByteArray line = (QLatin1Char('[') + timestamp(files.clock->now()) + QStringLiteral("] [") + levelText
                             + QStringLiteral("] ") + entry + QLatin1Char('\n'))
                                .toUtf8();
    QFile file(files.logFilePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line) != line.size())
        writeLoggerFailureToStderr(QStringLiteral("Unable to write app.log: ") + file.errorString());
}

void FileLogger::rotateIfNeeded(const Files &files)
{
    const QFileInfo current(files.logFilePath);
    if (!current.exists() || current.size() <= files.maxLogSize)
        return;

    const QString archive = QDir(files.directory).filePath(archiveFileName(files.clock->now()));
    if (const QString failure = moveWithoutReplacing(files.logFilePath, archive); !failure.isEmpty()) {
        writeLoggerFailureToStderr(QStringLiteral("Unable to rotate app.log: ") + failure);
        return;
    }
    QFile fresh(files.logFilePath);
    if (!fresh.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        writeLoggerFailureToStderr(QStringLiteral("Unable to rotate app.log: ") + fresh.errorString());
        return;
    }
    fresh.close();
    pruneArchives(files);
}

void FileLogger::pruneArchives(const Files &files)
{
    const QDir folder(files.directory);
    if (!folder.isReadable())
        return;
    QList<Archive> archives;
    const QStringList names =
        folder.entryList({QStringLiteral("app_*.log")}, QDir::Files | QDir::System | QDir::CaseSensitive);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        archives.append({path, birthTime(path)});
    }
    for (const QString &path : archivesToRemove(archives, files.maxArchiveCount)) {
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
