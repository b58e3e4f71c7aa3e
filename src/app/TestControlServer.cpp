#include "app/TestControlServer.h"

#include "app/SingleInstance.h"
#include "foundation/files/AppPaths.h"
#include "foundation/logging/Logger.h"
#include "foundation/testcontrol/TestControlRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>

#include <algorithm>

namespace {

QJsonObject failure(const QString &error)
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

} // namespace

TestControlServer::TestControlServer(TestControlRegistry &registry, QString socketPath, QObject *parent)
    : QObject(parent), m_registry(registry), m_socketPath(std::move(socketPath))
{ }

TestControlServer::~TestControlServer()
{
    if (m_server)
        m_server->close();
}

QString TestControlServer::defaultSocketPath()
{
    return QDir(AppPaths::privateTempDirectory()).filePath(QLatin1String(kSocketName));
}

bool TestControlServer::listen()
{
    if (!m_registry.enabled())
        return false;
    QDir().mkpath(QFileInfo(m_socketPath).absolutePath());
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_socketPath); // only one instance runs: a socket here is a leftover
    if (!server->listen(m_socketPath)) {
        Logger::shared().error(QStringLiteral("Test control socket unavailable: ") + server->errorString());
        return false;
    }
    m_server = std::move(server);
    connect(m_server.get(), &QLocalServer::newConnection, this, &TestControlServer::acceptConnections);
    Logger::shared().info(QStringLiteral("Test control socket listening at ") + m_socketPath);
    return true;
}

QJsonObject TestControlServer::answer(const QJsonObject &request)
{
    const QString command = request.value(QStringLiteral("command")).toString();
    if (command == QLatin1String("list")) {
        QList<TestControlEntry> entries = m_registry.entries().values();
        std::sort(entries.begin(), entries.end(),
                  [](const TestControlEntry &a, const TestControlEntry &b) { return a.id < b.id; });
        QJsonArray list;
        for (const TestControlEntry &entry : entries)
            list.append(QJsonObject{{QStringLiteral("id"), entry.id},
                                    {QStringLiteral("kind"), rawValue(entry.kind)},
                                    {QStringLiteral("enabled"), entry.isEnabled}});
        return {{QStringLiteral("ok"), true}, {QStringLiteral("entries"), list}};
    }
    if (command == QLatin1String("invoke")) {
        const QString id = request.value(QStringLiteral("id")).toString();
        const std::optional<TestControlEntry> entry = m_registry.entry(id);
        if (!entry)
            return failure(QStringLiteral("No control with id ") + id);
        if (!entry->isEnabled)
            return failure(QStringLiteral("Control is disabled: ") + id);
        Logger::shared().info(QStringLiteral("Test control invoked: ") + id);
        if (entry->invoke)
            entry->invoke();
        return {{QStringLiteral("ok"), true}};
    }
    if (command == QLatin1String("quit")) {
        QMetaObject::invokeMethod(this, &TestControlServer::quitRequested, Qt::QueuedConnection);
        return {{QStringLiteral("ok"), true}};
    }
    return failure(QStringLiteral("Unknown command"));
}

void TestControlServer::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!SingleInstance::peerIsSameUser(*socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLines(socket); });
        if (socket->bytesAvailable() > 0)
            readLines(socket);
    }
}

void TestControlServer::readLines(QLocalSocket *socket)
{
    while (socket->canReadLine()) {
        const QJsonDocument document = QJsonDocument::fromJson(socket->readLine(kMaximumLineBytes));
        const QJsonObject reply =
            document.isObject() ? answer(document.object()) : failure(QStringLiteral("Malformed request"));
        socket->write(QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
    }
    if (socket->bytesAvailable() > kMaximumLineBytes)
        socket->abort();
}
