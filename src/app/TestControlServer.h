#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class TestControlRegistry;

// The automation hooks' socket, served only in test mode (--test-server): a local socket in the
// user's private runtime folder, owner-only, peers of other users refused. One JSON object per line
// in each direction:
//   {"command":"list"}              -> {"ok":true,"entries":[{"id":..,"kind":..,"enabled":..},...]}
//   {"command":"invoke","id":"..."} -> {"ok":true} once performed, or {"ok":false,"error":".."}
//   {"command":"quit"}              -> {"ok":true}, then the application quits
// Main thread.
class TestControlServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TestControlServer)

public:
    static constexpr auto kSocketName = "test-control.socket";
    static constexpr int kMaximumLineBytes = 64 * 1024;

    TestControlServer(TestControlRegistry &registry, QString socketPath, QObject *parent = nullptr);
    ~TestControlServer() override;

    // test-control.socket in AppPaths::privateTempDirectory().
    static QString defaultSocketPath();

    // False when the registry is off (not a test run) or the socket cannot be made.
    bool listen();
    QString socketPath() const { return m_socketPath; }

    // The answer to one request.
    QJsonObject answer(const QJsonObject &request);

signals:
    void quitRequested();

private:
    void acceptConnections();
    void readLines(QLocalSocket *socket);

    TestControlRegistry &m_registry;
    const QString m_socketPath;
    std::unique_ptr<QLocalServer> m_server;
};
