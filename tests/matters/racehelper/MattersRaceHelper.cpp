// A second process for the tests of the shared matters root: it plays another copy of the
// application on this machine, taking a lock, creating matters or recording numbers, so that races
// are tried between real processes. Each command waits for a line on standard input before it
// starts, so that the test can start several at the same instant.
//
//   [--no-turns] <command>...           with --no-turns the processes of this machine do not take
//                                       turns (flock) at the shared files, as on machines of their own
//   lock <matters root> <matter folder> <user>
//                                       prints "held" or "lost", then waits for a line before exiting
//   hold <matters root> <matter folder> <user> <host> <settle ms> <save at ms>
//                                       as its own computer <host>, with a settle step of <settle ms>:
//                                       takes the lock, prints "held" or "lost"; once held, at <save at
//                                       ms> after the word to go makes the check before a save and
//                                       prints "saved" or "refused"; then waits for a line before exiting
//   create <app support> <matters root> <count> <client>
//                                       creates <count> matters, printing each number
//   record <matters root> <number>...   records each issued number in the counter

#include "foundation/events/NotificationHub.h"
#include "foundation/files/AppPaths.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/UserDefaults.h"
#include "foundation/time/Clock.h"
#include "matters/MatterLockManager.h"
#include "matters/MatterManager.h"
#include "matters/MatterManagerError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

template <typename T>
T await(QFuture<T> future)
{
    // Sleeps in the event loop until the future is done: a settle delay spent polling would keep a
    // processor busy for each helper.
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<T> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished())
            loop.exec();
    }
    if constexpr (!std::is_void_v<T>)
        return future.result();
}

void waitForLine()
{
    std::string line;
    std::getline(std::cin, line);
}

void say(const QString &text)
{
    std::cout << text.toStdString() << std::endl;
}

bool sameMachineTurns = true;

int lock(const QString &mattersRoot, const QString &folder, const QString &user)
{
    SystemClock clock;
    MatterLockManager locks(
        std::make_shared<FixedProcessIdentity>(user, QStringLiteral("race-host"), qint32(::getpid())), clock,
        NotificationHub::shared());
    locks.setSameMachineTurns(sameMachineTurns);
    waitForLine();
    const auto result = await(locks.acquireLock(folder, mattersRoot));
    if (!result) {
        say(QStringLiteral("failed ") + result.error().description());
        return 2;
    }
    say(result->has_value() ? QStringLiteral("lost") : QStringLiteral("held"));
    waitForLine(); // the lock stays live until the test has looked
    return 0;
}

int hold(const QStringList &args)
{
    const QString &mattersRoot = args.at(0);
    const QString &folder = args.at(1);
    SystemClock clock;
    MatterLockManager locks(std::make_shared<FixedProcessIdentity>(args.at(2), args.at(3), qint32(::getpid())), clock,
                            NotificationHub::shared());
    locks.setSameMachineTurns(false);
    locks.setSettleDelay(std::chrono::milliseconds(args.at(4).toLongLong()));
    const qint64 saveAt = args.at(5).toLongLong();
    waitForLine();
    QElapsedTimer sinceGo;
    sinceGo.start();
    const auto result = await(locks.acquireLock(folder, mattersRoot));
    if (!result) {
        say(QStringLiteral("failed ") + result.error().description());
        return 2;
    }
    say(result->has_value() ? QStringLiteral("lost") : QStringLiteral("held"));
    if (!result->has_value()) {
        while (sinceGo.elapsed() < saveAt) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(5);
        }
        say(await(locks.checkBeforeSave(folder)).has_value() ? QStringLiteral("refused") : QStringLiteral("saved"));
    }
    waitForLine(); // the lock stays live until the test has looked
    return 0;
}

int create(const QString &appSupport, const QString &mattersRoot, int count, const QString &client)
{
    SystemClock clock;
    AppPaths::setAppSupportDirectoryOverride(appSupport);
    ConfigurationService configuration(appSupport, ConfigurationEnvironment{.unitTestHost = false});
    configuration.assignMattersRootPath(mattersRoot);
    UserDefaults defaults(QDir(appSupport).filePath(QStringLiteral("defaults.ini")));
    MatterLockManager locks(
        std::make_shared<FixedProcessIdentity>(client, QStringLiteral("race-host"), qint32(::getpid())), clock,
        NotificationHub::shared());
    locks.setSameMachineTurns(sameMachineTurns);
    MatterManager manager(configuration, locks, defaults, clock);
    waitForLine();
    int created = 0;
    int attempts = 0;
    while (created < count) {
        if (++attempts > count * 50) {
            say(QStringLiteral("failed: too many numbers lost to other processes"));
            return 2;
        }
        const auto number = await(manager.generateMatterNumber());
        if (!number) {
            say(QStringLiteral("failed ") + number.error().description());
            return 2;
        }
        const auto folder =
            await(manager.createMatterFolder(*number, {{client, QStringLiteral("Pia")}}, QStringLiteral("Estate"),
                                             std::nullopt, QStringList(), {{QStringLiteral("matter.name"), client}}));
        if (folder) {
            say(*number);
            ++created;
            continue;
        }
        // Taken by another process meanwhile: the next number is generated.
        const MatterStoreError &error = folder.error();
        if (error.is(MatterManagerError::Kind::duplicateMatterNumber)
            || error.is(MatterManagerError::Kind::folderAlreadyExists))
            continue;
        say(QStringLiteral("failed ") + error.description());
        return 2;
    }
    return 0;
}

int record(const QString &mattersRoot, const QStringList &numbers)
{
    SystemClock clock;
    MatterNumberCounter counter(std::make_shared<FixedProcessIdentity>(QStringLiteral("counter"),
                                                                       QStringLiteral("race-host"), qint32(::getpid())),
                                clock);
    counter.setSameMachineTurns(sameMachineTurns);
    waitForLine();
    for (const QString &number : numbers)
        counter.recordIssuedMatterNumber(number, mattersRoot);
    say(QStringLiteral("done"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--no-turns")) {
        sameMachineTurns = false;
        args.removeFirst();
    }
    const QString command = args.value(0);
    if (command == QLatin1String("lock") && args.size() == 4)
        return lock(args.at(1), args.at(2), args.at(3));
    if (command == QLatin1String("hold") && args.size() == 7)
        return hold(args.mid(1));
    if (command == QLatin1String("create") && args.size() == 5)
        return create(args.at(1), args.at(2), args.at(3).toInt(), args.at(4));
    if (command == QLatin1String("record") && args.size() >= 3)
        return record(args.at(1), args.mid(2));
    std::fprintf(stderr, "usage: lock | hold | create | record (see the source)\n");
    return 64;
}
