#include "FakeProcessRunner.h"
#include "TestEnvironment.h"

#include "foundation/process/PythonEnvironmentManager.h"
#include "foundation/process/SystemProcessRunner.h"

#include "foundation/files/BuildTree.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Kind = PythonEnvironmentManager::SetupState::Kind;

namespace {

const QString kCorrupted =
    QStringLiteral("The application package appears to be corrupted. Please re-download Vellox Devoz.");
const QString kChecking = QStringLiteral("Checking document engine...");
const QString kVerifying = QStringLiteral("Verifying document processing libraries...");
const QString kImportLine = QStringLiteral("import docxtpl, docx, openpyxl, jinja2, lxml.etree, pypdf");

class PythonEnvironmentManagerTest : public TempFolderTest
{
protected:
    QString interpreterPath() const { return path(QStringLiteral("resources/PythonRuntime/python/bin/python3")); }

    // Puts a /bin/sh script where the shipped interpreter belongs.
    void installInterpreter(const QByteArray &body, bool executable = true) const
    {
        writeFile(QStringLiteral("resources/PythonRuntime/python/bin/python3"), "#!/bin/sh\n" + body);
        QFile::setPermissions(interpreterPath(),
                              executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                         : QFile::ReadOwner | QFile::WriteOwner);
    }

    // A manager over this test's folders: the record goes to the application-support folder that
    // the fixture set up, the interpreter comes from resources/.
    std::unique_ptr<PythonEnvironmentManager> makeManager(ProcessRunner *runner = nullptr)
    {
        PythonEnvironmentManager::Dependencies dependencies;
        dependencies.resourcesDirectory = path(QStringLiteral("resources"));
        return std::make_unique<PythonEnvironmentManager>(runner ? *runner : m_systemRunner, dependencies);
    }

    SystemProcessRunner m_systemRunner{Clock::shared()};

    static void finish(QFuture<void> future)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 60000));
    }

    bool recordExists() const { return QFileInfo::exists(path(QStringLiteral("AppSupport/python"))); }
};

TEST_F(PythonEnvironmentManagerTest, ReadinessFollowsTheMarkerFiles)
{
    struct Case
    {
        bool setupComplete;
        std::optional<QByteArray> packageVersion;
        bool ready;
    };
    const Case cases[] = {
        {true, QByteArray("3.0.1"), true},      {true, QByteArray("3.0.1\n"), true},
        {true, QByteArray(" 3.0.1\r\n"), true}, {true, QByteArray("3.0.0"), false},
        {true, QByteArray("3.0.1.1"), false},   {true, std::nullopt, false},
        {false, QByteArray("3.0.1"), false},
    };
    const auto manager = makeManager();
    for (const Case &c : cases) {
        QDir(path(QStringLiteral("AppSupport/python"))).removeRecursively();
        if (c.setupComplete)
            writeFile(QStringLiteral("AppSupport/python/.setup_complete"), "1");
        if (c.packageVersion)
            writeFile(QStringLiteral("AppSupport/python/.package_version"), *c.packageVersion);
        EXPECT_EQ(manager->isEnvironmentReady(), c.ready)
            << c.setupComplete << " " << c.packageVersion.value_or("<none>").constData();
    }
}

TEST_F(PythonEnvironmentManagerTest, SuccessfulSetupGoesThroughEachStageAndRecordsIt)
{
    const QString argumentsFile = path(QStringLiteral("arguments"));
    installInterpreter("printf '%s\\n' \"$@\" > '" + argumentsFile.toUtf8()
                       + "'\necho 'SomeWarning: noisy' >&2\necho 'warming up'\necho OK\n");
    const auto manager = makeManager();
    QList<PythonEnvironmentManager::SetupState> states;
    QList<double> progress;
    QStringList messages;
    QObject::connect(manager.get(), &PythonEnvironmentManager::setupStateChanged, manager.get(),
                     [&] { states << manager->setupState(); });
    QObject::connect(manager.get(), &PythonEnvironmentManager::setupProgressChanged, manager.get(),
                     [&] { progress << manager->setupProgress(); });
    QObject::connect(manager.get(), &PythonEnvironmentManager::setupMessageChanged, manager.get(),
                     [&] { messages << manager->setupMessage(); });
    EXPECT_FALSE(manager->isEnvironmentReady());

    finish(manager->ensureSetup());

    EXPECT_EQ(states, (QList<PythonEnvironmentManager::SetupState>{Kind::Checking, Kind::Installing, Kind::Completed}));
    EXPECT_EQ(progress, (QList<double>{0.3, 0.6, 0.95, 1.0}));
    EXPECT_EQ(messages, (QStringList{kChecking, kVerifying, QStringLiteral("Setup complete!")}));
    EXPECT_EQ(readFile(QStringLiteral("AppSupport/python/.setup_complete")), QByteArray("1"));
    EXPECT_EQ(readFile(QStringLiteral("AppSupport/python/.package_version")), QByteArray("3.0.1"));
    EXPECT_TRUE(manager->isEnvironmentReady());
    EXPECT_EQ(readFile(QStringLiteral("arguments")),
              (QStringLiteral("-I\n-c\n") + kImportLine + QStringLiteral("; print('OK')\n")).toUtf8());
}

TEST_F(PythonEnvironmentManagerTest, OnlyTheWarmUpRunsAtTheLowestPriority)
{
    installInterpreter(QByteArray(kShellPrintsItsNiceness) + " >> '" + path(QStringLiteral("niceness")).toUtf8()
                       + "'\necho OK\n");
    const auto manager = makeManager();

    finish(manager->prewarmBundledModules());
    // What a user waits for: the set-up's check, and the versions shown in About.
    finish(manager->ensureSetup());
    QFuture<QHash<QString, QString>> versions = manager->componentVersions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return versions.isFinished(); }, 60000));

    EXPECT_EQ(manager->setupState(), Kind::Completed);
    const QByteArray own = QByteArray::number(getpriority(PRIO_PROCESS, id_t(gettid())));
    EXPECT_EQ(readFile(QStringLiteral("niceness")), "19\n" + own + '\n' + own + '\n');
}

TEST_F(PythonEnvironmentManagerTest, FailedCheckKeepsTheStepAndWritesNoRecord)
{
    const QByteArray traceback = "Traceback (most recent call last):\n" + QByteArray(1200, 'x');
    struct Case
    {
        const char *name;
        std::optional<QByteArray> interpreter; // none: no interpreter at all
        bool executable;
        QString failure;
        double progress;
        QString message;
    };
    const Case cases[] = {
        {"missing", std::nullopt, true, kCorrupted, 0.3, kChecking},
        {"not executable", QByteArray("echo OK\n"), false, kCorrupted, 0.3, kChecking},
        {"prints nothing", QByteArray("exit 0\n"), true,
         QStringLiteral(
             "Failed to verify required packages.\n\nDetails: Module verification returned unexpected output: "),
         0.6, kVerifying},
        {"import fails", QByteArray("echo partial\necho '" + traceback + "' >&2\nexit 1\n"), true,
         QStringLiteral("Setup encountered an error.\n\nDetails: ")
             + QString::fromUtf8("partial\n\n" + traceback).left(500),
         0.6, kVerifying},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(interpreterPath());
        if (c.interpreter)
            installInterpreter(*c.interpreter, c.executable);
        const auto manager = makeManager();

        finish(manager->ensureSetup());

        EXPECT_EQ(manager->setupState(), PythonEnvironmentManager::SetupState::failed(c.failure));
        EXPECT_EQ(manager->setupProgress(), c.progress);
        EXPECT_EQ(manager->setupMessage(), c.message);
        EXPECT_FALSE(recordExists());
        EXPECT_FALSE(manager->isEnvironmentReady());
    }
}

TEST_F(PythonEnvironmentManagerTest, RunnerErrorsBecomeCommandFailures)
{
    installInterpreter("exit 0\n");
    FakeProcessRunner runner;
    const auto manager = makeManager(&runner);
    const std::pair<ProcessRunnerError, QString> cases[] = {
        {ProcessRunnerError::timedOut(300s), QStringLiteral("Command timed out after 300s")},
        {ProcessRunnerError::launchFailed(QStringLiteral("Exec format error")), QStringLiteral("Exec format error")},
        {ProcessRunnerError::cancelled(), QStringLiteral("Cancelled")},
    };
    for (const auto &[error, details] : cases) {
        runner.setHandler(FakeProcessRunner::failingWith(error));
        finish(manager->performSetup());
        EXPECT_EQ(manager->setupState(),
                  PythonEnvironmentManager::SetupState::failed(
                      QStringLiteral("Setup encountered an error.\n\nDetails: ") + details));
    }

    ASSERT_EQ(runner.runCount(), 3);
    const ProcessSpec &request = runner.requests().constFirst();
    EXPECT_EQ(request.executable, interpreterPath());
    EXPECT_EQ(request.arguments,
              (QStringList{QStringLiteral("-I"), QStringLiteral("-c"), kImportLine + QStringLiteral("; print('OK')")}));
    EXPECT_FALSE(request.environment.has_value());
    EXPECT_FALSE(request.workingDirectory.has_value());
    EXPECT_TRUE(request.captureOutput);
    EXPECT_EQ(request.timeout, std::optional<std::chrono::milliseconds>(300s));
}

TEST_F(PythonEnvironmentManagerTest, UnwritableRecordIsAnUnexpectedError)
{
    installInterpreter("exit 0\n");
    writeFile(QStringLiteral("AppSupport/python"), "a file where the folder belongs");
    FakeProcessRunner runner(FakeProcessRunner::exitingWith(0, "OK\n"));
    const auto manager = makeManager(&runner);

    finish(manager->ensureSetup());

    EXPECT_EQ(manager->setupState().kind(), Kind::Failed);
    EXPECT_TRUE(manager->setupState().failureMessage().startsWith(QStringLiteral("An unexpected error occurred: ")))
        << qPrintable(manager->setupState().failureMessage());
    EXPECT_EQ(manager->setupProgress(), 0.95);
    EXPECT_FALSE(manager->isEnvironmentReady());
}

TEST_F(PythonEnvironmentManagerTest, CallersArrivingDuringASetupShareIt)
{
    installInterpreter("exit 0\n");
    FakeProcessRunner runner(FakeProcessRunner::exitingWith(0, "OK\n"));
    runner.setHolding(true);
    const auto manager = makeManager(&runner);

    QFuture<void> first = manager->ensureSetup();
    QFuture<void> second = manager->ensureSetup();
    EXPECT_EQ(runner.heldCount(), 1);
    EXPECT_EQ(manager->setupState(), Kind::Installing);
    EXPECT_FALSE(second.isFinished());
    runner.releaseHeld();
    finish(first);
    finish(second);
    EXPECT_EQ(runner.runCount(), 1);
    EXPECT_EQ(manager->setupState(), Kind::Completed);

    // Once it has ended, the next call runs a setup of its own.
    QFuture<void> third = manager->ensureSetup();
    EXPECT_EQ(runner.runCount(), 2);
    runner.releaseHeld();
    finish(third);
}

TEST_F(PythonEnvironmentManagerTest, ResetRemovesTheRecordAndStartsOver)
{
    installInterpreter("exit 0\n");
    FakeProcessRunner runner(FakeProcessRunner::exitingWith(0, "OK\n"));
    const auto manager = makeManager(&runner);
    finish(manager->ensureSetup());
    ASSERT_TRUE(manager->isEnvironmentReady());

    ASSERT_TRUE(manager->resetEnvironment().has_value());
    EXPECT_FALSE(recordExists());
    EXPECT_FALSE(manager->isEnvironmentReady());
    EXPECT_EQ(manager->setupState(), Kind::NotStarted);
    EXPECT_EQ(manager->setupProgress(), 0);
    EXPECT_EQ(manager->setupMessage(), QString());

    // With no record at all, a reset still succeeds and resets the state.
    manager->setSetupState(PythonEnvironmentManager::SetupState::failed(QStringLiteral("boom")));
    ASSERT_TRUE(manager->resetEnvironment().has_value());
    EXPECT_EQ(manager->setupState(), Kind::NotStarted);

    // A link in the record's place goes; what it points at stays.
    writeFile(QStringLiteral("elsewhere/keep.txt"), "keep");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere")), path(QStringLiteral("AppSupport/python"))));
    ASSERT_TRUE(manager->resetEnvironment().has_value());
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("AppSupport/python"))).isSymLink());
    EXPECT_EQ(readFile(QStringLiteral("elsewhere/keep.txt")), QByteArray("keep"));
}

TEST_F(PythonEnvironmentManagerTest, ShippedInterpreterPassesTheRealImportCheck)
{
    // The default resources: those the build staged, whose PythonRuntime links to the source tree's (and on to /usr).
    SystemProcessRunner runner{Clock::shared()};
    PythonEnvironmentManager manager(runner);
    const QString interpreter = manager.pythonExecutableURL();
    EXPECT_EQ(interpreter, BuildTree::buildPath(u"resources/PythonRuntime/python/bin/python3"));

    finish(manager.ensureSetup());
    EXPECT_EQ(manager.setupState(), Kind::Completed) << qPrintable(manager.setupState().failureMessage());
    EXPECT_TRUE(manager.isEnvironmentReady());

    finish(manager.prewarmBundledModules());
    EXPECT_EQ(manager.setupState(), Kind::Completed);

    // The engine runs with PYTHONHOME set to the interpreter's path less two components; the
    // libraries must import that way too, from Debian's interpreter.
    const QString home = QFileInfo(QFileInfo(interpreter).absolutePath()).absolutePath();
    QFuture<ProcessRunResult> run = runner.run(ProcessSpec{
        .executable = interpreter,
        .arguments = {QStringLiteral("-I"), QStringLiteral("-c"),
                      kImportLine + QStringLiteral("; import os, sys; print(os.path.realpath(sys.executable))")},
        .environment = QMap<QString, QString>{{QStringLiteral("PYTHONHOME"), home}},
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 60000));
    const ProcessRunResult result = run.result();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->exitStatus, 0) << result->stderrData.constData();
    EXPECT_TRUE(result->stdoutData.startsWith("/usr/bin/python3")) << result->stdoutData.constData();
}

TEST_F(PythonEnvironmentManagerTest, TheShippedInterpreterReportsTheEngineComponentsVersions)
{
    SystemProcessRunner runner{Clock::shared()};
    PythonEnvironmentManager manager(runner);
    QFuture<QHash<QString, QString>> asked = manager.componentVersions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.isFinished(); }, 60000));
    const QHash<QString, QString> versions = asked.result();
    EXPECT_TRUE(versions.value(QStringLiteral("Python")).startsWith(QStringLiteral("3.")));
    // typing_extensions is there only where the interpreter's docx needs it (not on Debian 12).
    for (const QString &component : PythonEnvironmentManager::engineComponents()) {
        if (component == QLatin1String("typing_extensions"))
            continue;
        EXPECT_FALSE(versions.value(component).isEmpty()) << component.toStdString();
    }

    // An interpreter that cannot run reports nothing.
    installInterpreter("exit 1\n");
    const auto broken = makeManager();
    QFuture<QHash<QString, QString>> failed = broken->componentVersions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.isFinished(); }, 60000));
    ASSERT_EQ(failed.resultCount(), 1);
    EXPECT_TRUE(failed.result().isEmpty());
}

} // namespace
