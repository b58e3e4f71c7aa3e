#include "FakeClock.h"
#include "TestEnvironment.h"

#include "app/TestControlServer.h"
#include "foundation/testcontrol/TestControlRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

namespace {

class TestControlServerTest : public TempFolderTest
{
protected:
    FakeClock clock;
};

TEST_F(TestControlServerTest, ListsAndInvokesTheRegisteredControlsOverTheSocket)
{
    TestControlRegistry registry(true, clock);
    int pressed = 0;
    const QUuid owner = QUuid::createUuid();
    registry.registerControl(QStringLiteral("menu.file.new_matter"), TestControlKind::menuItem, owner, true,
                             [&] { ++pressed; });
    registry.registerControl(QStringLiteral("menu.matter.close_matter"), TestControlKind::menuItem, owner, false,
                             [&] { ++pressed; });
    TestControlServer server(registry, path(QStringLiteral("run/test-control.socket")));
    ASSERT_TRUE(server.listen());

    QLocalSocket client;
    client.connectToServer(server.socketPath());
    ASSERT_TRUE(client.waitForConnected(5000));
    auto ask = [&](const QByteArray &line) {
        client.write(line + '\n');
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.canReadLine(); }, 5000));
        return QJsonDocument::fromJson(client.readLine()).object();
    };

    const QJsonObject listed = ask(R"({"command":"list"})");
    EXPECT_EQ(listed.value(QStringLiteral("entries")).toArray(),
              (QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("menu.file.new_matter")},
                                      {QStringLiteral("kind"), QStringLiteral("menuItem")},
                                      {QStringLiteral("enabled"), true}},
                          QJsonObject{{QStringLiteral("id"), QStringLiteral("menu.matter.close_matter")},
                                      {QStringLiteral("kind"), QStringLiteral("menuItem")},
                                      {QStringLiteral("enabled"), false}}}));
    EXPECT_TRUE(ask(R"({"command":"invoke","id":"menu.file.new_matter"})").value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(ask(R"({"command":"invoke","id":"menu.matter.close_matter"})").value(QStringLiteral("ok")).toBool());
    EXPECT_FALSE(ask(R"({"command":"invoke","id":"nothing"})").value(QStringLiteral("ok")).toBool());
    EXPECT_FALSE(ask("not json").value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(pressed, 1);

    QSignalSpy quit(&server, &TestControlServer::quitRequested);
    EXPECT_TRUE(ask(R"({"command":"quit"})").value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(QTest::qWaitFor([&] { return quit.size() == 1; }, 5000));
}

TEST_F(TestControlServerTest, OutsideTestModeThereIsNoSocket)
{
    TestControlRegistry registry(false, clock);
    TestControlServer server(registry, path(QStringLiteral("run/test-control.socket")));
    EXPECT_FALSE(server.listen());
    EXPECT_FALSE(QFileInfo::exists(server.socketPath()));
}

} // namespace
