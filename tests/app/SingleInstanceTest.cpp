#include "TestEnvironment.h"

#include "app/SingleInstance.h"

#include <QLocalServer>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

namespace {

class SingleInstanceTest : public TempFolderTest
{
protected:
    QString socket() const { return path(QStringLiteral("run/instance.socket")); }
};

TEST_F(SingleInstanceTest, ALaterLaunchHandsItsArgumentsToTheRunningInstance)
{
    SingleInstance first(socket(), false);
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &SingleInstance::requestReceived);

    // Only one instance listens at a time.
    SingleInstance second(socket(), false);
    EXPECT_FALSE(second.listen());

    // The forwarding launch blocks on its own socket; the running instance answers from its event loop.
    const QStringList arguments{QStringLiteral("vellox"), QStringLiteral("vellox://open?matter=2026-00123")};
    QFuture<SingleInstance::Forwarding::Outcome> forwarded = QtConcurrent::run([path = socket(), arguments] {
        return SingleInstance::forward(path, arguments, QStringLiteral("/home/someone"), false).outcome;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return forwarded.isFinished(); }, 10000));
    EXPECT_EQ(forwarded.result(), SingleInstance::Forwarding::Outcome::forwarded);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0).at(0).toStringList(), arguments);
    EXPECT_EQ(received.at(0).at(1).toString(), QStringLiteral("/home/someone"));

    // The socket is the owner's alone.
    EXPECT_EQ(QFileInfo(socket()).permissions()
                  & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(SingleInstanceTest, NoRunningInstanceMeansNothingIsForwardedAndALeftoverSocketIsReplaced)
{
    EXPECT_EQ(SingleInstance::forward(socket(), {QStringLiteral("vellox")}, {}, false, 200).outcome,
              SingleInstance::Forwarding::Outcome::noInstance);

    // A socket file left by a process that died: nobody answers, so the next launch takes over.
    QDir().mkpath(path(QStringLiteral("run")));
    {
        QLocalServer crashed;
        crashed.setSocketOptions(QLocalServer::UserAccessOption);
        ASSERT_TRUE(crashed.listen(socket()));
        crashed.close();
    }
    writeFile(QStringLiteral("run/instance.socket"), QByteArray());
    SingleInstance next(socket(), false);
    EXPECT_TRUE(next.listen());
}

TEST_F(SingleInstanceTest, ATestModeLaunchAndANormalOneNeverHandRequestsToEachOther)
{
    struct Case
    {
        bool runningInTestMode;
        bool launchInTestMode;
        const char *reasonMentions;
    };
    for (const Case &row : {Case{false, true, "normal application"}, Case{true, false, "running in test mode"}}) {
        SCOPED_TRACE(row.reasonMentions);
        SingleInstance running(socket(), row.runningInTestMode);
        ASSERT_TRUE(running.listen());
        QSignalSpy received(&running, &SingleInstance::requestReceived);

        QFuture<SingleInstance::Forwarding> forwarded =
            QtConcurrent::run([path = socket(), testMode = row.launchInTestMode] {
                return SingleInstance::forward(path, {QStringLiteral("vellox"), QStringLiteral("--test-server")},
                                               QStringLiteral("/tmp"), testMode);
            });
        ASSERT_TRUE(QTest::qWaitFor([&] { return forwarded.isFinished(); }, 10000));
        EXPECT_EQ(forwarded.result().outcome, SingleInstance::Forwarding::Outcome::refused);
        EXPECT_TRUE(forwarded.result().reason.contains(QLatin1String(row.reasonMentions)))
            << forwarded.result().reason.toStdString();
        EXPECT_EQ(received.size(), 0);
    }
}

} // namespace
