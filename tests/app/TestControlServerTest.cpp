/*
 * Exercises TestControlServer end to end: requests go in as JSON lines on a local socket and each
 * answer comes back as a JSON line. Server and test share one thread, so the test must keep the
 * event loop turning while it waits. Controls live in TestControlRegistry objects, windows are
 * played by FakeWindows, and time limits run on a FakeClock that the tests move by hand. The
 * waiting tests first see that a request is pending, then cause the event that settles it, so the
 * order of those steps matters.
 */
#include "ControlSocketClient.h"
#include "FakeClock.h"
#include "TestEnvironment.h"

#include "app/TestControlServer.h"
#include "appmodel/TestControlWindows.h"
#include "foundation/testcontrol/TestControlRegistry.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Each test gets a fresh fixture, so the clock, the owner and the temporary folder holding the
// socket and pictures are not shared between tests.
class TestControlServerTest : public TempFolderTest
{
protected:
    // The text is parsed before it is sent, and text that is not a JSON object would go out as an
    // empty object. Malformed input therefore has to be written to a raw socket.
    static QJsonObject send(ControlSocketClient &client, const char *line)
    {
        return client.ask(QJsonDocument::fromJson(line).object(), 5000);
    }
    // A missing "ok" reads as false, so an empty object counts as a failure.
    static bool ok(const QJsonObject &answer) { return answer.value(QStringLiteral("ok")).toBool(); }
    // The next line `socket` receives, or an empty object when none comes in time.
    static QJsonObject nextAnswer(QLocalSocket &socket)
    {
        // Waiting with qWaitFor runs the event loop, which the server needs to produce the answer.
        // Just one line is taken, so a second answer already received stays for the next call.
        return QTest::qWaitFor([&] { return socket.canReadLine(); }, 5000)
            ? QJsonDocument::fromJson(socket.readLine()).object()
            : QJsonObject();
    }

    // A text field whose text is kept here; typing appends, as at the end of a field.
    void registerField(TestControlRegistry &registry, const QString &id, QString &text)
    {
        // Both callbacks hold a reference to the caller's string, which must outlive any read or
        // type request on this control.
        TestControlAccess access;
        // The empty second value leaves no key in a read answer, while the text and the final true
        // come back as "text" and "visible".
        access.read = [&text] { return TestControlReading{text, std::nullopt, true}; };
        access.type = [&text](const QString &typed) { text += typed; };
        registry.registerControl(id, TestControlKind::textField, owner, true, {}, access);
    }

    // Limits given in a request are measured on this clock, so they run out only when a test
    // advances it, however long the test really takes.
    FakeClock clock;
    const QUuid owner = QUuid::createUuid();
};

// One window, "main", on screen as soon as it is opened: its pictures hold its name and the
// appearance in force. "matter:2026-00001" opens, and comes on screen when the test says.
class FakeWindows final : public TestControlWindows
{
public:
    // Reports through the callback rather than a return value. An unknown name and "main" are
    // settled before this returns; the matter window is settled only when the test calls the
    // stored callback.
    void openWindow(const QString &window, Opened onScreen) override
    {
        // Keeping the callback leaves the server's open request unanswered until the test takes it
        // from the list and calls it, with nothing for success or a text for failure.
        if (window == QLatin1String("matter:2026-00001"))
            return (void)pending.append(std::move(onScreen));
        if (window != QLatin1String("main"))
            return onScreen(QStringLiteral("No window ") + window);
        ++opened;
        onScreen(std::nullopt);
    }
    // As in the other window calls here, an empty optional means success and a string is the error
    // text for the client.
    std::optional<QString> closeWindow(const QString &window) override
    {
        if (window != QLatin1String("main"))
            return QStringLiteral("No open window ") + window;
        ++closed;
        return std::nullopt;
    }
    std::optional<QString> grabWindow(const QString &window, const QString &path) override
    {
        if (window != QLatin1String("main"))
            return QStringLiteral("No open window ") + window;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write");
        // The content shows which appearance was in force at the moment of the grab: "main dark"
        // during a dark grab, "main light" otherwise.
        file.write((window + QLatin1Char(' ') + m_appearance).toUtf8());
        return std::nullopt;
    }
    std::optional<QString> layoutWindow(const QString &window, const QSize &size, const QString &path,
                                        QJsonObject &facts) override
    {
        if (window != QLatin1String("main"))
            return QStringLiteral("No open window ") + window;
        // The size is stored exactly as the server passed it, so a test can see how a request
        // without a width and height was translated.
        laidOut.append(size);
        facts = {{QStringLiteral("width"), size.width()}, {QStringLiteral("picture"), path}};
        return std::nullopt;
    }
    // An empty list is recorded like any other answer, so a request without paths can be told from
    // one that never arrived here.
    std::optional<QString> answerFilePanel(const QString &window, const QStringList &paths) override
    {
        if (window != QLatin1String("main"))
            return QStringLiteral("No open window ") + window;
        answered.append(paths);
        return std::nullopt;
    }
    std::optional<QString> pressKey(const QString &window, const QString &keys,
                                    const std::function<void(const QString &target)> &pressing) override
    {
        if (window != QLatin1String("main"))
            return QStringLiteral("No open window ") + window;
        // The target is reported before the key is recorded, and the server puts it in its answer
        // as "target".
        pressing(QStringLiteral("new_matter.client.surname"));
        pressed.append(keys);
        return std::nullopt;
    }
    QString appearance() const override { return m_appearance; }
    // An unknown name is turned down before anything changes, so the previous appearance stays in
    // force.
    bool setAppearance(const QString &appearance) override
    {
        if (appearance != QLatin1String("light") && appearance != QLatin1String("dark"))
            return false;
        m_appearance = appearance;
        return true;
    }

    int opened = 0;
    // Callbacks of opens not yet settled. Its size also tells a test that the server has handed
    // the request on.
    QList<Opened> pending;
    int closed = 0;
    QList<QStringList> answered;
    QStringList pressed;
    QList<QSize> laidOut;

private:
    QString m_appearance = QStringLiteral("light");
};

TEST_F(TestControlServerTest, ListsAndInvokesTheRegisteredControlsOverTheSocket)
{
    TestControlRegistry registry(true, clock);
    int pressed = 0;
    registry.registerControl(QStringLiteral("menu.file.new_matter"), TestControlKind::menuItem, owner, true,
                             [&] { ++pressed; });
    // The disabled control raises the same counter, so a refused invoke that ran anyway would show
    // up as a second press.
    registry.registerControl(QStringLiteral("menu.matter.close_matter"), TestControlKind::menuItem, owner, false,
                             [&] { ++pressed; });
    TestControlServer server(registry, clock, path(QStringLiteral("run/test-control.socket")));
    ASSERT_TRUE(server.listen());

    QLocalSocket client;
    client.connectToServer(server.socketPath());
    // Blocking is fine here because a listening socket is enough for the connection to complete.
    // Reading an answer is different, since the server needs the event loop for that.
    ASSERT_TRUE(client.waitForConnected(5000));
    // A request ends at the newline, so the lambda adds it and callers pass only the text.
    auto ask = [&](const QByteArray &line) {
        client.write(line + '\n');
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.canReadLine(); }, 30'000));
        return QJsonDocument::fromJson(client.readLine()).object();
    };

    const QJsonObject listed = ask(R"({"command":"list"})");
    // Arrays compare in order and objects compare whole, so this fixes the sequence of the entries
    // and the exact keys of each, and shows that disabled controls are listed too.
    EXPECT_EQ(listed.value(QStringLiteral("entries")).toArray(),
              (QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("menu.file.new_matter")},
                                      {QStringLiteral("kind"), QStringLiteral("menuItem")},
                                      {QStringLiteral("enabled"), true}},
                          QJsonObject{{QStringLiteral("id"), QStringLiteral("menu.matter.close_matter")},
                                      {QStringLiteral("kind"), QStringLiteral("menuItem")},
                                      {QStringLiteral("enabled"), false}}}));
    EXPECT_TRUE(ask(R"({"command":"invoke","id":"menu.file.new_matter"})").value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressed == 1; }, 30'000)); // performed after the answer
    EXPECT_FALSE(ask(R"({"command":"invoke","id":"menu.matter.close_matter"})").value(QStringLiteral("ok")).toBool());
    EXPECT_FALSE(ask(R"({"command":"invoke","id":"nothing"})").value(QStringLiteral("ok")).toBool());
    // Text that cannot be parsed still gets an answer, and the connection survives it: the quit
    // request below uses the same socket.
    EXPECT_FALSE(ask("not json").value(QStringLiteral("ok")).toBool());
    // Only the first of the three invokes reached an action; the disabled and the unknown control
    // were refused without running one.
    EXPECT_EQ(pressed, 1);

    // The spy must exist before the request is sent, or the signal could pass unnoticed. The
    // signal may follow the answer, hence the wait afterwards.
    QSignalSpy quit(&server, &TestControlServer::quitRequested);
    EXPECT_TRUE(ask(R"({"command":"quit"})").value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(QTest::qWaitFor([&] { return quit.size() == 1; }, 30'000));
}

TEST_F(TestControlServerTest, OutsideTestModeThereIsNoSocket)
{
    // With false the registry is outside test mode. The server takes this from the registry, as
    // its own arguments are the same as in the other tests.
    TestControlRegistry registry(false, clock);
    TestControlServer server(registry, clock, path(QStringLiteral("run/test-control.socket")));
    EXPECT_FALSE(server.listen());
    EXPECT_FALSE(QFileInfo::exists(server.socketPath()));
}

TEST_F(TestControlServerTest, AnswersAnInvokeBeforeItsDialogRunsAndOutlivesAClientThatHangsUpMeanwhile)
{
    TestControlRegistry registry(true, clock);
    TestControlServer server(registry, clock, path(QStringLiteral("run/test-control.socket")));
    ASSERT_TRUE(server.listen());
    QLocalSocket client;
    client.connectToServer(server.socketPath());
    ASSERT_TRUE(client.waitForConnected(5000));

    // The control opens a dialog with its own event loop; while it is open the client has its
    // answer and hangs up, and a second client is served.
    bool answeredWhileOpen = false;
    bool servedWhileOpen = false;
    registry.registerControl(QStringLiteral("menu.file.open_matter"), TestControlKind::menuItem, owner, true, [&] {
        QEventLoop dialog;
        // The timer has the dialog loop as its context and fires once exec is running, so
        // everything in it happens while the invoked action is still on the stack.
        QTimer::singleShot(0, &dialog, [&] {
            // If the server ran the action before writing its answer, no line could arrive here
            // until the dialog closed, and this wait would end false.
            answeredWhileOpen = QTest::qWaitFor([&] { return client.canReadLine(); }, 5000);
            // The connection goes away while the server's invoke has not yet returned, so nothing
            // after the action may rely on that client still being there.
            client.abort();
            ControlSocketClient second(server.socketPath());
            servedWhileOpen = second.connectToServer(5000) && ok(send(second, R"({"command":"list"})"));
            // Without this the nested loop would never end and the test would hang inside the
            // action.
            dialog.quit();
        });
        dialog.exec();
    });
    // The newline sits in its own ordinary literal because a raw string would send the backslash
    // and the letter n as they stand.
    client.write(R"({"command":"invoke","id":"menu.file.open_matter"})"
                 "\n");
    // This condition is tested again only after the nested loop has returned, so the dialog is
    // over by the time the test goes on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return servedWhileOpen; }, 30'000));
    EXPECT_TRUE(answeredWhileOpen);

    // A new connection shows that the server still accepts and answers once the interrupted invoke
    // has unwound.
    ControlSocketClient after(server.socketPath());
    ASSERT_TRUE(after.connectToServer(5000));
    EXPECT_TRUE(ok(send(after, R"({"command":"list"})")));
}

TEST_F(TestControlServerTest, TypesIntoTextFieldsAndReadsControlsBack)
{
    TestControlRegistry registry(true, clock);
    QString search;
    registerField(registry, QStringLiteral("matter_picker.search"), search);
    registry.registerControl(QStringLiteral("matter_picker.open"), TestControlKind::button, owner, false, {});
    TestControlServer server(registry, clock, path(QStringLiteral("run/test-control.socket")));
    ASSERT_TRUE(server.listen());
    ControlSocketClient client(server.socketPath());
    ASSERT_TRUE(client.connectToServer(5000));

    // Two requests show that typing adds to the field instead of replacing it: "Smi" followed by
    // "th" gives "Smith".
    EXPECT_TRUE(client.type(QStringLiteral("matter_picker.search"), QStringLiteral("Smi")));
    EXPECT_TRUE(client.type(QStringLiteral("matter_picker.search"), QStringLiteral("th")));
    EXPECT_EQ(search, QStringLiteral("Smith"));
    // The whole object is compared, so an extra key would fail the test as surely as a missing
    // one.
    EXPECT_EQ(client.read(QStringLiteral("matter_picker.search")),
              (QJsonObject{{QStringLiteral("ok"), true},
                           {QStringLiteral("id"), QStringLiteral("matter_picker.search")},
                           {QStringLiteral("kind"), QStringLiteral("textField")},
                           {QStringLiteral("enabled"), true},
                           {QStringLiteral("text"), QStringLiteral("Smith")},
                           {QStringLiteral("visible"), true}}));
    // A control without a reading reports what the registry knows.
    EXPECT_EQ(client.read(QStringLiteral("matter_picker.open")),
              (QJsonObject{{QStringLiteral("ok"), true},
                           {QStringLiteral("id"), QStringLiteral("matter_picker.open")},
                           {QStringLiteral("kind"), QStringLiteral("button")},
                           {QStringLiteral("enabled"), false}}));

    // A request paired with the exact error text it must produce.
    struct Refused
    {
        const char *request;
        const char *error;
    };
    // The button is disabled as well as not a text field, and the kind is what the error names. In
    // the last case the control exists, but not in the window asked for, so the error names both.
    for (const Refused &refused : {
             Refused{R"({"command":"type","id":"matter_picker.open","text":"x"})",
                     "Not a text field: matter_picker.open"},
             Refused{R"({"command":"type","id":"nothing","text":"x"})", "No control with id nothing"},
             Refused{R"({"command":"read","id":"nothing"})", "No control with id nothing"},
             Refused{R"({"command":"read","id":"matter_picker.search","window":"matter:1"})",
                     "No control with id matter_picker.search in window matter:1"},
         }) {
        const QJsonObject answer = send(client, refused.request);
        EXPECT_FALSE(ok(answer)) << refused.request;
        EXPECT_EQ(answer.value(QStringLiteral("error")).toString(), QLatin1String(refused.error)) << refused.request;
    }
    // None of the refused requests changed the field.
    EXPECT_EQ(search, QStringLiteral("Smith"));
}

TEST_F(TestControlServerTest, WaitsForAControlWithoutHoldingTheEventLoopAndGivesUpAtItsLimit)
{
    TestControlRegistry registry(true, clock);
    TestControlServer server(registry, clock, path(QStringLiteral("run/test-control.socket")));
    ASSERT_TRUE(server.listen());
    ControlSocketClient client(server.socketPath());
    ASSERT_TRUE(client.connectToServer(5000));

    // Already there: answered at once.
    registry.registerControl(QStringLiteral("menu.file"), TestControlKind::menuItem, owner, true, {});
    // The clock does not move here, so this can succeed only because the control is found without
    // any waiting.
    EXPECT_TRUE(client.wait(QStringLiteral("menu.file"), 1000));

    // Registered while the wait is pending (the event loop runs on): in the main registry, and in a
    // matter window's registry that is only added after the wait began. A second request on the
    // socket is answered after the wait.
    QLocalSocket raw;
    raw.connectToServer(server.socketPath());
    ASSERT_TRUE(raw.waitForConnected(5000));
    auto answerOf = [&raw] { return nextAnswer(raw); };
    // Both requests go out in one write, so the list request is already at the server while the
    // wait is open. Answers must still come in the order of the requests.
    raw.write("{\"command\":\"wait\",\"id\":\"matter_picker.search\",\"timeoutMs\":5000}\n"
              "{\"command\":\"list\"}\n");
    // One pending timer shows that the server has read the request and begun to wait. Registering
    // the control earlier would test only the case where it is already there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.pendingCount() == 1; }, 30'000));
    registry.registerControl(QStringLiteral("matter_picker.search"), TestControlKind::textField, owner, true, {});
    EXPECT_EQ(answerOf().value(QStringLiteral("id")).toString(), QStringLiteral("matter_picker.search"));
    EXPECT_TRUE(answerOf().contains(QStringLiteral("entries")));
    // A wait that is met must also remove its time limit, or the timer would still be there to
    // fire later.
    EXPECT_EQ(clock.pendingCount(), 0);

    // No timeoutMs is given, yet a timer appears on the clock, so a wait without a stated limit is
    // limited too.
    raw.write(R"({"command":"wait","id":"matter.sidebar.notes","window":"matter:2026-00001"})"
              "\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.pendingCount() == 1; }, 30'000));
    TestControlRegistry matterWindow(true, clock);
    // The pending wait named a window the server did not know yet. It has to notice both the added
    // registry and the control registered in it afterwards.
    server.addWindowRegistry(QStringLiteral("matter:2026-00001"), matterWindow);
    matterWindow.registerControl(QStringLiteral("matter.sidebar.notes"), TestControlKind::button, owner, true, {});
    EXPECT_TRUE(ok(answerOf()));
    EXPECT_FALSE(ok(client.read(QStringLiteral("matter.sidebar.notes")))); // not in the main registry
    EXPECT_TRUE(ok(client.read(QStringLiteral("matter.sidebar.notes"), QStringLiteral("matter:2026-00001"))));

    // Never registered: the answer comes when the clock passes the limit, and the socket goes on.
    raw.write(R"({"command":"wait","id":"never","timeoutMs":5000})"
              "\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.pendingCount() == 1; }, 30'000));
    // The limit is 5000: at 4999 nothing may arrive, and one more millisecond brings the error.
    // The 100 ms in between is real time that gives a premature answer the chance to show.
    clock.advance(std::chrono::milliseconds(4999));
    EXPECT_FALSE(QTest::qWaitFor([&] { return raw.canReadLine(); }, 100));
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(answerOf(),
              (QJsonObject{{QStringLiteral("ok"), false},
                           {QStringLiteral("error"), QStringLiteral("Timed out waiting for control never")}}));
    raw.write(R"({"command":"list"})"
              "\n");
    EXPECT_TRUE(ok(answerOf()));
}

TEST_F(TestControlServerTest, AnswersOpenOnceTheWindowIsOnScreenWithoutHoldingTheEventLoopAndGivesUpAtItsLimit)
{
    TestControlRegistry registry(true, clock);
    TestControlServer server(registry, clock, path(QStringLiteral("run/test-control.socket")));
    FakeWindows windows;
    // The server reaches windows only through this interface, so the test decides when an open
    // request is settled.
    server.setWindows(&windows);
    ASSERT_TRUE(server.listen());
    QLocalSocket raw;
    raw.connectToServer(server.socketPath());
    ASSERT_TRUE(raw.waitForConnected(5000));
    auto answerOf = [&raw] { return nextAnswer(raw); };
    auto failed = [](const QString &error) {
        return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
    };

    // Not answered while the window is on its way; the next request waits behind it.
    raw.write(R"({"command":"open","window":"matter:2026-00001"})"
              "\n"
              R"({"command":"list"})"
              "\n");
    // Once a callback is stored the server is known to be waiting for the window. The silence
    // checked next then means the answer is held back, not that the request was unread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.pending.size() == 1; }, 30'000));
    EXPECT_FALSE(QTest::qWaitFor([&] { return raw.canReadLine(); }, 100));
    windows.pending.takeFirst()(std::nullopt);
    EXPECT_EQ(answerOf(), (QJsonObject{{QStringLiteral("ok"), true}}));
    EXPECT_TRUE(ok(answerOf()));

    // A window that goes before it shows, one that never shows (told of too late: no second answer),
    // and names that are no window.
    raw.write(R"({"command":"open","window":"matter:2026-00001"})"
              "\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.pending.size() == 1; }, 30'000));
    // The error text given to the callback reaches the client unchanged.
    windows.pending.takeFirst()(QStringLiteral("Window matter:2026-00001 closed before it showed"));
    EXPECT_EQ(answerOf(), failed(QStringLiteral("Window matter:2026-00001 closed before it showed")));
    raw.write(R"({"command":"open","window":"matter:2026-00001","timeoutMs":3000})"
              "\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.pending.size() == 1; }, 30'000));
    // As with waiting for a control, the answer is due exactly at the limit: nothing at 2999, the
    // error at 3000.
    clock.advance(std::chrono::milliseconds(2999));
    EXPECT_FALSE(QTest::qWaitFor([&] { return raw.canReadLine(); }, 100));
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(answerOf(), failed(QStringLiteral("Timed out waiting for window matter:2026-00001 to show")));
    // The callback is called after its request has already been answered with a timeout. A second
    // answer would be read as the reply to the next request and fail the comparison below.
    windows.pending.takeFirst()(std::nullopt);
    // The errors here come from FakeWindows, which calls back before openWindow returns, so the
    // server must cope with an answer that arrives during its own call.
    for (const char *unknown : {"matter:", "matter:2026-00002", "nowhere"}) {
        raw.write(QJsonDocument(QJsonObject{{QStringLiteral("command"), QStringLiteral("open")},
                                            {QStringLiteral("window"), QLatin1String(unknown)}})
                      .toJson(QJsonDocument::Compact)
                  + '\n');
        EXPECT_EQ(answerOf(), failed(QStringLiteral("No window ") + QLatin1String(unknown))) << unknown;
    }
    // The window could be opened, so the refusal is due to the negative limit alone.
    raw.write(R"({"command":"open","window":"main","timeoutMs":-1})"
              "\n");
    EXPECT_EQ(answerOf(), failed(QStringLiteral("timeoutMs is negative")));
    raw.write(R"({"command":"open","window":"main"})"
              "\n");
    EXPECT_EQ(answerOf(), (QJsonObject{{QStringLiteral("ok"), true}}));
    // No stray line is left on the socket and no timer on the clock, whichever way the opens
    // ended.
    EXPECT_FALSE(raw.canReadLine());
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(TestControlServerTest, OpensClosesAndGrabsWindowsAndGrabsControlsInTheAppearanceAskedFor)
{
    TestControlRegistry registry(true, clock);
    TestControlAccess access;
    // Success is an empty optional, and it needs all 7 bytes of "control" to be written.
    access.grab = [](const QString &path) -> std::optional<QString> {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("control") == 7 ? std::nullopt
                                                                             : std::optional(QStringLiteral("no"));
    };
    registry.registerControl(QStringLiteral("menu.file"), TestControlKind::menuItem, owner, true, {}, access);
    // This control has no grab function, which makes it the one whose grab is refused near the
    // end.
    registry.registerControl(QStringLiteral("menu.go"), TestControlKind::menuItem, owner, true, {});
    TestControlServer server(registry, clock, path(QStringLiteral("run/test-control.socket")));
    FakeWindows pictures;
    server.setWindows(&pictures);
    ASSERT_TRUE(server.listen());
    ControlSocketClient client(server.socketPath());
    ASSERT_TRUE(client.connectToServer(5000));
    // The request is taken by value because the command is added to it here.
    auto grab = [&](QJsonObject request) {
        request.insert(QStringLiteral("command"), QStringLiteral("grab"));
        return client.ask(request, 5000);
    };

    EXPECT_TRUE(ok(send(client, R"({"command":"open","window":"main"})")));
    EXPECT_FALSE(ok(send(client, R"({"command":"open","window":"matter:"})")));
    // Still one: the refused open did not count.
    EXPECT_EQ(pictures.opened, 1);
    EXPECT_TRUE(ok(send(client, R"({"command":"close","window":"main"})")));
    const QJsonObject notOpen = send(client, R"({"command":"close","window":"settings"})");
    EXPECT_EQ(notOpen.value(QStringLiteral("error")).toString(), QStringLiteral("No open window settings"));
    EXPECT_EQ(pictures.closed, 1);
    EXPECT_TRUE(ok(send(client, R"({"command":"answer","window":"main","paths":["/tmp/firm.velloxsetup"]})")));
    EXPECT_TRUE(ok(send(client, R"({"command":"answer","window":"main"})")));
    EXPECT_FALSE(ok(send(client, R"({"command":"answer","window":"settings","paths":[]})")));
    // Two entries from three requests: the given path, then an empty list for the request without
    // paths. The one for "settings" was turned down before being recorded.
    EXPECT_EQ(pictures.answered, (QList<QStringList>{{QStringLiteral("/tmp/firm.velloxsetup")}, {}}));
    const QJsonObject pressed = send(client, R"({"command":"key","window":"main","key":"Return"})");
    EXPECT_TRUE(ok(pressed));
    EXPECT_EQ(pressed.value(QStringLiteral("target")).toString(), QStringLiteral("new_matter.client.surname"));
    EXPECT_FALSE(ok(send(client, R"({"command":"key","window":"settings","key":"Tab"})")));
    EXPECT_EQ(pictures.pressed, QStringList{QStringLiteral("Return")});
    const QJsonObject laidOut = send(client, R"({"command":"layout","window":"main","width":1280,"height":800})");
    EXPECT_EQ(laidOut.value(QStringLiteral("facts")).toObject().value(QStringLiteral("width")).toInt(), 1280);
    EXPECT_TRUE(ok(send(client, R"({"command":"layout","window":"main","path":"/tmp/at-minimum.png"})")));
    EXPECT_TRUE(ok(send(client, R"({"command":"layout","window":"main","shown":true})")));
    EXPECT_FALSE(ok(send(client, R"({"command":"layout","window":"main","path":"rel.png"})")));
    EXPECT_FALSE(ok(send(client, R"({"command":"layout","window":"settings"})")));
    // A given size is passed on, no size becomes an invalid QSize, and "shown" becomes 0 by 0. The
    // relative path never reached the window, or a fourth size would be here.
    EXPECT_EQ(pictures.laidOut, (QList<QSize>{{1280, 800}, {}, {0, 0}}));
    // An appearance named in a grab holds for that picture only: the file says dark, while the
    // window is light again afterwards.
    EXPECT_TRUE(ok(grab({{QStringLiteral("window"), QStringLiteral("main")},
                         {QStringLiteral("path"), path(QStringLiteral("main-dark.png"))},
                         {QStringLiteral("appearance"), QStringLiteral("dark")}})));
    EXPECT_EQ(readFile(QStringLiteral("main-dark.png")), QByteArray("main dark"));
    EXPECT_EQ(pictures.appearance(), QStringLiteral("light")); // put back
    // Set by its own command the appearance stays, so the next grab, which names none, is dark as
    // well.
    EXPECT_TRUE(ok(send(client, R"({"command":"appearance","appearance":"dark"})")));
    EXPECT_TRUE(ok(grab({{QStringLiteral("window"), QStringLiteral("main")},
                         {QStringLiteral("path"), path(QStringLiteral("main-then.png"))}})));
    EXPECT_EQ(readFile(QStringLiteral("main-then.png")), QByteArray("main dark"));
    EXPECT_FALSE(ok(send(client, R"({"command":"appearance","appearance":"sepia"})")));
    EXPECT_TRUE(ok(send(client, R"({"command":"appearance","appearance":"light"})")));
    EXPECT_TRUE(ok(grab({{QStringLiteral("id"), QStringLiteral("menu.file")},
                         {QStringLiteral("path"), path(QStringLiteral("file.png"))}})));
    EXPECT_EQ(readFile(QStringLiteral("file.png")), QByteArray("control"));

    // In order: a relative path, neither window nor control, a window that is not open, a control
    // that cannot be grabbed, and an unknown appearance.
    for (const QJsonObject &refused : {
             QJsonObject{{QStringLiteral("window"), QStringLiteral("main")},
                         {QStringLiteral("path"), QStringLiteral("rel.png")}},
             QJsonObject{{QStringLiteral("path"), path(QStringLiteral("none.png"))}},
             QJsonObject{{QStringLiteral("window"), QStringLiteral("settings")},
                         {QStringLiteral("path"), path(QStringLiteral("s.png"))}},
             QJsonObject{{QStringLiteral("id"), QStringLiteral("menu.go")},
                         {QStringLiteral("path"), path(QStringLiteral("go.png"))}},
             QJsonObject{{QStringLiteral("window"), QStringLiteral("main")},
                         {QStringLiteral("path"), path(QStringLiteral("m.png"))},
                         {QStringLiteral("appearance"), QStringLiteral("sepia")}},
         })
        EXPECT_FALSE(ok(grab(refused))) << QJsonDocument(refused).toJson().toStdString();
    EXPECT_EQ(pictures.appearance(), QStringLiteral("light"));
}

} // namespace
