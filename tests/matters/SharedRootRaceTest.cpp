// Races between real processes on one matters root: each trial starts copies of the race helper
// at the same instant. The number of trials is kept small for the test run; set
// VELLOX_RACE_TRIALS (scripts/matters-race-trials runs the full series) to try more.

#include "MattersTestSupport.h"
#include "TestEnvironment.h"

#include "matters/MatterLockManager.h"
#include "matters/MatterNumberCounter.h"
#include "vellox/MattersRaceHelperPath.h"

#include <QDir>
#include <QProcess>
#include <QSet>

#include <memory>
#include <vector>

namespace {

int trials(int forTheTestRun)
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("VELLOX_RACE_TRIALS", &ok);
    return ok && asked > 0 ? asked : forTheTestRun;
}

class SharedRootRaceTest : public TempFolderTest
{
protected:
    // Starts one helper per argument list; each waits for the word to go.
    std::vector<std::unique_ptr<QProcess>> start(const QList<QStringList> &commands)
    {
        std::vector<std::unique_ptr<QProcess>> helpers;
        for (const QStringList &arguments : commands) {
            auto helper = std::make_unique<QProcess>();
            helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            helper->start(QStringLiteral(VELLOX_MATTERS_RACE_HELPER), arguments);
            EXPECT_TRUE(helper->waitForStarted());
            helpers.push_back(std::move(helper));
        }
        // All are started before any is told to go.
        for (auto &helper : helpers)
            helper->write("go\n");
        for (auto &helper : helpers)
            helper->waitForBytesWritten();
        return helpers;
    }
    static QString firstLine(QProcess &helper)
    {
        while (!helper.canReadLine() && helper.state() == QProcess::Running)
            helper.waitForReadyRead(30000);
        return QString::fromUtf8(helper.readLine()).trimmed();
    }
    static QStringList finish(QProcess &helper)
    {
        helper.closeWriteChannel();
        EXPECT_TRUE(helper.waitForFinished(120000));
        EXPECT_EQ(helper.exitCode(), 0);
        return QString::fromUtf8(helper.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

TEST_F(SharedRootRaceTest, TwoProcessesTakingOneLockAtOnceLeaveExactlyOneHolder)
{
    // Two users (two lock files), and one user twice (one shared file name).
    const QList<QStringList> pairs{{QStringLiteral("alice"), QStringLiteral("bob")},
                                   {QStringLiteral("alice"), QStringLiteral("alice")}};
    const int count = trials(10);
    for (int trial = 0; trial < count; ++trial) {
        const QStringList users = pairs.at(trial % pairs.size());
        const QString matter =
            makeFolder(path(QStringLiteral("Matters/2025-%1 Trial").arg(trial, 5, 10, QLatin1Char('0'))));
        auto helpers =
            start({{QStringLiteral("lock"), matter, users.at(0)}, {QStringLiteral("lock"), matter, users.at(1)}});
        const QStringList answers{firstLine(*helpers.at(0)), firstLine(*helpers.at(1))};
        ASSERT_EQ(answers.count(QStringLiteral("held")), 1)
            << "trial " << trial << ": " << answers.join(QLatin1Char(' ')).toStdString();
        ASSERT_EQ(answers.count(QStringLiteral("lost")), 1);

        // On disk: one lock file, naming the holder's process.
        const int holder = answers.indexOf(QStringLiteral("held"));
        QStringList locks;
        for (const QString &name : QDir(matter).entryList(QDir::Files | QDir::Hidden)) {
            if (MatterLockManager::isLockFileName(name))
                locks.append(name);
        }
        ASSERT_EQ(locks.size(), 1) << "trial " << trial;
        QFile file(QDir(matter).filePath(locks.first()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto lock = MatterLockManager::LockInfo::decode(file.readAll());
        ASSERT_TRUE(lock);
        EXPECT_EQ(lock->pid, helpers.at(holder)->processId()) << "trial " << trial;
        for (auto &helper : helpers)
            finish(*helper);
    }
}

TEST_F(SharedRootRaceTest, ProcessesCreatingMattersAtOnceNeverGiveOneNumberToTwoFolders)
{
    constexpr int processes = 8;
    constexpr int creations = 25;
    const int runs = trials(1);
    for (int run = 0; run < runs; ++run) {
        const QString root = makeFolder(path(QStringLiteral("Run%1/Matters").arg(run)));
        QList<QStringList> commands;
        for (int p = 0; p < processes; ++p) {
            const QString support = makeFolder(path(QStringLiteral("Run%1/Support%2").arg(run).arg(p)));
            commands.append({QStringLiteral("create"), support, root, QString::number(creations),
                             QStringLiteral("Client%1").arg(p)});
        }
        auto helpers = start(commands);
        QStringList issued;
        for (auto &helper : helpers)
            issued += finish(*helper);
        ASSERT_EQ(issued.size(), processes * creations) << "run " << run;
        EXPECT_EQ(QSet<QString>(issued.begin(), issued.end()).size(), issued.size()) << "run " << run;

        // Folder names: each number once, and no claim left behind.
        QStringList numbers;
        for (const QString &name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            numbers.append(name.section(QLatin1Char(' '), 0, 0));
        EXPECT_EQ(numbers.size(), processes * creations);
        EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size()) << "run " << run;
        EXPECT_EQ(MatterNumberCounter::readCounterFile(root)->lastNumber, processes * creations);
        EXPECT_TRUE(QDir(root).entryList({QStringLiteral(".matter-number-*")}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST_F(SharedRootRaceTest, ProcessesRecordingNumbersAtOnceNeverLowerTheCounter)
{
    constexpr int processes = 8;
    constexpr int highest = 200;
    const int rounds = trials(2);
    for (int round = 0; round < rounds; ++round) {
        const QString root = makeFolder(path(QStringLiteral("Round%1").arg(round)));
        QList<QStringList> commands;
        for (int p = 0; p < processes; ++p) {
            QStringList command{QStringLiteral("record"), root};
            for (int n = p + 1; n <= highest; n += processes)
                command.append(QStringLiteral("2025-%1").arg(n, 5, 10, QLatin1Char('0')));
            commands.append(command);
        }
        auto helpers = start(commands);
        for (auto &helper : helpers)
            finish(*helper);
        const auto counter = MatterNumberCounter::readCounterFile(root);
        ASSERT_TRUE(counter);
        EXPECT_EQ(counter->lastNumber, highest) << "round " << round;
    }
}

} // namespace
