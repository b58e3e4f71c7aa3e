/*
 * Answers test commands sent as lines of JSON over a local socket, one object per line each way.
 * readLines() splits the input and handle() picks the command, whose answer is written at once or
 * later through finish(). A socket in m_busy has an answer outstanding and its further lines stay
 * unread, so answers keep the order of the requests. The commands invoke, drop and type run from
 * the event loop and look their control up again there, since it may have gone in the meantime.
 */
#include "app/TestControlServer.h"

#include "app/SingleInstance.h"
#include "appmodel/TestControlWindows.h"
#include "foundation/files/AppPaths.h"
#include "foundation/logging/Logger.h"
#include "foundation/testcontrol/TestControlRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

namespace {

QJsonObject failure(const QString &error)
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

QJsonObject success()
{
    return {{QStringLiteral("ok"), true}};
}

// Carries no "ok" of its own, because list() nests these objects. The callers that answer with a
// single control add it.
QJsonObject described(const TestControlEntry &entry)
{
    return {{QStringLiteral("id"), entry.id},
            {QStringLiteral("kind"), rawValue(entry.kind)},
            {QStringLiteral("enabled"), entry.isEnabled}};
}

QString windowOf(const QJsonObject &request)
{
    return request.value(QStringLiteral("window")).toString();
}

QString idOf(const QJsonObject &request)
{
    return request.value(QStringLiteral("id")).toString();
}

// For id "save" and window "notes" this reads "No control with id save in window notes". Without a
// window the second half is left out.
QString noControl(const QJsonObject &request)
{
    const QString window = windowOf(request);
    return QStringLiteral("No control with id ") + idOf(request)
        + (window.isEmpty() ? QString() : QStringLiteral(" in window ") + window);
}

} // namespace

TestControlServer::TestControlServer(TestControlRegistry &registry, Clock &clock, QString socketPath, QObject *parent)
    : QObject(parent), m_registry(registry), m_clock(clock), m_socketPath(std::move(socketPath))
{
    // Each change of the registry may bring the control that a waiting client asked for.
    connect(&m_registry, &TestControlRegistry::entriesChanged, this, &TestControlServer::settleWaits);
}

TestControlServer::~TestControlServer()
{
    // The server's sockets go first, while the sets their destruction updates still exist.
    if (m_server)
        m_server->close();
    m_server.reset();
}

QString TestControlServer::defaultSocketPath()
{
    return QDir(AppPaths::privateTempDirectory()).filePath(QLatin1String(kSocketName));
}

// Returns false without touching the file system when the registry is disabled. m_server is set
// only after listening has succeeded, so a failed attempt leaves it as it was.
bool TestControlServer::listen()
{
    if (!m_registry.enabled())
        return false;
    QDir().mkpath(QFileInfo(m_socketPath).absolutePath());
    auto server = std::make_unique<QLocalServer>();
    // Limits the socket to the current user. It has to be set before listen(), which creates the
    // socket with these options.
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

void TestControlServer::addWindowRegistry(const QString &window, TestControlRegistry &registry)
{
    m_windowRegistries.insert(window, &registry);
    connect(&registry, &TestControlRegistry::entriesChanged, this, &TestControlServer::settleWaits);
    // A client may already be waiting for a control in this window, and the registry may hold it
    // before its next change.
    settleWaits();
}

void TestControlServer::acceptConnections()
{
    // One newConnection signal can stand for several pending sockets, so all of them are taken.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Both containers use the bare pointer as key. Without this removal, a later socket at the
        // same address would count as busy or waiting.
        connect(socket, &QObject::destroyed, this, [this, socket] {
            m_busy.remove(socket);
            m_waiting.remove(socket);
        });
        // Checked before readyRead is connected, so no line from another user's process is parsed.
        if (!SingleInstance::peerIsSameUser(*socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLines(socket); });
        // Data that came before the connection above was made has already had its readyRead, so it
        // is read here.
        if (socket->bytesAvailable() > 0)
            readLines(socket);
    }
}

void TestControlServer::readLines(QLocalSocket *socket)
{
    // Nothing run from here opens a dialog; the guard still keeps a socket freed meanwhile untouched.
    const QPointer<QLocalSocket> guard(socket);
    // The busy check is repeated for each line, because handling one may leave the socket waiting
    // for a later answer. finish() takes up the remaining lines.
    while (guard && !m_busy.contains(socket) && socket->canReadLine()) {
        const QJsonDocument document = QJsonDocument::fromJson(socket->readLine(kMaximumLineBytes));
        if (document.isObject())
            handle(socket, document.object());
        else
            write(socket, failure(QStringLiteral("Malformed request")));
    }
    // What is left is an unfinished line or lines held back by a pending command. Beyond the limit
    // the connection is dropped, or a client that never ends its line could fill memory.
    if (guard && socket->bytesAvailable() > kMaximumLineBytes)
        socket->abort();
}

void TestControlServer::handle(QLocalSocket *socket, const QJsonObject &request)
{
    // The four commands tested first write their own answers, since these may come later. The
    // others return an answer that is written at the end. A missing command reads as an empty
    // string and is answered as unknown.
    const QString command = request.value(QStringLiteral("command")).toString();
    if (command == QLatin1String("type"))
        return type(socket, request);
    if (command == QLatin1String("wait"))
        return wait(socket, request);
    if (command == QLatin1String("key"))
        return key(socket, request);
    if (command == QLatin1String("open"))
        return open(socket, request);
    QJsonObject answer;
    if (command == QLatin1String("list")) {
        answer = list(windowOf(request));
    } else if (command == QLatin1String("invoke")) {
        answer = invoke(request);
    } else if (command == QLatin1String("drop")) {
        answer = drop(request);
    } else if (command == QLatin1String("read")) {
        answer = read(request);
    } else if (command == QLatin1String("close")) {
        answer = close(request);
    } else if (command == QLatin1String("answer")) {
        answer = answerFilePanel(request);
    } else if (command == QLatin1String("appearance")) {
        answer = setAppearance(request);
    } else if (command == QLatin1String("grab")) {
        answer = grab(request);
    } else if (command == QLatin1String("layout")) {
        answer = layout(request);
    } else if (command == QLatin1String("quit")) {
        // Queued, so the answer is written before anyone acts on the request to quit.
        QMetaObject::invokeMethod(this, &TestControlServer::quitRequested, Qt::QueuedConnection);
        answer = success();
    } else {
        answer = failure(QStringLiteral("Unknown command"));
    }
    write(socket, answer);
}

// Ends a command that had marked its socket busy. The socket may have been deleted by now, in
// which case its entry in m_busy is already gone.
void TestControlServer::finish(const QPointer<QLocalSocket> &socket, const QJsonObject &answer)
{
    if (!socket)
        return;
    m_busy.remove(socket.data());
    write(socket.data(), answer);
    // Lines that arrived while the socket was busy will not raise readyRead again, so reading
    // resumes here. Queued, so that the next command does not run inside the caller, which may be
    // in the middle of a loop, as settleWaits() is.
    QMetaObject::invokeMethod(
        this,
        [this, socket] {
            if (socket)
                readLines(socket.data());
        },
        Qt::QueuedConnection);
}

void TestControlServer::write(QLocalSocket *socket, const QJsonObject &answer)
{
    // Compact JSON holds no raw line break, even where a string contains one, so the newline marks
    // the end of the answer.
    if (socket->state() == QLocalSocket::ConnectedState)
        socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
}

// An empty name, "main" and "settings" share the registry given to the constructor. For a name
// that was not added the result is null, which callers must check.
TestControlRegistry *TestControlServer::registryFor(const QString &window) const
{
    if (window.isEmpty() || window == QLatin1String("main") || window == QLatin1String("settings"))
        return &m_registry;
    return m_windowRegistries.value(window).data();
}

// An unknown window and an unknown id both give an empty result, so noControl() words its message
// to fit either.
std::optional<TestControlEntry> TestControlServer::entryFor(const QJsonObject &request) const
{
    const TestControlRegistry *registry = registryFor(windowOf(request));
    return registry ? registry->entry(idOf(request)) : std::nullopt;
}

QJsonObject TestControlServer::list(const QString &window) const
{
    const TestControlRegistry *registry = registryFor(window);
    if (!registry)
        return failure(QStringLiteral("No window ") + window);
    QList<TestControlEntry> entries = registry->entries().values();
    // Sorted by id, so the answer does not depend on the order in which the registry keeps its
    // entries.
    std::sort(entries.begin(), entries.end(),
              [](const TestControlEntry &a, const TestControlEntry &b) { return a.id < b.id; });
    QJsonArray listed;
    for (const TestControlEntry &entry : entries)
        listed.append(described(entry));
    return {{QStringLiteral("ok"), true}, {QStringLiteral("entries"), listed}};
}

// Success means that the control was there and enabled when asked, not that its action has run.
QJsonObject TestControlServer::invoke(const QJsonObject &request)
{
    const std::optional<TestControlEntry> entry = entryFor(request);
    if (!entry)
        return failure(noControl(request));
    if (!entry->isEnabled)
        return failure(QStringLiteral("Control is disabled: ") + entry->id);
    // Performed once the answer is on its way: what the control opens may run for as long as it likes.
    QMetaObject::invokeMethod(
        this,
        [this, request] {
            // The client already has its answer, so a control that has gone or been disabled since
            // is only logged.
            const std::optional<TestControlEntry> current = entryFor(request);
            if (!current || !current->isEnabled) {
                Logger::shared().warning(QStringLiteral("Test control left the screen before it was invoked: ")
                                         + idOf(request));
                return;
            }
            Logger::shared().info(QStringLiteral("Test control invoked: ") + current->id);
            if (current->invoke)
                current->invoke();
        },
        Qt::QueuedConnection);
    return success();
}

QJsonObject TestControlServer::drop(const QJsonObject &request)
{
    const std::optional<TestControlEntry> entry = entryFor(request);
    if (!entry)
        return failure(noControl(request));
    // Needs both the right kind and a drop function, because the queued part calls that function
    // directly.
    if (entry->kind != TestControlKind::dropTarget || !entry->access.drop)
        return failure(QStringLiteral("Not a drop target: ") + entry->id);
    if (!entry->isEnabled)
        return failure(QStringLiteral("Control is disabled: ") + entry->id);
    QList<QUrl> files;
    // Checks the whole list before anything is queued, so one URL that is not a local file refuses
    // the drop and no part of it is delivered. A request without "urls" passes on an empty list.
    for (const QJsonValue &value : request.value(QStringLiteral("urls")).toArray()) {
        const QUrl url(value.toString());
        if (!url.isLocalFile())
            return failure(QStringLiteral("Not a file URL: ") + value.toString());
        files.append(url);
    }
    // Delivered from the event loop, like invoke.
    QMetaObject::invokeMethod(
        this,
        [this, request, files] {
            const std::optional<TestControlEntry> current = entryFor(request);
            if (!current || !current->access.drop)
                return;
            Logger::shared().info(QStringLiteral("Test control dropped on: ") + current->id);
            current->access.drop(files);
        },
        Qt::QueuedConnection);
    return success();
}

// Unlike invoke(), the answer waits for the work, so a client that has read it knows the text is
// in. Refusals are written directly and never mark the socket busy.
void TestControlServer::type(QLocalSocket *socket, const QJsonObject &request)
{
    const std::optional<TestControlEntry> entry = entryFor(request);
    if (!entry)
        return write(socket, failure(noControl(request)));
    if (entry->kind != TestControlKind::textField || !entry->access.type)
        return write(socket, failure(QStringLiteral("Not a text field: ") + entry->id));
    if (!entry->isEnabled)
        return write(socket, failure(QStringLiteral("Control is disabled: ") + entry->id));
    // Typed from the event loop, like invoke, and answered once typed.
    m_busy.insert(socket);
    QMetaObject::invokeMethod(
        this,
        [this, socket = QPointer<QLocalSocket>(socket), request] {
            // The text is typed even if the client has disconnected, as only finish() looks at the
            // socket.
            const std::optional<TestControlEntry> current = entryFor(request);
            if (!current || !current->access.type)
                return finish(socket, failure(noControl(request)));
            Logger::shared().info(QStringLiteral("Test control typed into: ") + current->id);
            current->access.type(request.value(QStringLiteral("text")).toString());
            finish(socket, success());
        },
        Qt::QueuedConnection);
}

void TestControlServer::key(QLocalSocket *socket, const QJsonObject &request)
{
    if (!m_windows)
        return write(socket, failure(QStringLiteral("No windows in this application")));
    // Pressed from the event loop, like typing, and answered once pressed.
    m_busy.insert(socket);
    QMetaObject::invokeMethod(
        this,
        [this, socket = QPointer<QLocalSocket>(socket), request] {
            const QString keys = request.value(QStringLiteral("key")).toString();
            // Answered from the event loop once the key is in: after what the key set going, or, where
            // it opens a menu that holds this call until it closes, from the menu's own loop, so that
            // the client's next keys can close it.
            const std::optional<QString> error =
                m_windows->pressKey(windowOf(request), keys, [this, socket, &keys](const QString &target) {
                    Logger::shared().info(QStringLiteral("Test control key pressed: ") + keys + QStringLiteral(" on ")
                                          + target);
                    QJsonObject answer = success();
                    answer.insert(QStringLiteral("target"), target);
                    QMetaObject::invokeMethod(
                        this, [this, socket, answer] { finish(socket, answer); }, Qt::QueuedConnection);
                });
            if (error)
                finish(socket, failure(*error));
        },
        Qt::QueuedConnection);
}

// Text, checked and visible are left out, not sent as null, when the control does not report them.
// A control with no read function still gets its id, kind and enabled state.
QJsonObject TestControlServer::read(const QJsonObject &request) const
{
    const std::optional<TestControlEntry> entry = entryFor(request);
    if (!entry)
        return failure(noControl(request));
    QJsonObject answer = described(*entry);
    answer.insert(QStringLiteral("ok"), true);
    if (entry->access.read) {
        const TestControlReading reading = entry->access.read();
        if (reading.text)
            answer.insert(QStringLiteral("text"), *reading.text);
        if (reading.checked)
            answer.insert(QStringLiteral("checked"), *reading.checked);
        if (reading.isVisible)
            answer.insert(QStringLiteral("visible"), *reading.isVisible);
    }
    return answer;
}

void TestControlServer::wait(QLocalSocket *socket, const QJsonObject &request)
{
    // A missing timeoutMs takes the default, and so does one sent as a string, such as "250".
    const int timeoutMs = request.value(QStringLiteral("timeoutMs")).toInt(kDefaultWaitMs);
    if (timeoutMs < 0)
        return write(socket, failure(QStringLiteral("timeoutMs is negative")));
    // Being registered is enough: a disabled control also ends the wait, and its answer says
    // "enabled": false.
    if (const std::optional<TestControlEntry> entry = entryFor(request)) {
        QJsonObject answer = described(*entry);
        answer.insert(QStringLiteral("ok"), true);
        return write(socket, answer);
    }
    // Marked busy before the wait is stored, so the client's next lines stay unread until
    // settleWaits() or the timeout calls finish().
    m_busy.insert(socket);
    const QString message = QStringLiteral("Timed out waiting for control ") + idOf(request);
    m_waiting.insert(socket,
                     Waiting{windowOf(request), idOf(request),
                             m_clock.callAfter(std::chrono::milliseconds(timeoutMs), this,
                                               [this, socket = QPointer<QLocalSocket>(socket), message] {
                                                   // A client that has gone has already been taken out
                                                   // of m_waiting by the handler for its destruction.
                                                   if (!socket)
                                                       return;
                                                   m_waiting.remove(socket.data());
                                                   finish(socket, failure(message));
                                               })});
}

void TestControlServer::settleWaits()
{
    // Loops over a copy of the keys, because entries are removed on the way.
    const QList<QLocalSocket *> sockets = m_waiting.keys();
    for (QLocalSocket *socket : sockets) {
        const Waiting waiting = m_waiting.value(socket);
        // A window that has not been added yet gives no registry. The wait then stays in place
        // until the window comes or the time runs out.
        const TestControlRegistry *registry = registryFor(waiting.window);
        const std::optional<TestControlEntry> entry = registry ? registry->entry(waiting.id) : std::nullopt;
        if (!entry)
            continue;
        // Cancelled before the answer goes out, or the timeout would send this client a second
        // one.
        waiting.timeout->cancel();
        m_waiting.remove(socket);
        QJsonObject answer = described(*entry);
        answer.insert(QStringLiteral("ok"), true);
        finish(socket, answer);
    }
}

void TestControlServer::open(QLocalSocket *socket, const QJsonObject &request)
{
    if (!m_windows)
        return write(socket, failure(QStringLiteral("No windows in this application")));
    const int timeoutMs = request.value(QStringLiteral("timeoutMs")).toInt(kDefaultWaitMs);
    if (timeoutMs < 0)
        return write(socket, failure(QStringLiteral("timeoutMs is negative")));
    // Answered once: when the window is on screen or cannot be opened, or when the time is up.
    struct Opening
    {
        QPointer<QLocalSocket> socket;
        ScheduledCallPtr timeout;
        bool answered = false;
    };
    // Shared by the timeout and the window's callback, either of which may come first and must
    // find out whether the other has answered.
    auto opening = std::make_shared<Opening>(Opening{.socket = socket, .timeout = {}});
    auto answer = [server = QPointer<TestControlServer>(this), opening](const QJsonObject &reply) {
        // The first caller wins. If the window shows after 300 ms of a 5000 ms limit, its callback
        // answers and cancels the timeout. If the time runs out first, a late callback stops here.
        // The callback may also outlive the server, hence the guarded pointer.
        if (!server || std::exchange(opening->answered, true))
            return;
        // Taking the call out of opening also drops the reference to it, while the call's own
        // function refers back to opening.
        if (ScheduledCallPtr timeout = std::exchange(opening->timeout, {}))
            timeout->cancel();
        server->finish(opening->socket, reply);
    };
    const QString window = windowOf(request);
    m_busy.insert(socket);
    // Set before openWindow(), whose callback may run at once. Set afterwards, the timeout would
    // stay pending although the answer had gone out.
    opening->timeout = m_clock.callAfter(std::chrono::milliseconds(timeoutMs), this, [answer, window] {
        answer(failure(QStringLiteral("Timed out waiting for window ") + window + QStringLiteral(" to show")));
    });
    m_windows->openWindow(window,
                          [answer](std::optional<QString> error) { answer(error ? failure(*error) : success()); });
}

QJsonObject TestControlServer::close(const QJsonObject &request)
{
    if (!m_windows)
        return failure(QStringLiteral("No windows in this application"));
    const std::optional<QString> error = m_windows->closeWindow(windowOf(request));
    return error ? failure(*error) : success();
}

// A request without "paths" hands an empty list to the panel, and an entry that is not a string
// becomes an empty path.
QJsonObject TestControlServer::answerFilePanel(const QJsonObject &request)
{
    if (!m_windows)
        return failure(QStringLiteral("No windows in this application"));
    QStringList paths;
    for (const QJsonValue &path : request.value(QStringLiteral("paths")).toArray())
        paths.append(path.toString());
    const std::optional<QString> error = m_windows->answerFilePanel(windowOf(request), paths);
    return error ? failure(*error) : success();
}

QJsonObject TestControlServer::setAppearance(const QJsonObject &request)
{
    if (!m_windows)
        return failure(QStringLiteral("No windows in this application"));
    const QString appearance = request.value(QStringLiteral("appearance")).toString();
    if (!m_windows->setAppearance(appearance))
        return failure(QStringLiteral("Unknown appearance ") + appearance);
    return success();
}

// Pictures one control when the request has an "id", otherwise a whole window. An "id" and a
// "path" alone work without m_windows, but a whole window or an "appearance" needs it.
QJsonObject TestControlServer::grab(const QJsonObject &request)
{
    const QString path = request.value(QStringLiteral("path")).toString();
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return failure(QStringLiteral("grab needs an absolute path"));
    const QString appearance = request.value(QStringLiteral("appearance")).toString();
    const bool byId = request.contains(QStringLiteral("id"));
    if (!byId && windowOf(request).isEmpty())
        return failure(QStringLiteral("grab needs an id or a window"));
    if ((!byId || !appearance.isEmpty()) && !m_windows)
        return failure(QStringLiteral("No windows in this application"));

    // Kept so that the picture can be taken in another appearance and the old one put back.
    const QString previous = appearance.isEmpty() ? QString() : m_windows->appearance();
    if (!appearance.isEmpty() && !m_windows->setAppearance(appearance))
        return failure(QStringLiteral("Unknown appearance ") + appearance);
    // Collected instead of returned from the branches below, because an early return would skip
    // restoring the appearance.
    std::optional<QString> error;
    if (byId) {
        const std::optional<TestControlEntry> entry = entryFor(request);
        if (!entry)
            error = noControl(request);
        else if (!entry->access.grab)
            error = QStringLiteral("Control cannot be pictured: ") + entry->id;
        else
            error = entry->access.grab(path);
    } else {
        error = m_windows->grabWindow(windowOf(request), path);
    }
    if (!appearance.isEmpty())
        m_windows->setAppearance(previous);
    return error ? failure(*error) : success();
}

// The path is optional, but a relative one is refused. The facts go out only if the window code
// reports no error.
QJsonObject TestControlServer::layout(const QJsonObject &request)
{
    if (!m_windows)
        return failure(QStringLiteral("No windows in this application"));
    const QString path = request.value(QStringLiteral("path")).toString();
    if (!path.isEmpty() && !QDir::isAbsolutePath(path))
        return failure(QStringLiteral("layout needs an absolute path"));
    // With "shown" true, width and height are ignored and the size is 0 by 0. Otherwise a missing
    // side becomes -1, so a request with only a width of 800 passes on 800 by -1.
    const QSize size = request.value(QStringLiteral("shown")).toBool()
        ? QSize(0, 0)
        : QSize(request.value(QStringLiteral("width")).toInt(-1), request.value(QStringLiteral("height")).toInt(-1));
    QJsonObject facts;
    if (const std::optional<QString> error = m_windows->layoutWindow(windowOf(request), size, path, facts))
        return failure(*error);
    return {{QStringLiteral("ok"), true}, {QStringLiteral("facts"), facts}};
}
