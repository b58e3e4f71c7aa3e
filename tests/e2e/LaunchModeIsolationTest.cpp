// A test-mode run and the normal application never hand launches to each other: the later start
// says why and fails, and the running one carries on untouched.

#include "RunningApplication.h"
#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Launch
{
    int exitCode = -1;
    QString errors;
};

// Starts vellox with `arguments` in `environment` and waits for it to end (it is killed if it does not).
Launch launch(const QProcessEnvironment &environment, const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(RunningApplication::executable(), arguments);
    const bool ended = process.waitForStarted(10000)
        && QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000);
    if (!ended) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(LaunchModeIsolationTest, ANormalStartIsNotHandedToATestRun)
{
    RunningApplication app;
    ASSERT_TRUE(app.start()) << app.error().toStdString();

    const Launch normal = launch(app.environment(), {QStringLiteral("vellox://open?matter=2025-00001")});
    EXPECT_EQ(normal.exitCode, 2);
    EXPECT_TRUE(normal.errors.contains(QStringLiteral("running in test mode"))) << normal.errors.toStdString();
    EXPECT_TRUE(app.waitForLog(QStringLiteral("Refused a launch request from a normal start")));
    EXPECT_EQ(app.process().state(), QProcess::Running);
    EXPECT_TRUE(app.quit());
}

TEST(LaunchModeIsolationTest, ATestRunIsNotHandedToTheNormalApplication)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString runtime = QDir(home.path()).filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkpath(runtime + QStringLiteral("/vellox")));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SingleInstance normal(runtime + QStringLiteral("/vellox/") + QLatin1String(SingleInstance::kSocketName), false);
    ASSERT_TRUE(normal.listen());
    QSignalSpy received(&normal, &SingleInstance::requestReceived);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("VELLOX_UNIT_TEST"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    const Launch test = launch(environment,
                               {QStringLiteral("--test-server"), QStringLiteral("--no-notion"),
                                QStringLiteral("--test-matters-root"), home.path()});
    EXPECT_EQ(test.exitCode, 2);
    EXPECT_TRUE(test.errors.contains(QStringLiteral("normal application"))) << test.errors.toStdString();
    EXPECT_EQ(received.size(), 0);
}

} // namespace
