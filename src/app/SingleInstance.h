#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

// One running application per user. The first process listens on a local socket in the user's
// private runtime folder; a later launch hands its arguments (and working folder, so that relative
// paths keep their meaning) to it and exits. Only processes of the same user are heard: the socket
// is owner-only and the peer's user id is checked on every connection. A test-mode instance and a
// normal one never hand requests to each other: a test run's request would otherwise land in the
// user's real practice (and a real request in a test run), so the running instance refuses it and
// the later launch says why. Main thread.
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    static constexpr auto kSocketName = "instance.socket";
    static constexpr int kMaximumRequestBytes = 64 * 1024;
    // The desktop's activation tokens a later launch hands on with its request (Wayland's, and the
    // X11 startup notification's); the running instance takes them into its own environment, so that
    // the window it raises for the request is given the focus.
    static constexpr const char *kActivationVariables[] = {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"};

    // What became of a launch's request.
    struct Forwarding
    {
        enum class Outcome {
            forwarded,  // the running instance took it
            noInstance, // none listens
            refused,    // an instance listens and did not take it: of the other mode, the request
                        // too long, or no answer in time
        };
        Outcome outcome = Outcome::noInstance;
        QString reason; // for refused: why, for the person who started it
    };

    // `socketPath` is the socket's full path (defaultSocketPath() in the application); `testMode`
    // whether this process runs in test mode (the test server launch flag).
    SingleInstance(QString socketPath, bool testMode, QObject *parent = nullptr);
    ~SingleInstance() override;

    // instance.socket in AppPaths::privateTempDirectory() ($XDG_RUNTIME_DIR/vellox).
    static QString defaultSocketPath();

    // Hands `arguments` (program first) of a launch in test mode or not to the running instance.
    // Once a listener is reached the outcome is never noInstance: a request it refuses (over
    // kMaximumRequestBytes, of the other mode) or leaves unanswered is refused, with the reason.
    static Forwarding forward(const QString &socketPath, const QStringList &arguments, const QString &workingDirectory,
                              bool testMode, int timeoutMs = 3000);

    // Starts listening. A socket left behind by a process that no longer runs is replaced; false
    // when another instance answers there (or the socket cannot be made).
    bool listen();
    bool isListening() const;
    QString socketPath() const { return m_socketPath; }

    // True when the connected peer runs as this user (Linux peer credentials).
    static bool peerIsSameUser(const QLocalSocket &socket);

signals:
    // A later launch's arguments (program first) and working folder.
    void requestReceived(const QStringList &arguments, const QString &workingDirectory);

private:
    void acceptConnections();
    void readRequest(QLocalSocket *socket);

    const QString m_socketPath;
    const bool m_testMode;
    std::unique_ptr<QLocalServer> m_server;
};
