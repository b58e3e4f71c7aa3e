#pragma once

#include "foundation/time/Clock.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class TestControlWindows;
class TestControlRegistry;
struct TestControlEntry;

// The automation hooks' socket, served only in test mode (--test-server): a local socket in the
// user's private runtime folder, owner-only, peers of other users refused. One JSON object per line
// in each direction; a client sends its next request once the last one is answered:
//   {"command":"list"}                       -> {"ok":true,"entries":[{"id":..,"kind":..,"enabled":..},...]}
//   {"command":"invoke","id":".."}           -> {"ok":true} at once; the control is performed afterwards,
//                                               on the event loop, so a dialog it opens never holds the answer
//   {"command":"type","id":"..","text":".."} -> {"ok":true} once the text has been typed into the text
//                                               field key by key ("\n" is Return)
//   {"command":"key","window":"..","key":".."} -> {"ok":true,"target":".."} once the key ("Return", "Tab",
//                                               "Shift+Tab") has been pressed and released on the focused
//                                               control of the window's open sheet or of the window
//                                               ("main" when unset); "target" names what took it
//   {"command":"read","id":".."}             -> {"ok":true,"id":..,"kind":..,"enabled":..} and, where the
//                                               control reports them, "text", "checked" and "visible"
//   {"command":"wait","id":"..","timeoutMs":n} -> {"ok":true,"id":..,"kind":..,"enabled":..} once the id is
//                                               registered, or a failure after n ms (10000 when unset);
//                                               the event loop runs on meanwhile
//   {"command":"grab","window":"..","path":".."} or {"command":"grab","id":"..","path":".."}
//                                            -> {"ok":true} once a PNG of the window (with its open menus
//                                               and sheets) or of the control is at the absolute path;
//                                               "appearance":"light" or "dark" draws it in that appearance
//   {"command":"layout","window":"..","width":w,"height":h,"path":".."}
//                                            -> {"ok":true,"facts":{..}}: the window laid out at w x h (without
//                                               them: at the smallest size it takes; with "shown":true instead:
//                                               at the size it has), pictured as a PNG at the
//                                               absolute path (optional) and described as ui/design/LayoutFacts.h
//                                               says, then given back its size
//   {"command":"open","window":"..","timeoutMs":n} -> {"ok":true} once the window is open (or raised) and
//                                               on screen, or a failure after n ms (10000 when unset);
//                                               the event loop runs on meanwhile
//   {"command":"close","window":".."}        -> {"ok":true} at once; the window closes afterwards, as its
//                                               close button would close it
//   {"command":"answer","window":"..","paths":[".."]} -> {"ok":true} once the window's next file panel is
//                                               answered with the paths (none: cancelled) without showing it
//   {"command":"appearance","appearance":"light" or "dark"} -> {"ok":true} once the application is drawn
//                                               in it from now on (sheets built later are built in it)
//   {"command":"quit"}                       -> {"ok":true}, then the application quits
// A failure is {"ok":false,"error":".."}.
//
// Windows: the registry given to the constructor holds the application's controls (the main window,
// its menus and sheets, the settings window); each matter window has a registry of its own, added
// with addWindowRegistry() as "matter:<number>" and addressed by adding "window":"matter:<number>"
// to list, invoke, type, read, wait and a grab by id. `open`, `close` and a grab without an id take the window
// named by "window": "main", "settings", "about" or "matter:<number>".
//
// A client may hang up at any time, also while a control it invoked shows a dialog: its socket is
// only written to while it still exists. Main thread.
class TestControlServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TestControlServer)

public:
    static constexpr auto kSocketName = "test-control.socket";
    static constexpr int kMaximumLineBytes = 64 * 1024;
    static constexpr int kDefaultWaitMs = 10000;

    // `clock` times the waits out.
    TestControlServer(TestControlRegistry &registry, Clock &clock, QString socketPath, QObject *parent = nullptr);
    ~TestControlServer() override;

    // test-control.socket in AppPaths::privateTempDirectory().
    static QString defaultSocketPath();

    // False when the registry is off (not a test run) or the socket cannot be made.
    bool listen();
    QString socketPath() const { return m_socketPath; }

    // Makes `registry` reachable as `window` (e.g. "matter:2026-00123") until it is destroyed or
    // another registry is added under the same name.
    void addWindowRegistry(const QString &window, TestControlRegistry &registry);
    // Where windows are opened and pictured and the appearance is set; none (the default): those fail.
    void setWindows(TestControlWindows *windows) { m_windows = windows; }

signals:
    void quitRequested();

private:
    struct Waiting
    {
        QString window;
        QString id;
        ScheduledCallPtr timeout;
    };

    void acceptConnections();
    void readLines(QLocalSocket *socket);
    // Answers `request` at once, or marks the socket busy and answers it later (type, wait, key, open).
    void handle(QLocalSocket *socket, const QJsonObject &request);
    // Writes `answer` to the socket while it exists and reads its next request.
    void finish(const QPointer<QLocalSocket> &socket, const QJsonObject &answer);
    void write(QLocalSocket *socket, const QJsonObject &answer);
    void settleWaits();

    TestControlRegistry *registryFor(const QString &window) const;
    std::optional<TestControlEntry> entryFor(const QJsonObject &request) const;
    QJsonObject list(const QString &window) const;
    QJsonObject invoke(const QJsonObject &request);
    QJsonObject drop(const QJsonObject &request);
    void type(QLocalSocket *socket, const QJsonObject &request);
    QJsonObject read(const QJsonObject &request) const;
    void wait(QLocalSocket *socket, const QJsonObject &request);
    void open(QLocalSocket *socket, const QJsonObject &request);
    QJsonObject close(const QJsonObject &request);
    QJsonObject setAppearance(const QJsonObject &request);
    QJsonObject answerFilePanel(const QJsonObject &request);
    QJsonObject grab(const QJsonObject &request);
    void key(QLocalSocket *socket, const QJsonObject &request);
    QJsonObject layout(const QJsonObject &request);

    TestControlRegistry &m_registry;
    Clock &m_clock;
    const QString m_socketPath;
    std::unique_ptr<QLocalServer> m_server;
    QHash<QString, QPointer<TestControlRegistry>> m_windowRegistries;
    TestControlWindows *m_windows = nullptr;
    // Sockets whose request is answered later; no further line is read from them until then.
    QSet<QLocalSocket *> m_busy;
    QHash<QLocalSocket *, Waiting> m_waiting;
};
