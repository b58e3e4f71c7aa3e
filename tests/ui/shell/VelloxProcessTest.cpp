// The real vellox executable, started offscreen in test mode on a copy of the sample practice:
// driven through its control socket, handed a second launch's URL, and quit.

#include "TestEnvironment.h"

#include "foundation/process/PythonEnvironmentManager.h"

#include "vellox/SourcePaths.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

namespace {

void copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

class VelloxProcessTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // A practice of its own: the sample template packs, a matters root, settings and defaults
        // saying that the terms, the document-engine set-up and onboarding are behind the user.
        copyFolder(QStringLiteral(VELLOX_SOURCE_DIR "/examples/templates"), path(QStringLiteral("practice/templates")));
        QDir().mkpath(path(QStringLiteral("practice/matters")));
        const QJsonObject config{{QStringLiteral("templates_root_path"), path(QStringLiteral("practice/templates"))}};
        writeFile(QStringLiteral("home/data/VelloxDevoz/config.json"), QJsonDocument(config).toJson());
        writeFile(QStringLiteral("home/data/VelloxDevoz/python/.setup_complete"), QByteArray());
        writeFile(QStringLiteral("home/data/VelloxDevoz/python/.package_version"),
                  QByteArray(PythonEnvironmentManager::kCurrentPackageVersion));
        writeFile(QStringLiteral("home/config/brenquist/VelloxDevoz.conf"),
                  QByteArray("[General]\nhasAcceptedTerms=true\nhasCompletedOnboarding=true\n"));
        QDir().mkpath(path(QStringLiteral("home/run")));
        QFile::setPermissions(path(QStringLiteral("home/run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("VELLOX_UNIT_TEST"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("home/data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("home/config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("home/cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("home/run")));
        return env;
    }
    static QString executable()
    {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/vellox"));
    }
    QString logText() const
    {
        QFile log(path(QStringLiteral("home/data/VelloxDevoz/Logs/app.log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    bool waitForLog(const QString &fragment, int timeoutMs = 20000) const
    {
        return QTest::qWaitFor([&] { return logText().contains(fragment); }, timeoutMs);
    }
};

TEST_F(VelloxProcessTest, RunsInTestModeAnswersItsControlSocketTakesASecondLaunchAndQuitsCleanly)
{
    ASSERT_TRUE(QFileInfo(executable()).isExecutable()) << executable().toStdString();
    QProcess app;
    app.setProcessEnvironment(environment());
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(executable(),
              {QStringLiteral("--test-server"), QStringLiteral("--no-notion"), QStringLiteral("--no-notifications"),
               QStringLiteral("--test-matters-root"), path(QStringLiteral("practice/matters"))});
    ASSERT_TRUE(app.waitForStarted(10000));

    // The control socket, owner-only, in the private runtime folder.
    QLocalSocket control;
    const QString socket = path(QStringLiteral("home/run/vellox/test-control.socket"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            control.connectToServer(socket);
            return control.waitForConnected(200);
        },
        30000));
    auto ask = [&](const QJsonObject &request) {
        control.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        EXPECT_TRUE(QTest::qWaitFor([&] { return control.canReadLine(); }, 10000));
        return QJsonDocument::fromJson(control.readLine()).object();
    };

    QStringList ids;
    QHash<QString, bool> enabled;
    for (const QJsonValue &entry :
         ask({{QStringLiteral("command"), QStringLiteral("list")}}).value(QStringLiteral("entries")).toArray()) {
        const QJsonObject object = entry.toObject();
        EXPECT_EQ(object.value(QStringLiteral("kind")).toString(), QStringLiteral("menuItem"));
        ids.append(object.value(QStringLiteral("id")).toString());
        enabled.insert(ids.constLast(), object.value(QStringLiteral("enabled")).toBool());
    }
    for (const char *id : {"menu.app.about", "menu.file.new_matter", "menu.file.new_document", "menu.file.open_matter",
                           "menu.file.command_palette", "menu.file.open_recent.clear", "menu.matter.close_matter",
                           "menu.matter.refresh_documents", "menu.matter.email_client", "menu.go.dashboard",
                           "menu.go.matters", "menu.go.leads", "menu.go.reference", "menu.help.help"})
        EXPECT_TRUE(ids.contains(QLatin1String(id))) << id;
    EXPECT_FALSE(enabled.value(QStringLiteral("menu.matter.close_matter"))); // no workspace shown
    EXPECT_TRUE(waitForLog(QStringLiteral("Onboarding already completed, skipping")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QJsonValue &entry : ask({{QStringLiteral("command"), QStringLiteral("list")}})
                                               .value(QStringLiteral("entries"))
                                               .toArray()) {
                if (entry.toObject().value(QStringLiteral("id")).toString() == QLatin1String("menu.go.matters"))
                    return entry.toObject().value(QStringLiteral("enabled")).toBool();
            }
            return false;
        },
        10000));
    EXPECT_TRUE(ask({{QStringLiteral("command"), QStringLiteral("invoke")},
                     {QStringLiteral("id"), QStringLiteral("menu.go.matters")}})
                    .value(QStringLiteral("ok"))
                    .toBool());
    EXPECT_TRUE(waitForLog(QStringLiteral("Test control invoked: menu.go.matters")));
    EXPECT_TRUE(logText().contains(QStringLiteral("TEST MODE — matters root overridden to ")
                                   + path(QStringLiteral("practice/matters"))));
    EXPECT_TRUE(logText().contains(QStringLiteral("Vellox Devoz started")));

    // A second start hands its URL to the first and exits at once.
    QProcess second;
    second.setProcessEnvironment(environment());
    second.start(executable(), {QStringLiteral("vellox://open?matter=2026-00123")});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(waitForLog(QStringLiteral("Handling vellox:// URL for matter: 2026-00123")));
    // The inbox carried it to the application state, which found no folder for the number.
    EXPECT_TRUE(waitForLog(QStringLiteral("AppState.openMatter(byNumber:) called for: 2026-00123")));

    // Quit: the shutdown runs in order and the process ends normally.
    EXPECT_TRUE(ask({{QStringLiteral("command"), QStringLiteral("quit")}}).value(QStringLiteral("ok")).toBool());
    ASSERT_TRUE(app.waitForFinished(20000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    const QString log = logText();
    const qsizetype terminating = log.indexOf(QStringLiteral("Application terminating, released all matter locks"));
    EXPECT_GT(terminating, log.indexOf(QStringLiteral("Test control invoked: menu.go.matters")));
    EXPECT_FALSE(QFileInfo::exists(socket));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("home/run/vellox/instance.socket"))));
}

} // namespace
