#include "FakeClock.h"
#include "TestEnvironment.h"

#include "foundation/logging/FileLogger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <atomic>
#include <cstdio>
#include <future>

#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Collects what is written to standard error (file descriptor 2) while it lives.
class StderrCapture final
{
public:
    StderrCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(2);
        ::dup2(m_file.handle(), 2);
    }
    ~StderrCapture() { restore(); }

    std::string text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll().toStdString();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

class FileLoggerTest : public TempFolderTest
{
protected:
    std::unique_ptr<FileLogger> makeLogger(qint64 maxLogSize = 1000, qint64 maxArchiveCount = 5)
    {
        return std::make_unique<FileLogger>(path(QStringLiteral("Logs")), maxLogSize, maxArchiveCount, m_clock);
    }
    std::string log() const { return readFile(QStringLiteral("Logs/app.log")).toStdString(); }
    QStringList archives() const
    {
        return QDir(path(QStringLiteral("Logs"))).entryList({QStringLiteral("app_*.log")}, QDir::Files, QDir::Name);
    }

    FakeClock m_clock;
};

TEST_F(FileLoggerTest, CreatesTheFolderAndWritesOneStampedLinePerEntry)
{
    auto logger = makeLogger();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Logs/app.log"))));
    EXPECT_EQ(logger->logFileURL(), path(QStringLiteral("Logs/app.log")));

    logger->write(LogLevel::Debug, QStringLiteral("d"));
    logger->write(LogLevel::Info, QStringLiteral("first\nsecond ✓"));
    logger->flush();
    m_clock.advance(1500ms);
    logger->write(LogLevel::Warning, QStringLiteral("w"));
    logger->write(LogLevel::Error, QStringLiteral("e"));
    logger->flush();

    EXPECT_EQ(log(),
              "[2025-03-04T05:06:07Z] [DEBUG] d\n"
              "[2025-03-04T05:06:07Z] [INFO] first\nsecond ✓\n"
              "[2025-03-04T05:06:08Z] [WARNING] w\n"
              "[2025-03-04T05:06:08Z] [ERROR] e\n");
}

TEST_F(FileLoggerTest, ReportsAFolderItCannotCreate)
{
    writeFile(QStringLiteral("blocker"), "not a folder");
    StderrCapture err;
    FileLogger logger(path(QStringLiteral("blocker/Logs")), 1000, 5, m_clock);
    EXPECT_EQ(err.text(),
              "VelloxDevoz Logger: Unable to create log directory: Not a directory\n"
              "VelloxDevoz Logger: Unable to create log file at "
                  + path(QStringLiteral("blocker/Logs/app.log")).toStdString() + "\n");
}

TEST_F(FileLoggerTest, RotatesOnlyAboveTheLimitAndBeforeTheNextLine)
{
    auto logger = makeLogger(100);
    writeFile(QStringLiteral("Logs/app.log"), QByteArray(100, 'x'));

    logger->write(LogLevel::Info, QStringLiteral("kept"));
    logger->flush();
    EXPECT_TRUE(archives().isEmpty());
    const std::string full = log();
    EXPECT_EQ(full, QByteArray(QByteArray(100, 'x') + "[2025-03-04T05:06:07Z] [INFO] kept\n").toStdString());

    m_clock.advance(523ms);
    logger->write(LogLevel::Info, QStringLiteral("fresh"));
    logger->flush();
    EXPECT_EQ(archives(), QStringList{QStringLiteral("app_1741064767.523.log")});
    EXPECT_EQ(readFile(QStringLiteral("Logs/app_1741064767.523.log")).toStdString(), full);
    EXPECT_EQ(log(), "[2025-03-04T05:06:07Z] [INFO] fresh\n");
}

TEST_F(FileLoggerTest, ArchiveNamesUseTheShortestSecondsText)
{
    const struct
    {
        qint64 msecs;
        const char *name;
    } cases[] = {
        {1741064767000, "app_1741064767.0.log"},
        {1741064767500, "app_1741064767.5.log"},
        {1741064767523, "app_1741064767.523.log"},
        {1741064767001, "app_1741064767.001.log"},
        {0, "app_0.0.log"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileLogger::archiveFileName(QDateTime::fromMSecsSinceEpoch(c.msecs, Qt::UTC)), QLatin1String(c.name));
}

TEST_F(FileLoggerTest, SecondRotationAtTheSameMomentFailsAndKeepsLogging)
{
    auto logger = makeLogger(10);
    logger->write(LogLevel::Info, QStringLiteral("one"));
    logger->write(LogLevel::Info, QStringLiteral("two"));
    StderrCapture err;
    logger->write(LogLevel::Info, QStringLiteral("three"));
    logger->flush();

    EXPECT_EQ(err.text(), "VelloxDevoz Logger: Unable to rotate app.log: File exists\n");
    EXPECT_EQ(archives(), QStringList{QStringLiteral("app_1741064767.0.log")});
    EXPECT_EQ(readFile(QStringLiteral("Logs/app_1741064767.0.log")).toStdString(),
              "[2025-03-04T05:06:07Z] [INFO] one\n");
    EXPECT_EQ(log(), "[2025-03-04T05:06:07Z] [INFO] two\n[2025-03-04T05:06:07Z] [INFO] three\n");
}

TEST_F(FileLoggerTest, RotationKeepsTheNewestArchives)
{
    // Earlier archives, made oldest first, then the current log (a moved file keeps its creation time).
    for (const char *name : {"app_1741000001.0.log", "app_1741000002.0.log", "app_1741000003.0.log"})
        writeFile(QStringLiteral("Logs/") + QLatin1String(name), "old\n");
    writeFile(QStringLiteral("Logs/notes.txt"), "not an archive");
    auto logger = makeLogger(10, 3);
    writeFile(QStringLiteral("Logs/app.log"), "more than ten bytes\n");

    logger->write(LogLevel::Info, QStringLiteral("next"));
    logger->flush();

    EXPECT_EQ(archives(),
              (QStringList{QStringLiteral("app_1741000002.0.log"), QStringLiteral("app_1741000003.0.log"),
                           QStringLiteral("app_1741064767.0.log")}));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Logs/notes.txt"))));
}

TEST_F(FileLoggerTest, PruningOrdersByCreationWithUndatedArchivesFirstToGo)
{
    using std::chrono::nanoseconds;
    const auto archive = [](const char *name, std::optional<nanoseconds> created) {
        return FileLogger::Archive{QLatin1String(name), created};
    };
    const QList<FileLogger::Archive> found = {
        archive("app_9.0.log", nanoseconds(100)), // named late, made early
        archive("app_1.0.log", nanoseconds(300)),
        archive("app_undated.log", std::nullopt),
        archive("app_2.0.log", nanoseconds(200)),
    };
    EXPECT_EQ(FileLogger::archivesToRemove(found, 2),
              (QStringList{QStringLiteral("app_9.0.log"), QStringLiteral("app_undated.log")}));
    EXPECT_EQ(FileLogger::archivesToRemove(found, 3), QStringList{QStringLiteral("app_undated.log")});
    EXPECT_TRUE(FileLogger::archivesToRemove(found, 4).isEmpty());
    // Without dates, the names (the rotation times) decide.
    EXPECT_EQ(FileLogger::archivesToRemove({archive("app_1741000002.0.log", std::nullopt),
                                            archive("app_1741000001.0.log", std::nullopt),
                                            archive("app_1741000003.0.log", std::nullopt)},
                                           2),
              QStringList{QStringLiteral("app_1741000001.0.log")});
}

TEST_F(FileLoggerTest, RecreatesADeletedLogAndReportsAnUnwritableOne)
{
    auto logger = makeLogger(1 << 20);
    logger->write(LogLevel::Info, QStringLiteral("before"));
    logger->flush();
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Logs/app.log"))));
    logger->write(LogLevel::Info, QStringLiteral("after"));
    logger->flush();
    EXPECT_EQ(log(), "[2025-03-04T05:06:07Z] [INFO] after\n");

    // A folder in the file's place cannot be written.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Logs/app.log"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Logs/app.log"))));
    StderrCapture err;
    logger->write(LogLevel::Info, QStringLiteral("lost"));
    logger->flush();
    EXPECT_EQ(err.text(), "VelloxDevoz Logger: Unable to write app.log: Is a directory\n");
}

TEST_F(FileLoggerTest, FinishingTheQueueWritesWhatIsQueuedAndEveryLaterLineAtOnce)
{
    auto logger = makeLogger();
    logger->write(LogLevel::Info, QStringLiteral("queued"));
    logger->finishQueue();
    EXPECT_EQ(log(), "[2025-03-04T05:06:07Z] [INFO] queued\n");

    // A line written now is on disk when write returns, even while the queue is held up.
    std::promise<void> release;
    logger->enqueue([held = release.get_future().share()] { held.wait(); });
    logger->write(LogLevel::Warning, QStringLiteral("direct"));
    EXPECT_EQ(log(), "[2025-03-04T05:06:07Z] [INFO] queued\n[2025-03-04T05:06:07Z] [WARNING] direct\n");
    release.set_value();
    logger->flush();
}

TEST_F(FileLoggerTest, FlushOnTheQueueReturnsAtOnce)
{
    auto logger = makeLogger();
    std::atomic<bool> onQueue = false;
    std::atomic<bool> returned = false;
    logger->enqueue([&] {
        onQueue = logger->isOnQueue();
        logger->flush();
        returned = true;
    });
    logger->flush();
    EXPECT_TRUE(onQueue);
    EXPECT_TRUE(returned);
    EXPECT_FALSE(logger->isOnQueue());

    // Another logger's queue is not this one's.
    auto other = std::make_unique<FileLogger>(path(QStringLiteral("Other")), 1000, 5, m_clock);
    std::atomic<bool> otherOnQueue = true;
    other->enqueue([&] { otherOnQueue = logger->isOnQueue(); });
    other->flush();
    EXPECT_FALSE(otherOnQueue);
}
