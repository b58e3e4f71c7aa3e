// The vellox executable: one application per user. A later start hands its request (a vellox: URL,
// a .vellox matter-link file or a launch verb) to the running one and exits.

#include "app/SandboxContainerMigration.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/files/AppPaths.h"
#include "foundation/logging/Logger.h"
#include "foundation/time/Clock.h"
#include "ui/shell/ShellApplication.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    TerminationSignals::blockInProcess(); // before any thread starts
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("brenquist"));
    QCoreApplication::setApplicationName(QStringLiteral("VelloxDevoz"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELLOX_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vellox Devoz"));
    QGuiApplication::setDesktopFileName(QStringLiteral("net.brenquist.VelloxDevoz"));
    QGuiApplication::setQuitOnLastWindowClosed(false); // keeps running with no window open

    const QStringList arguments = QCoreApplication::arguments();
    const QString socket = SingleInstance::defaultSocketPath();
    if (SingleInstance::forward(socket, arguments, QDir::currentPath()))
        return 0;
    SingleInstance instance(socket);
    if (!instance.listen()) {
        // Another start won the race: hand the request to it.
        return SingleInstance::forward(socket, arguments, QDir::currentPath()) ? 0 : 1;
    }

    SandboxContainerMigration::runIfNeeded(arguments, AppPaths::appSupportDirectory());

    ShellApplication::Options options;
    options.arguments = arguments;
    options.unitTestHost = AppPaths::isRunningUnitTests();
    options.buildNumber = QStringLiteral(VELLOX_BUILD_NUMBER);
    ShellApplication shell(options, Clock::shared(), NotificationHub::shared());
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &application, [](int signalNumber) {
        Logger::shared().info(QStringLiteral("Quitting on signal %1").arg(signalNumber));
        QCoreApplication::quit();
    });
    QObject::connect(&instance, &SingleInstance::requestReceived, &shell, &ShellApplication::handleForwardedLaunch);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &shell, &ShellApplication::shutdown);
    shell.start();
    const int status = application.exec();
    Logger::shared().flush();
    return status;
}
