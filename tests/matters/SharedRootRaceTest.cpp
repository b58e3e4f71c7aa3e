// Races between real processes on one matters root: each trial starts copies of the race helper
// at the same instant, either as processes of one machine (taking turns at the shared files) or,
// with the turns off, as if each ran on a machine of its own, where only the files' own rules
// decide. The number of trials is kept small for the test run; set VELLOX_RACE_TRIALS
// (scripts/matters-race-trials runs the full series) to try more.

#include "MattersTestSupport.h"
#include "TestEnvironment.h"

#include "foundation/files/BuildTree.h"
#include "matters/MatterLockManager.h"
#include "matters/MatterNumberCounter.h"
#include "vellox/MattersRaceHelperPath.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace {

int trials(int forTheTestRun)
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("VELLOX_RACE_TRIALS", &ok);
    return ok && asked > 0 ? asked : forTheTestRun;
}

// Whether the helpers run as processes of one machine or as on machines of their own.
enum class Machines {
    one,
    separate
};

using std::chrono::milliseconds;

// The sync service between two computers, each with its own copy of one matter folder: a lock file
// written, changed or removed in one copy is written, changed or removed in the other `lag` later.
class LaggedSync
{
public:
    LaggedSync(const QString &first, const QString &second, milliseconds lag) : m_folders{first, second}, m_lag(lag)
    {
        m_clock.start();
    }

    // Notes what changed in either copy since the last look and carries over what is due.
    void poll()
    {
        for (int side = 0; side < 2; ++side) {
            const QHash<QString, QByteArray> now = locks(m_folders[side]);
            QSet<QString> names(now.keyBegin(), now.keyEnd());
            for (auto it = m_seen[side].cbegin(); it != m_seen[side].cend(); ++it)
                names.insert(it.key());
            for (const QString &name : std::as_const(names)) {
                const auto was = m_seen[side].constFind(name);
                const auto is = now.constFind(name);
                const bool existed = was != m_seen[side].cend(), exists = is != now.cend();
                if (existed != exists || (exists && *was != *is))
                    m_due.append({m_clock.elapsed() + m_lag.count(), 1 - side, name,
                                  exists ? std::optional(*is) : std::nullopt});
            }
            m_seen[side] = now;
        }
        while (!m_due.isEmpty() && m_due.first().at <= m_clock.elapsed()) {
            const Change change = m_due.takeFirst();
            const QString path = QDir(m_folders[change.to]).filePath(change.name);
            if (change.bytes) {
                QFile file(path);
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    file.write(*change.bytes);
                m_seen[change.to].insert(change.name, *change.bytes);
            } else {
                QFile::remove(path);
                m_seen[change.to].remove(change.name);
            }
        }
    }

private:
    struct Change
    {
        qint64 at; // ms on the sync's clock
        int to;
        QString name;
        std::optional<QByteArray> bytes; // none: removed
    };
    static QHash<QString, QByteArray> locks(const QString &folder)
    {
        QHash<QString, QByteArray> found;
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            QFile file(QDir(folder).filePath(name));
            if (MatterLockManager::isLockFileName(name) && file.open(QIODevice::ReadOnly))
                found.insert(name, file.readAll());
        }
        return found;
    }

    QString m_folders[2];
    milliseconds m_lag;
    QElapsedTimer m_clock;
    QHash<QString, QByteArray> m_seen[2];
    QList<Change> m_due; // in the order they fall due (one lag for all)
};

class SharedRootRaceTest : public TempFolderTest
{
protected:
    // Starts one helper per argument list; each waits for the word to go.
    std::vector<std::unique_ptr<QProcess>> start(const QList<QStringList> &commands, Machines machines = Machines::one)
    {
        std::vector<std::unique_ptr<QProcess>> helpers;
        for (const QStringList &command : commands) {
            auto helper = std::make_unique<QProcess>();
            helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            const QStringList arguments =
                machines == Machines::separate ? QStringList{QStringLiteral("--no-turns")} + command : command;
            helper->start(BuildTree::buildPath(QStringLiteral(VELLOX_MATTERS_RACE_HELPER)), arguments);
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

    void twoProcessesTakeOneLockAtOnce(Machines machines);
    void processesCreateMattersAtOnce(Machines machines);
};

void SharedRootRaceTest::twoProcessesTakeOneLockAtOnce(Machines machines)
{
    // Two users (two lock files), and one user twice (one shared file name).
    const QList<QStringList> pairs{{QStringLiteral("alice"), QStringLiteral("bob")},
                                   {QStringLiteral("alice"), QStringLiteral("alice")}};
    // Trials on matter folders of their own run side by side, this many at a time: each waits out
    // the lock's settle delay, which one after another would add up to a second a trial.
    constexpr int kTrialsAtOnce = 10;
    const int count = trials(10);
    const QString root = makeFolder(path(QStringLiteral("Matters")));
    QStringList faults; // one line per trial that did not end with exactly one holder
    for (int first = 0; first < count; first += kTrialsAtOnce) {
        const int end = std::min(count, first + kTrialsAtOnce);
        QList<QStringList> commands;
        QStringList matters;
        for (int trial = first; trial < end; ++trial) {
            const QStringList users = pairs.at(trial % pairs.size());
            const QString matter =
                makeFolder(QDir(root).filePath(QStringLiteral("2025-%1 Trial").arg(trial, 5, 10, QLatin1Char('0'))));
            matters.append(matter);
            commands.append({QStringLiteral("lock"), root, matter, users.at(0)});
            commands.append({QStringLiteral("lock"), root, matter, users.at(1)});
        }
        auto helpers = start(commands, machines);
        for (int trial = first; trial < end; ++trial) {
            const QStringList users = pairs.at(trial % pairs.size());
            const QString matter = matters.at(trial - first);
            QProcess *const pair[] = {helpers.at(size_t(2 * (trial - first))).get(),
                                      helpers.at(size_t(2 * (trial - first) + 1)).get()};
            const QStringList answers{firstLine(*pair[0]), firstLine(*pair[1])};

            // On disk: one lock file, naming the holder's process.
            QStringList locks;
            for (const QString &name : QDir(matter).entryList(QDir::Files | QDir::Hidden)) {
                if (MatterLockManager::isLockFileName(name))
                    locks.append(name);
            }
            std::optional<MatterLockManager::LockInfo> lock;
            if (locks.size() == 1) {
                QFile file(QDir(matter).filePath(locks.first()));
                if (file.open(QIODevice::ReadOnly))
                    lock = MatterLockManager::LockInfo::decode(file.readAll());
            }
            const int holder = answers.indexOf(QStringLiteral("held"));
            if (answers.count(QStringLiteral("held")) != 1 || answers.count(QStringLiteral("lost")) != 1 || !lock
                || lock->pid != pair[holder]->processId()) {
                faults.append(QStringLiteral("trial %1 (%2): %3, %4 lock file(s)")
                                  .arg(trial)
                                  .arg(users.join(QLatin1Char('/')), answers.join(QLatin1Char(' ')))
                                  .arg(locks.size()));
            }
        }
        for (auto &helper : helpers)
            finish(*helper);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " of " << count << " trials without exactly one holder:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SharedRootRaceTest, TwoProcessesTakingOneLockAtOnceLeaveExactlyOneHolder)
{
    twoProcessesTakeOneLockAtOnce(Machines::one);
}

TEST_F(SharedRootRaceTest, TwoMachinesTakingOneLockAtOnceLeaveExactlyOneHolder)
{
    twoProcessesTakeOneLockAtOnce(Machines::separate);
}

void SharedRootRaceTest::processesCreateMattersAtOnce(Machines machines)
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
        auto helpers = start(commands, machines);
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
        // Between machines the counter is only a floor under the folder scan: a raise can be lost.
        const auto counter = MatterNumberCounter::readCounterFile(root);
        ASSERT_TRUE(counter) << "run " << run;
        if (machines == Machines::one)
            EXPECT_EQ(counter->lastNumber, processes * creations);
        else
            EXPECT_LE(counter->lastNumber, processes * creations);
        EXPECT_TRUE(QDir(root).entryList({QStringLiteral(".matter-number-*")}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST_F(SharedRootRaceTest, ProcessesCreatingMattersAtOnceNeverGiveOneNumberToTwoFolders)
{
    processesCreateMattersAtOnce(Machines::one);
}

TEST_F(SharedRootRaceTest, MachinesCreatingMattersAtOnceNeverGiveOneNumberToTwoFolders)
{
    processesCreateMattersAtOnce(Machines::separate);
}

// Processes of one machine take turns at the counter. Between machines a raise can be lost, and the
// counter is only a floor under the folder scan (see MatterNumberCounter): the runs above show the
// numbers stay unique without it.
// Two computers take one matter at once through a sync service that shows each one's lock file to
// the other only after a lag. A settle step longer than the lag leaves one holder; a shorter one
// can leave two, and then the check before a save lets only one of them write. The test run tries
// lags up to 2 s; scripts/matters-race-trials also 5 s.
TEST_F(SharedRootRaceTest, ComputersBehindALaggingSyncNeverBothSave)
{
    QList<milliseconds> lags{milliseconds(0), milliseconds(500), milliseconds(2000)};
    if (qEnvironmentVariableIsSet("VELLOX_RACE_TRIALS"))
        lags.append(milliseconds(5000));
    const int count = trials(1);
    struct Trial
    {
        milliseconds lag, settle;
        QString folders[2];
        QStringList commands[2];
    };
    QList<Trial> all;
    for (const milliseconds lag : std::as_const(lags)) {
        for (const milliseconds settle : {MatterLockManager::kSettleDelay, lag + milliseconds(1000)}) {
            for (int repeat = 0; repeat < count; ++repeat) {
                const QString matter = QStringLiteral("2025-%1 Trial").arg(all.size(), 5, 10, QLatin1Char('0'));
                Trial trial{lag, settle, {}, {}};
                for (int side = 0; side < 2; ++side) {
                    const QString root = makeFolder(path(QStringLiteral("Computer%1/Matters").arg(side)));
                    trial.folders[side] = makeFolder(QDir(root).filePath(matter));
                    trial.commands[side] = {QStringLiteral("hold"),
                                            root,
                                            trial.folders[side],
                                            side == 0 ? QStringLiteral("alice") : QStringLiteral("bob"),
                                            QStringLiteral("computer-%1").arg(side),
                                            QString::number(settle.count()),
                                            QString::number((settle + lag + milliseconds(1500)).count())};
                }
                all.append(trial);
            }
        }
    }
    // Trials on matter folders of their own run side by side, each pair behind a sync of its own:
    // one after another, their settle steps and lags would add up to some 20 s.
    constexpr int kTrialsAtOnce = 8;
    QStringList faults;
    for (qsizetype first = 0; first < all.size(); first += kTrialsAtOnce) {
        const qsizetype end = std::min(all.size(), first + kTrialsAtOnce);
        std::vector<std::unique_ptr<LaggedSync>> syncs;
        QList<QStringList> commands;
        for (qsizetype t = first; t < end; ++t) {
            syncs.push_back(std::make_unique<LaggedSync>(all[t].folders[0], all[t].folders[1], all[t].lag));
            commands << all[t].commands[0] << all[t].commands[1];
        }
        auto helpers = start(commands);
        // Each answers "lost", or "held" and then "saved" or "refused".
        std::vector<QStringList> answers(helpers.size());
        const auto done = [&](size_t helper) {
            return answers[helper].contains(QStringLiteral("lost")) || answers[helper].size() == 2
                || helpers.at(helper)->state() != QProcess::Running;
        };
        const auto allDone = [&] {
            for (size_t helper = 0; helper < helpers.size(); ++helper) {
                if (!done(helper))
                    return false;
            }
            return true;
        };
        QElapsedTimer limit;
        limit.start();
        while (!allDone() && limit.elapsed() < 60000) {
            for (auto &sync : syncs)
                sync->poll();
            for (size_t helper = 0; helper < helpers.size(); ++helper) {
                helpers.at(helper)->waitForReadyRead(1);
                while (helpers.at(helper)->canReadLine())
                    answers[helper].append(QString::fromUtf8(helpers.at(helper)->readLine()).trimmed());
            }
        }
        for (qsizetype t = first; t < end; ++t) {
            const size_t side0 = size_t(2 * (t - first));
            const QStringList both = answers[side0] + answers[side0 + 1];
            const qsizetype holders = both.count(QStringLiteral("held"));
            const qsizetype savers = both.count(QStringLiteral("saved"));
            if (savers != 1 || (all[t].settle > all[t].lag && holders != 1)) {
                faults.append(
                    QStringLiteral("lag %1 ms, settle %2 ms: %3 / %4")
                        .arg(all[t].lag.count())
                        .arg(all[t].settle.count())
                        .arg(answers[side0].join(QLatin1Char(' ')), answers[side0 + 1].join(QLatin1Char(' '))));
            }
        }
        for (auto &helper : helpers)
            finish(*helper);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " of " << all.size() << " trials with other than one saver:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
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
