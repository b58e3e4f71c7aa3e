#pragma once

#include <QJsonObject>
#include <QLocalSocket>
#include <QString>
#include <QStringList>

// A client of the application's control socket: one JSON object per line each way, one request at a
// time. Waits run the event loop, so a server in the same process answers too.
class ControlSocketClient final
{
public:
    explicit ControlSocketClient(QString socketPath);

    // Connects, trying again until the socket answers or `timeoutMs` has passed.
    bool connectToServer(int timeoutMs = 30000);
    bool isConnected() const { return m_socket.state() == QLocalSocket::ConnectedState; }
    // Hangs up at once, whatever is still unanswered.
    void hangUp();

    // Sends `request` and returns its answer; {"ok":false,"error":...} when none came in time.
    QJsonObject ask(const QJsonObject &request, int timeoutMs = 30000);
    // The requests the socket knows, as one call each; each returns the answer's "ok".
    bool invoke(const QString &id, const QString &window = {});
    bool type(const QString &id, const QString &text, const QString &window = {});
    // Presses one key ("Return", "Tab", "Shift+Tab") on what has the keyboard focus in the window's
    // open sheet, or in the window ("main" when none is named).
    bool key(const QString &keys, const QString &window = {});
    // Drops the files (paths) on a drop target, as file URLs.
    bool drop(const QString &id, const QStringList &files, const QString &window = {});
    bool wait(const QString &id, int timeoutMs = 10000, const QString &window = {});
    // The answer to "read" (text, checked, enabled, visible as the control reports them).
    QJsonObject read(const QString &id, const QString &window = {});

private:
    QString m_path;
    QLocalSocket m_socket;
};
