#include "app/SingleInstance.h"

#include "foundation/files/AppPaths.h"
#include "foundation/logging/Logger.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>

#include <algorithm>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray kAcknowledgement = QByteArrayLiteral("ok\n");
// The refusal names the running instance's mode.
const QByteArray kRefusedToTestMode = QByteArrayLiteral("refused test-mode\n");
const QByteArray kRefusedToNormal = QByteArrayLiteral("refused normal\n");
// A request the running instance could not take: longer than kMaximumRequestBytes, or not a request.
const QByteArray kRefusedTooLong = QByteArrayLiteral("refused too-long\n");
const QByteArray kRefusedMalformed = QByteArrayLiteral("refused malformed\n");
// Set on a connection whose request was refused: what it sends afterwards is read and dropped.
constexpr auto kRefusedProperty = "velloxRequestRefused";

QByteArray encodeRequest(const QStringList &arguments, const QString &workingDirectory, bool testMode)
{
    QJsonObject request{{QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)},
                        {QStringLiteral("workingDirectory"), workingDirectory},
                        {QStringLiteral("testMode"), testMode}};
    // The desktop's permission to take the focus, given to this launch: the running instance's
    // raised window may take it only with it.
    for (const char *variable : SingleInstance::kActivationVariables) {
        const QString token = qEnvironmentVariable(variable);
        if (!token.isEmpty())
            request.insert(QLatin1String(variable), token);
    }
    return QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
}

// A token as the desktop makes them: printable ASCII without blanks, not overly long.
bool plausibleToken(const QString &token)
{
    if (token.isEmpty() || token.size() > 512)
        return false;
    return std::all_of(token.cbegin(), token.cend(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; });
}

QString refusalReason(bool launchInTestMode)
{
    if (launchInTestMode) {
        return QStringLiteral("Vellox is already running as the normal application for this user, and a test-mode "
                              "start is never handed to it (it would act on the real practice). Give the test run "
                              "a runtime folder of its own (XDG_RUNTIME_DIR), as scripts/run does, or quit Vellox "
                              "first.");
    }
    return QStringLiteral("Vellox is already running in test mode with this runtime folder, and a normal start is "
                          "never handed to a test run. Quit the test run first, or start it with a runtime folder "
                          "of its own (XDG_RUNTIME_DIR).");
}

} // namespace

SingleInstance::SingleInstance(QString socketPath, bool testMode, QObject *parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_testMode(testMode)
{ }

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close(); // removes the socket file
}

QString SingleInstance::defaultSocketPath()
{
    return QDir(AppPaths::privateTempDirectory()).filePath(QLatin1String(kSocketName));
}

SingleInstance::Forwarding SingleInstance::forward(const QString &socketPath, const QStringList &arguments,
                                                   const QString &workingDirectory, bool testMode, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return {};
    // From here a running instance listens: whatever becomes of the request, this launch must not
    // become a second instance on the same data.
    const auto unanswered = [](const QString &why) {
        return Forwarding{Forwarding::Outcome::refused,
                          QStringLiteral("Vellox is already running for this user, but it did not take this "
                                         "start's request (")
                              + why + QStringLiteral("). Nothing was opened; try again, or quit Vellox first.")};
    };
    socket.write(encodeRequest(arguments, workingDirectory, testMode));
    QByteArray answer;
    QDeadlineTimer deadline(timeoutMs);
    while (!answer.contains('\n')) {
        // Written and answered on the same wait: the answer can come before the last byte leaves
        // (a refusal of a request that is too long).
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 1)));
        else
            socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
        answer += socket.readAll();
        if (answer.contains('\n'))
            break;
        if (socket.state() != QLocalSocket::ConnectedState)
            return unanswered(QStringLiteral("the connection closed without an answer"));
        if (deadline.hasExpired())
            return unanswered(QStringLiteral("no answer within %1 ms").arg(timeoutMs));
    }
    if (answer.startsWith(kAcknowledgement))
        return {Forwarding::Outcome::forwarded, {}};
    if (answer.startsWith(kRefusedToTestMode) || answer.startsWith(kRefusedToNormal))
        return {Forwarding::Outcome::refused, refusalReason(testMode)};
    if (answer.startsWith(kRefusedTooLong))
        return unanswered(QStringLiteral("the request is longer than %1 bytes").arg(kMaximumRequestBytes));
    return unanswered(QStringLiteral("it answered: ") + QString::fromUtf8(answer.left(answer.indexOf('\n'))));
}

bool SingleInstance::listen()
{
    if (isListening())
        return true;
    // Someone answering there is another instance. (An owner-only server is bound aside and
    // renamed into place, which would silently take the path over, so ask first.)
    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    if (probe.waitForConnected(500))
        return false;
    QDir().mkpath(QFileInfo(m_socketPath).absolutePath());
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_socketPath)) {
        if (server->serverError() != QAbstractSocket::AddressInUseError)
            return false;
        // Nobody answered: the socket is a leftover of a process that no longer runs.
        QLocalServer::removeServer(m_socketPath);
        if (!server->listen(m_socketPath))
            return false;
    }
    m_server = std::move(server);
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

bool SingleInstance::peerIsSameUser(const QLocalSocket &socket)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    const int descriptor = int(socket.socketDescriptor());
    if (descriptor < 0 || getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(*socket)) {
            Logger::shared().warning(QStringLiteral("Refused a launch request from another user"));
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        if (socket->bytesAvailable() > 0)
            readRequest(socket);
    }
}

void SingleInstance::readRequest(QLocalSocket *socket)
{
    if (socket->property(kRefusedProperty).toBool()) {
        (void)socket->readAll(); // the rest of a refused request
        return;
    }
    const auto refuse = [socket](const QByteArray &answer) {
        // Answered, so that the later start knows an instance runs; what it still sends is dropped
        // until it closes.
        socket->setProperty(kRefusedProperty, true);
        (void)socket->readAll();
        socket->write(answer);
        socket->flush();
    };
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaximumRequestBytes) {
            Logger::shared().warning(
                QStringLiteral("Refused a launch request longer than %1 bytes").arg(kMaximumRequestBytes));
            refuse(kRefusedTooLong);
        }
        return;
    }
    const QByteArray line = socket->readLine(kMaximumRequestBytes + 2);
    if (!line.endsWith('\n') || line.size() > kMaximumRequestBytes) {
        Logger::shared().warning(
            QStringLiteral("Refused a launch request longer than %1 bytes").arg(kMaximumRequestBytes));
        refuse(kRefusedTooLong);
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(line);
    const QJsonArray arguments = document.object().value(QStringLiteral("arguments")).toArray();
    if (!document.isObject() || arguments.isEmpty()) {
        Logger::shared().warning(QStringLiteral("Ignored a malformed launch request"));
        refuse(kRefusedMalformed);
        return;
    }
    if (document.object().value(QStringLiteral("testMode")).toBool() != m_testMode) {
        Logger::shared().warning(m_testMode ? QStringLiteral("Refused a launch request from a normal start: this "
                                                             "instance runs in test mode")
                                            : QStringLiteral("Refused a launch request from a test-mode start: this "
                                                             "instance is the normal application"));
        socket->write(m_testMode ? kRefusedToTestMode : kRefusedToNormal);
        socket->flush();
        return;
    }
    QStringList list;
    for (const QJsonValue &argument : arguments)
        list.append(argument.toString());
    // The tokens go where the window system looks for them when the window is next activated
    // (Wayland's reads XDG_ACTIVATION_TOKEN and clears it).
    for (const char *variable : kActivationVariables) {
        const QString token = document.object().value(QLatin1String(variable)).toString();
        if (plausibleToken(token))
            qputenv(variable, token.toLatin1());
    }
    socket->write(kAcknowledgement);
    socket->flush();
    emit requestReceived(list, document.object().value(QStringLiteral("workingDirectory")).toString());
}
