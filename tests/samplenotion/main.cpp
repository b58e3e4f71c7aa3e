// vellox-sample-notion: a Notion workspace on the loopback interface for the sample practice. The
// fake Notion server of the tests answers from a workspace seeded from a JSON file
// (examples/notion/workspace.json), keeping what the application writes until it stops.
//
// Usage: vellox-sample-notion <seed.json> [--ready-file <path>] [--log <path>]
//   --ready-file  written once it listens: the API base URL ("http://127.0.0.1:<port>/v1")
//   --log         one line per request: time, method, path and query, the answer's status
// Runs until it is sent SIGINT or SIGTERM.

#include "FakeNotionServer.h"
#include "NotionWorkspace.h"
#include "foundation/files/AtomicFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>

#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "vellox-sample-notion: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // The server's thread inherits the mask, so the signals wait here for sigwait().
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const auto option = [&arguments](const QString &name) {
        const qsizetype at = arguments.indexOf(name);
        if (at < 0 || at + 1 >= arguments.size())
            return QString();
        const QString value = arguments.at(at + 1);
        arguments.remove(at, 2);
        return value;
    };
    const QString readyFile = option(QStringLiteral("--ready-file"));
    const QString logFile = option(QStringLiteral("--log"));
    if (arguments.size() != 1)
        return fail(QStringLiteral("usage: vellox-sample-notion <seed.json> [--ready-file <path>] [--log <path>]"));

    QFile seedFile(arguments.first());
    if (!seedFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + arguments.first());
    QJsonParseError parseError{};
    const QJsonDocument seed = QJsonDocument::fromJson(seedFile.readAll(), &parseError);
    if (!seed.isObject())
        return fail(arguments.first() + QStringLiteral(": ") + parseError.errorString());
    QString seedError;
    std::shared_ptr<NotionWorkspace> workspace = NotionWorkspace::fromSeed(seed.object(), &seedError);
    if (!workspace)
        return fail(arguments.first() + QStringLiteral(": ") + seedError);

    auto log = std::make_shared<QFile>(logFile);
    if (!logFile.isEmpty() && !log->open(QIODevice::Append | QIODevice::Text))
        return fail(QStringLiteral("cannot write ") + logFile);
    auto logMutex = std::make_shared<std::mutex>();

    FakeNotionServer server;
    server.serve(workspace);
    server.setObserver([log, logMutex](const FakeNotionServer::Request &request, int status) {
        QString line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + request.method
            + QStringLiteral(" /v1") + request.path;
        if (!request.query.isEmpty())
            line += QLatin1Char('?') + request.query.toString(QUrl::FullyEncoded);
        line += QStringLiteral(" %1\n").arg(status);
        std::lock_guard lock(*logMutex);
        if (log->isOpen()) {
            log->write(line.toUtf8());
            log->flush();
        }
    });

    const QString base = server.baseUrl().toString();
    if (!readyFile.isEmpty()) {
        if (auto written = writeFileAtomically(readyFile, base.toUtf8() + '\n'); !written)
            return fail(written.error().text());
    }
    std::printf("Sample Notion workspace at %s\n", qPrintable(base));
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
