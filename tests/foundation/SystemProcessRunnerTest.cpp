#include "FakeClock.h"
#include "TestEnvironment.h"

#include "foundation/process/SystemProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <cerrno>
#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

class SystemProcessRunnerTest : public TempFolderTest
{
protected:
    // Writes an executable /bin/sh script and returns its path.
    QString script(const QString &name, const QByteArray &body) const
    {
        const QString file = writeFile(QStringLiteral("scripts/") + name, "#!/bin/sh\n" + body);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return file;
    }

    static ProcessSpec request(const QString &executable, const QStringList &arguments = {})
    {
        return ProcessSpec{.executable = executable, .arguments = arguments};
    }

    static ProcessRunResult finish(QFuture<ProcessRunResult> future)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 60000));
        return future.isFinished() ? future.result()
                                   : ProcessRunResult(tl::make_unexpected(ProcessRunnerError::cancelled()));
    }

    // The pid a script wrote to `file`, once it is there.
    pid_t waitForPid(const QString &file) const
    {
        pid_t pid = 0;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            pid = pid_t(QFile::exists(file) ? readFileAt(file).trimmed().toInt() : 0);
            return pid > 0;
        }));
        return pid;
    }

    static QByteArray readFileAt(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static bool processIsGone(pid_t pid) { return ::kill(pid, 0) == -1 && errno == ESRCH; }

    // Traps SIGTERM (noting it in $1) and keeps running; writes its pid to $2.
    QString stubbornScript() const
    {
        return script(QStringLiteral("stubborn"),
                      "trap 'echo term > \"$1\"' TERM\n"
                      "echo $$ > \"$2\"\n"
                      "while :; do sleep 0.05; done\n");
    }

    SystemProcessRunner m_runner{Clock::shared()};
};

TEST_F(SystemProcessRunnerTest, PassesArgumentsVerbatimAndReturnsOutputAndExitStatus)
{
    const QString exe = script(QStringLiteral("echo-args"), "printf '%s\\n' \"$@\"\necho problem >&2\nexit 3\n");
    const QStringList arguments{QStringLiteral("two words"),
                                QStringLiteral("$HOME"),
                                QStringLiteral("; rm -rf /"),
                                QStringLiteral("'quoted'"),
                                QString(),
                                QStringLiteral("ünïcode")};

    const ProcessRunResult result = finish(m_runner.run(request(exe, arguments)));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->stdoutData, (arguments.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    EXPECT_EQ(result->stderrData, QByteArray("problem\n"));
    EXPECT_EQ(result->exitStatus, 3);

    // The blocking form runs the same way on the calling thread.
    const ProcessRunResult blocking = m_runner.runBlocking(request(exe, arguments));
    ASSERT_TRUE(blocking.has_value());
    EXPECT_EQ(*blocking, *result);
}

TEST_F(SystemProcessRunnerTest, LowestPriorityChildrenStartThereAndLeaveEveryThreadAsItWas)
{
    // Prints its nice value, then that of a copy of itself it starts.
    const QString exe = script(QStringLiteral("niceness"),
                               QByteArray(kShellPrintsItsNiceness) + "\n[ \"$1\" = again ] || \"$0\" again\n");
    const int own = getpriority(PRIO_PROCESS, id_t(gettid()));
    const QByteArray normal = QByteArray::number(own) + '\n' + QByteArray::number(own) + '\n';
    const QByteArray lowest = "19\n19\n";
    struct Case
    {
        ProcessSpec::Priority priority;
        bool blocking; // on this thread, else on the runner's
        QByteArray printed;
    };
    // Alternated, so that a normal run comes after a lowest one on the same thread.
    const Case cases[] = {
        {ProcessSpec::Priority::Lowest, false, lowest}, {ProcessSpec::Priority::Normal, false, normal},
        {ProcessSpec::Priority::Lowest, true, lowest},  {ProcessSpec::Priority::Normal, true, normal},
        {ProcessSpec::Priority::Lowest, false, lowest}, {ProcessSpec::Priority::Normal, false, normal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.priority) << (c.blocking ? " blocking" : ""));
        ProcessSpec child = request(exe);
        child.priority = c.priority;
        const ProcessRunResult result = c.blocking ? m_runner.runBlocking(child) : finish(m_runner.run(child));
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->exitStatus, 0);
        EXPECT_EQ(result->stdoutData, c.printed);
        EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(gettid())), own);
    }
}

TEST_F(SystemProcessRunnerTest, ChildKilledBySignalReportsTheSignal)
{
    const ProcessRunResult result = finish(m_runner.run(request(script(QStringLiteral("suicide"), "kill -9 $$\n"))));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->exitStatus, SIGKILL);
}

// The locale children are given: en_US.UTF-8 when `locale -a` lists it, else C.UTF-8.
static QByteArray expectedChildLocale()
{
    QProcess list;
    list.start(QStringLiteral("/usr/bin/locale"), {QStringLiteral("-a")});
    EXPECT_TRUE(list.waitForFinished(10000));
    for (const QByteArray &name : list.readAllStandardOutput().split('\n')) {
        const QByteArray lowered = name.trimmed().toLower();
        if (lowered == "en_us.utf8" || lowered == "en_us.utf-8")
            return "en_US.UTF-8";
    }
    return "C.UTF-8";
}

TEST_F(SystemProcessRunnerTest, EnvironmentIsLaidOverTheInheritedOne)
{
    qputenv("VELLOX_INHERITED", "inherited");
    const QString exe =
        script(QStringLiteral("env"), "printf '%s|%s|%s|%s' \"$LANG\" \"$LC_ALL\" \"$EXTRA\" \"$VELLOX_INHERITED\"\n");
    const QByteArray locale = expectedChildLocale();
    struct Case
    {
        std::optional<QMap<QString, QString>> environment;
        QByteArray expected;
    };
    const Case cases[] = {
        {std::nullopt, locale + "|" + locale + "||inherited"},
        {QMap<QString, QString>{{QStringLiteral("LANG"), QStringLiteral("POSIX")},
                                {QStringLiteral("EXTRA"), QStringLiteral("x y")}},
         "POSIX|" + locale + "|x y|inherited"},
        {QMap<QString, QString>{{QStringLiteral("VELLOX_INHERITED"), QStringLiteral("replaced")}},
         locale + "|" + locale + "||replaced"},
    };
    for (const Case &c : cases) {
        ProcessSpec s = request(exe);
        s.environment = c.environment;
        const ProcessRunResult result = finish(m_runner.run(s));
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->stdoutData, c.expected);
    }
    qunsetenv("VELLOX_INHERITED");
}

TEST_F(SystemProcessRunnerTest, ChildrenGetALocaleTheMachineHas)
{
    // bash complains on standard error when LC_ALL names a locale the machine lacks.
    const QString exe = script(QStringLiteral("bash-locale"), "exec /bin/bash -c 'printf %s \"$LC_ALL\"'\n");
    const ProcessRunResult result = finish(m_runner.run(request(exe)));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->stdoutData, expectedChildLocale());
    EXPECT_EQ(result->stderrData, QByteArray());
}

TEST_F(SystemProcessRunnerTest, WorkingFolderFallsBackToThePrivateTemporaryFolder)
{
    const QString exe = script(QStringLiteral("pwd"), "pwd -P\n");
    QDir().mkpath(path(QStringLiteral("work")));
    struct Case
    {
        std::optional<QString> workingDirectory;
        QString expected;
    };
    const Case cases[] = {
        {std::nullopt, QDir::currentPath()},
        {path(QStringLiteral("work")), path(QStringLiteral("work"))},
        {path(QStringLiteral("missing")), path(QStringLiteral("tmp"))},
    };
    for (const Case &c : cases) {
        ProcessSpec s = request(exe);
        s.workingDirectory = c.workingDirectory;
        const ProcessRunResult result = finish(m_runner.run(s));
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(QString::fromUtf8(result->stdoutData.trimmed()), QFileInfo(c.expected).canonicalFilePath());
    }
}

TEST_F(SystemProcessRunnerTest, UncapturedRunReturnsEmptyOutputAndTheStatus)
{
    ProcessSpec s = request(script(QStringLiteral("quiet"), "exit 4\n"));
    s.captureOutput = false;
    const ProcessRunResult result = finish(m_runner.run(s));
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->stdoutData.isEmpty());
    EXPECT_TRUE(result->stderrData.isEmpty());
    EXPECT_EQ(result->exitStatus, 4);
}

TEST_F(SystemProcessRunnerTest, DrainsLargeOutputOnBothStreamsWithoutStalling)
{
    // Standard error is filled first: a runner that read standard output to its end before
    // touching standard error would wait for ever.
    constexpr int kSize = 24 * 1024 * 1024;
    const QString exe = script(QStringLiteral("flood"),
                               "head -c " + QByteArray::number(kSize)
                                   + " /dev/zero | tr '\\0' E >&2\n"
                                     "head -c "
                                   + QByteArray::number(kSize) + " /dev/zero | tr '\\0' O\n");
    const ProcessRunResult result = finish(m_runner.run(request(exe)));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->exitStatus, 0);
    EXPECT_EQ(result->stdoutData, QByteArray(kSize, 'O'));
    EXPECT_EQ(result->stderrData, QByteArray(kSize, 'E'));
}

TEST_F(SystemProcessRunnerTest, WaitsForPipesHeldOpenByAGrandchild)
{
    const QString exe = script(QStringLiteral("parent"), "(sleep 0.2; echo late) &\necho early\n");
    const ProcessRunResult result = finish(m_runner.run(request(exe)));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->stdoutData, QByteArray("early\nlate\n"));
}

TEST_F(SystemProcessRunnerTest, LaunchFailureCarriesTheSystemReason)
{
    const QString notExecutable = writeFile(QStringLiteral("plain.sh"), "#!/bin/sh\necho hi\n");
    const QString missing = path(QStringLiteral("does-not-exist"));
    const QString folder = path(QStringLiteral("tmp"));
    const std::pair<QString, QString> cases[] = {
        {missing, QStringLiteral("No such file or directory")},
        {notExecutable, QStringLiteral("Permission denied")},
        {folder, QStringLiteral("Permission denied")},
    };
    for (const auto &[program, reason] : cases) {
        const ProcessRunResult result = finish(m_runner.run(request(program)));
        ASSERT_FALSE(result.has_value()) << qPrintable(program);
        EXPECT_EQ(result.error(), ProcessRunnerError::launchFailed(reason)) << qPrintable(result.error().description());
    }
}

TEST_F(SystemProcessRunnerTest, TimeOutTerminatesThenKillsAChildThatIgnoresTerm)
{
    FakeClock clock;
    SystemProcessRunner runner(clock);
    const QString marker = path(QStringLiteral("term"));
    const QString pidFile = path(QStringLiteral("pid"));
    ProcessSpec s = request(stubbornScript(), {marker, pidFile});
    s.timeout = 5s;

    QFuture<ProcessRunResult> future = runner.run(s);
    const pid_t pid = waitForPid(pidFile);
    clock.advance(5s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }));
    // SIGTERM arrived and was ignored; the grace period has not passed on the clock.
    EXPECT_FALSE(future.isFinished());
    EXPECT_FALSE(processIsGone(pid));

    clock.advance(SystemProcessRunner::kTerminationGrace);
    const ProcessRunResult result = finish(future);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), ProcessRunnerError::timedOut(5s));
    EXPECT_TRUE(processIsGone(pid));
}

TEST_F(SystemProcessRunnerTest, TimeOutOfAChildThatHonoursTermNeedsNoKill)
{
    FakeClock clock;
    SystemProcessRunner runner(clock);
    const QString pidFile = path(QStringLiteral("pid"));
    ProcessSpec s = request(script(QStringLiteral("sleeper"), "echo $$ > \"$1\"\nexec sleep 60\n"), {pidFile});
    s.timeout = 1500ms;

    QFuture<ProcessRunResult> future = runner.run(s);
    const pid_t pid = waitForPid(pidFile);
    clock.advance(1500ms);
    const ProcessRunResult result = finish(future);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), ProcessRunnerError::timedOut(1500ms));
    EXPECT_TRUE(processIsGone(pid));
}

TEST_F(SystemProcessRunnerTest, CancellationFinishesAtOnceThenTerminatesAndKills)
{
    FakeClock clock;
    SystemProcessRunner runner(clock);
    const QString marker = path(QStringLiteral("term"));
    const QString pidFile = path(QStringLiteral("pid"));
    CancellationToken token;

    QFuture<ProcessRunResult> future = runner.run(request(stubbornScript(), {marker, pidFile}), token);
    const pid_t pid = waitForPid(pidFile);
    token.cancel();
    const ProcessRunResult result = finish(future);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), ProcessRunnerError::cancelled());

    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }));
    EXPECT_FALSE(processIsGone(pid));
    clock.advance(SystemProcessRunner::kTerminationGrace);
    EXPECT_TRUE(QTest::qWaitFor([&] { return processIsGone(pid); }));
}

TEST_F(SystemProcessRunnerTest, DestroyingTheRunnerStopsItsChildrenAndFinishesTheirRunsCancelled)
{
    // One child that ends on SIGTERM and one that has to be killed: both are gone once the
    // destructor has returned, and neither run reports anything but its cancellation.
    auto runner = std::make_unique<SystemProcessRunner>(Clock::shared());
    const QString sleeperPid = path(QStringLiteral("sleeper.pid"));
    const QString stubbornPid = path(QStringLiteral("stubborn.pid"));
    QFuture<ProcessRunResult> sleeper =
        runner->run(request(script(QStringLiteral("sleeper"), "echo $$ > \"$1\"\nexec sleep 60\n"), {sleeperPid}));
    QFuture<ProcessRunResult> stubborn =
        runner->run(request(stubbornScript(), {path(QStringLiteral("term")), stubbornPid}));
    const pid_t sleeperProcess = waitForPid(sleeperPid);
    const pid_t stubbornProcess = waitForPid(stubbornPid);

    runner.reset();

    EXPECT_TRUE(processIsGone(sleeperProcess));
    EXPECT_TRUE(processIsGone(stubbornProcess));
    for (QFuture<ProcessRunResult> *future : {&sleeper, &stubborn}) {
        ASSERT_TRUE(future->isFinished());
        ASSERT_FALSE(future->result().has_value());
        EXPECT_EQ(future->result().error(), ProcessRunnerError::cancelled());
    }
}

TEST_F(SystemProcessRunnerTest, AlreadyCancelledTokenStartsNothing)
{
    const QString ran = path(QStringLiteral("ran"));
    CancellationToken token;
    token.cancel();
    const ProcessRunResult result =
        finish(m_runner.run(request(script(QStringLiteral("touch"), "touch \"$1\"\n"), {ran}), token));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), ProcessRunnerError::cancelled());
    EXPECT_FALSE(QFileInfo::exists(ran));
}

} // namespace
