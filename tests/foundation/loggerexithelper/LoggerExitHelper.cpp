// A process that logs through the process logger and then ends without destroying an application
// object: with "exit" it calls exit() while its application object still stands, with "bare" it
// never makes one and returns from main. Every line must still reach app.log.
//
//   foundation_logger_exit_helper exit|bare <lines>

#include "foundation/logging/Logger.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void logLines(int count)
{
    for (int line = 0; line < count; ++line)
        Logger::shared().info(QStringLiteral("exit line %1").arg(line));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: exit|bare <lines>\n");
        return 64;
    }
    const int count = std::atoi(argv[2]);
    if (std::strcmp(argv[1], "bare") == 0) {
        logLines(count);
        return 0;
    }
    // Never destroyed: exit() leaves the application object standing.
    auto *application = new QCoreApplication(argc, argv);
    (void)application;
    logLines(count);
    std::exit(0);
}
