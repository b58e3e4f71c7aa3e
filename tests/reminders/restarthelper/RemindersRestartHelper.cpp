// A second run of the application's reminder side, for the tests of a restart: each start is a new
// process with a new notification centre over the same state file, as after quitting and opening
// the application again. Its clock stands still at the given instant.
//
//   <app support> <matters root> <state file> <now> [<deliver at>]
//
// Reconciles once at <now> and prints "pending <identifier> <instant>" for each request the centre
// holds; with <deliver at>, then lets the centre show what is due by then and prints
// "delivered <identifier>" for each.

#include "FakeClock.h"
#include "RemindersTestSupport.h"
#include "foundation/files/AppPaths.h"
#include "foundation/settings/ConfigurationService.h"
#include "platform/InMemoryNotificationCenter.h"
#include "reminders/MatterNotificationScheduler.h"
#include "reminders/NotificationStateStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QStringList>

#include <iostream>

namespace {

void say(const QString &text)
{
    std::cout << text.toStdString() << std::endl;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 4 || arguments.size() > 5) {
        std::cerr << "usage: reminders_restart_helper <app support> <matters root> <state file> <now> [<deliver at>]"
                  << std::endl;
        return 64;
    }
    AppPaths::setAppSupportDirectoryOverride(arguments[0]); // the log goes there too
    FakeClock clock(QDateTime::fromString(arguments[3], Qt::ISODate));
    ConfigurationService configuration(arguments[0], ConfigurationEnvironment{.unitTestHost = false});
    configuration.assignMattersRootPath(arguments[1]);
    NotificationStateStore store(arguments[2], clock);
    InMemoryNotificationCenter center;

    MatterTemplate conveyancing = templateWithCalendar(R"({"dates":[],"notifications":[
        {"id":"cool","date_id":"c","offset_days":[0]}]})");
    conveyancing.loadedFromMatterJSON = true;
    MatterNotificationScheduler::TemplateSource templates;
    templates.availableTemplates = [conveyancing] { return QList<MatterTemplate>{conveyancing}; };
    templates.loadTemplates = [] { return QtFuture::makeReadyFuture(); };
    MatterNotificationScheduler scheduler(center, store, configuration, templates, clock);

    const QFuture<void> done = scheduler.requestReconcile(QStringLiteral("appLaunch"));
    // Sleeps until the reconcile's continuations have run, rather than turning the loop meanwhile.
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(done);
    if (!done.isFinished())
        loop.exec();
    for (const NotificationRequest &request : center.pendingRequests())
        say(QStringLiteral("pending ") + request.identifier + QLatin1Char(' ')
            + request.fireAt.toUTC().toString(Qt::ISODate));
    if (arguments.size() == 5) {
        center.deliverDue(QDateTime::fromString(arguments[4], Qt::ISODate));
        for (const NotificationRequest &request : center.deliveredNotifications())
            say(QStringLiteral("delivered ") + request.identifier);
    }
    return 0;
}
