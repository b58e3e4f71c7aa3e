#include "ControlSocketClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

// Runs the event loop until `socket` has a whole line or `timeoutMs` has passed. Unlike
// QTest::qWaitFor, which sleeps 10 ms between passes with the loop stopped, this blocks in the loop
// itself, so a server in the same process keeps its timers and a bench's stall recorder sees only
// the server's own work.
bool waitForLine(QLocalSocket &socket, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake; // ends the last wait at the deadline
    wake.setSingleShot(true);
    wake.start(timeoutMs);
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || socket.state() != QLocalSocket::ConnectedState)
            return socket.canReadLine();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

QJsonObject inWindow(QJsonObject request, const QString &window)
{
    if (!window.isEmpty())
        request.insert(QStringLiteral("window"), window);
    return request;
}

} // namespace

ControlSocketClient::ControlSocketClient(QString socketPath) : m_path(std::move(socketPath)) { }

bool ControlSocketClient::connectToServer(int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            m_socket.abort();
            m_socket.connectToServer(m_path);
            return m_socket.waitForConnected(200);
        },
        timeoutMs);
}

void ControlSocketClient::hangUp()
{
    m_socket.abort();
}

QJsonObject ControlSocketClient::ask(const QJsonObject &request, int timeoutMs)
{
    m_socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    m_socket.flush();
    if (!waitForLine(m_socket, timeoutMs))
        return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("no answer in time")}};
    return QJsonDocument::fromJson(m_socket.readLine()).object();
}

bool ControlSocketClient::invoke(const QString &id, const QString &window)
{
    return ask(inWindow({{QStringLiteral("command"), QStringLiteral("invoke")}, {QStringLiteral("id"), id}}, window))
        .value(QStringLiteral("ok"))
        .toBool();
}

bool ControlSocketClient::type(const QString &id, const QString &text, const QString &window)
{
    return ask(inWindow({{QStringLiteral("command"), QStringLiteral("type")},
                         {QStringLiteral("id"), id},
                         {QStringLiteral("text"), text}},
                        window))
        .value(QStringLiteral("ok"))
        .toBool();
}

bool ControlSocketClient::key(const QString &keys, const QString &window)
{
    return ask(inWindow({{QStringLiteral("command"), QStringLiteral("key")}, {QStringLiteral("key"), keys}}, window))
        .value(QStringLiteral("ok"))
        .toBool();
}

bool ControlSocketClient::drop(const QString &id, const QStringList &files, const QString &window)
{
    QJsonArray urls;
    for (const QString &file : files)
        urls.append(QUrl::fromLocalFile(file).toString());
    return ask(inWindow({{QStringLiteral("command"), QStringLiteral("drop")},
                         {QStringLiteral("id"), id},
                         {QStringLiteral("urls"), urls}},
                        window))
        .value(QStringLiteral("ok"))
        .toBool();
}

bool ControlSocketClient::wait(const QString &id, int timeoutMs, const QString &window)
{
    return ask(inWindow({{QStringLiteral("command"), QStringLiteral("wait")},
                         {QStringLiteral("id"), id},
                         {QStringLiteral("timeoutMs"), timeoutMs}},
                        window),
               timeoutMs + 10000)
        .value(QStringLiteral("ok"))
        .toBool();
}

QJsonObject ControlSocketClient::read(const QString &id, const QString &window)
{
    return ask(inWindow({{QStringLiteral("command"), QStringLiteral("read")}, {QStringLiteral("id"), id}}, window));
}
