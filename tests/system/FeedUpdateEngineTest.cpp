/*
 * Runs the update engine and its controller against a real HTTP server on the loopback address,
 * which serves a signed feed, its signature and a zip archive from memory. A test publishes those
 * three files, lays out an install tree with one running version, then starts a check through the
 * controller and waits in the event loop until another check is allowed. The outcome is read from
 * the controller's phase and texts and from the disk: the versions folder, the `current` link and
 * the downloads folder. Quitting and launching are replaced by callbacks that only record the
 * call.
 */
#include "system/FeedUpdateEngine.h"

#include "foundation/settings/UserDefaults.h"
#include "system/OpenMatterEditorRegistry.h"
#include "system/UpdaterController.h"

#include "FakeClock.h"
#include "SystemTestSupport.h"
#include "TestEnvironment.h"
#include "UpdateFeedSigning.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTest>

#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <mutex>
#include <thread>

namespace {

// A zip holding an executable bin/vellox and a notes file; `extra` adds an entry of that name.
QByteArray makeArchive(const QString &folder, const QByteArray &extra = {})
{
    // The mode 0100755 marks a regular file with rwxr-xr-x rights; the install test later expects
    // the unpacked file to be executable.
    QList<TestArchiveEntry> entries{{"bin/vellox", "#!/bin/sh\nexit 0\n", 0100755},
                                    {"share/notes.txt", "new version\n"}};
    // The name goes into the entry unchanged, so "../escaped.txt" reaches the unpacker exactly as
    // written.
    if (!extra.isEmpty())
        entries.append({extra, "planted\n"});
    return makeTestUpdateArchive(folder + QStringLiteral("/made.zip"), entries);
}

// The update feed on 127.0.0.1.
class FeedHost
{
public:
    // The route is registered and the port bound on the calling thread, and only then does the
    // server thread start, so m_port is final before url() can be called.
    FeedHost()
    {
        // The pattern captures the path without its leading slash: GET /feed.json looks up
        // "feed.json". The handler runs on the server's threads, hence the lock around m_files.
        m_server.Get(R"(/(.+))", [this](const httplib::Request &request, httplib::Response &response) {
            std::lock_guard lock(m_mutex);
            const auto found = m_files.find(request.matches[1].str());
            if (found == m_files.end()) {
                response.status = 404;
                return;
            }
            // The body is copied into the response, so a later serve() cannot change an answer
            // already made.
            response.set_content(found->second, "application/octet-stream");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // The server must be running before the constructor returns: stop() acts on a running
        // server, and the destructor relies on it to end the loop that join() waits for.
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~FeedHost()
    {
        // Stopping comes first because it makes listen_after_bind() return; join() would otherwise
        // block forever, and destroying a thread that was not joined ends the process.
        m_server.stop();
        m_thread.join();
    }
    // The route handler and the thread both hold `this`, so the object has to stay at one address.
    FeedHost(const FeedHost &) = delete;
    FeedHost &operator=(const FeedHost &) = delete;

    QUrl url(const QString &file) const { return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(file)); }
    void serve(const std::string &file, const QByteArray &body)
    {
        // A second call with the same name replaces the body, which lets one host serve a
        // different feed in each round of a test.
        std::lock_guard lock(m_mutex);
        m_files[file] = body.toStdString();
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    // Guards m_files, which the test's thread writes and the server's threads read.
    std::mutex m_mutex;
    std::map<std::string, std::string> m_files;
};

class FeedUpdateEngineTest : public TempFolderTest
{
protected:
    // The defaults describe a valid update from 1.9 to 2.0, so a test names only the field it
    // wants to be different.
    struct Release
    {
        QString version = QStringLiteral("2.0");
        QString channel;
        qint64 size = -1;  // -1: the archive's own size
        QByteArray sha256; // empty: the archive's own digest
    };

    // Serves a signed feed of `releases`, each pointing at `archive`.
    void publish(const QList<Release> &releases, const QByteArray &archive, bool badSignature = false)
    {
        QJsonArray items;
        for (const Release &release : releases) {
            // Size and digest are part of the signed text. A release with a wrong size or digest
            // therefore still carries a valid signature, and only the later check on the download
            // can refuse it.
            items.append(QJsonObject{
                {QStringLiteral("version"), release.version},
                {QStringLiteral("build"), QStringLiteral("200")},
                {QStringLiteral("channel"), release.channel},
                {QStringLiteral("critical"), false},
                {QStringLiteral("notesHTML"), QStringLiteral("<h2>Fixes</h2><ul><li>Faster save</li></ul>")},
                {QStringLiteral("url"), host.url(QStringLiteral("vellox.zip")).toString()},
                {QStringLiteral("size"), release.size < 0 ? archive.size() : release.size},
                {QStringLiteral("sha256"),
                 QString::fromLatin1(release.sha256.isEmpty()
                                         ? QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex()
                                         : release.sha256)},
            });
        }
        // The bytes signed and the bytes served must be the same, so the JSON is serialized once
        // and that one array is used for both.
        const QByteArray manifest = QJsonDocument(QJsonObject{{QStringLiteral("items"), items}}).toJson();
        QByteArray signature = keys.sign(manifest);
        // Flipping the lowest bit of the first byte keeps the length and still encodes as proper
        // Base64, so it is the verification that fails and not the decoding.
        if (badSignature)
            signature[0] = char(signature[0] ^ 1);
        host.serve("feed.json", manifest);
        host.serve("feed.json.sig", signature.toBase64());
        host.serve("vellox.zip", archive);
    }

    void makeUpdater(const QString &running = QStringLiteral("1.9"))
    {
        // Builds the layout the engine expects: install/versions/1.9 for the running version and
        // install/current as a link to it. The link text is relative and resolves from the folder
        // holding the link.
        QDir().mkpath(path(QStringLiteral("install/versions/") + running));
        QFile::link(QStringLiteral("versions/") + running, path(QStringLiteral("install/current")));
        // testRun has to be true here, because the host speaks plain http, which isAllowedUrl()
        // accepts only in a test run and not for "updates.example" even then.
        engine = std::make_unique<FeedUpdateEngine>(
            FeedUpdateEngine::Config{.feedUrl = host.url(QStringLiteral("feed.json")),
                                     .publicKey = keys.publicKey(),
                                     .runningVersion = running,
                                     .downloadsDirectory = path(QStringLiteral("support/Updates")),
                                     .installRoot = path(QStringLiteral("install")),
                                     .executablePath = QStringLiteral("bin/vellox"),
                                     .testRun = true},
            FeedUpdateEngine::Services{.network = network,
                                       .defaults = defaults,
                                       .clock = clock,
                                       .dialogs = nullptr,
                                       .quitApplication = [this] { ++quits; },
                                       .launchDetached =
                                           [this](const QString &program, const QStringList &) {
                                               // Only the program path is kept and nothing is
                                               // started; returning true reports a successful
                                               // launch to the engine.
                                               launched.append(program);
                                               return true;
                                           }});
        // The engine must exist by now, since the controller is handed `*engine`.
        controller = std::make_unique<UpdaterController>(
            UpdaterController::Services{*engine, editors, defaults, clock},
            UpdaterController::Options{.runningVersion = running, .startUpdater = true});
    }

    // Checks and waits until the cycle ends.
    void checkAndWait()
    {
        // The wait runs the event loop, which the network replies need, and ends as soon as a new
        // check is allowed. It relies on the controller refusing checks by the time
        // checkForUpdates() returns; otherwise it would end at once.
        controller->checkForUpdates();
        (void)QTest::qWaitFor([this] { return controller->canCheckForUpdates(); }, 30'000);
        // Asks again after the wait, so its dropped result is not needed. A fatal assertion in a
        // helper leaves only the helper, and the calling test goes on.
        ASSERT_TRUE(controller->canCheckForUpdates()) << "the update cycle did not end";
    }

    QStringList installedVersions() const
    {
        // Any visible folder left beside the running version shows up here, so a half-unpacked
        // update would break the comparison too.
        return QDir(path(QStringLiteral("install/versions"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // One key pair serves both sides: publish() signs with it and makeUpdater() gives its public
    // key to the engine.
    TestUpdateKeyPair keys;
    FeedHost host;
    FakeClock clock;
    QNetworkAccessManager network;
    // Initialised while the fixture is constructed, before SetUp(), so path() must already work at
    // that point.
    UserDefaults defaults{path(QStringLiteral("defaults.ini"))};
    OpenMatterEditorRegistry editors;
    // Declared before the controller so that it is destroyed after it.
    std::unique_ptr<FeedUpdateEngine> engine;
    std::unique_ptr<UpdaterController> controller;
    int quits = 0;
    QStringList launched;
};

// Follows an update through both stages. After the check the new version is unpacked beside the
// old one while `current` still names 1.9; the link moves only when installPendingOnQuit() runs.
TEST_F(FeedUpdateEngineTest, AVerifiedUpdateIsUnpackedAndInstalledOnQuit)
{
    publish({Release{}}, makeArchive(path()));
    makeUpdater();
    checkAndWait();
    EXPECT_EQ(controller->phase(), UpdatePhase::ready);
    EXPECT_EQ(controller->pendingUpdateVersion(), QStringLiteral("2.0"));
    // The summary is the notes with their tags removed: the heading "Fixes" and the list item
    // "Faster save" end up joined by one space.
    EXPECT_EQ(controller->pendingUpdateSummary(), QStringLiteral("Fixes Faster save"));
    const QFileInfo executable(path(QStringLiteral("install/versions/2.0/bin/vellox")));
    ASSERT_TRUE(executable.exists());
    EXPECT_TRUE(executable.isExecutable());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("support/Updates/2.0")))) << "the download is cleaned up";
    // symLinkTarget() returns an absolute path even though the link is stored as a relative one,
    // so it is compared with the full path.
    EXPECT_EQ(QFileInfo(path(QStringLiteral("install/current"))).symLinkTarget(),
              path(QStringLiteral("install/versions/1.9")));

    // The quit callback only counts, so the application stays up and the test has to call
    // installPendingOnQuit() itself, as the last step of quitting.
    controller->installAndRelaunch();
    settle();
    EXPECT_EQ(quits, 1);
    engine->installPendingOnQuit();
    EXPECT_EQ(QFileInfo(path(QStringLiteral("install/current"))).symLinkTarget(),
              path(QStringLiteral("install/versions/2.0")));
    // The new process is started through `current` and not through versions/2.0, so the link has
    // to be switched before the launch.
    EXPECT_EQ(launched, QStringList{path(QStringLiteral("install/current/bin/vellox"))});
}

TEST_F(FeedUpdateEngineTest, NothingIsUnpackedFromAFeedOrArchiveThatFailsItsChecks)
{
    struct Case
    {
        const char *name;
        QList<Release> releases;
        bool badSignature = false;
        QByteArray extraEntry;
        // Compared as a prefix: the "truncated" text stops after "has ", and whatever follows it
        // is not checked.
        QString message;
        QString running = QStringLiteral("1.9");
    };
    // 64 hex digits are the right length for a SHA-256 digest, so the value is well formed and
    // fails only when compared.
    const QByteArray zeros(64, '0');
    // Each case spoils one thing and leaves the rest valid. The size cases keep the true digest:
    // 1,000,000 is more than the small archive holds and 10 is less. 0.1.0-rc1 counts as older
    // than 0.1.0, so a pre-release never replaces its own release.
    const QList<Case> cases = {
        {"bad signature",
         {Release{}},
         true,
         {},
         QStringLiteral("Download failed: The update feed's signature is not valid.")},
        {"digest",
         {Release{.sha256 = zeros}},
         false,
         {},
         QStringLiteral("Download failed: The downloaded update does not match its signed digest.")},
        {"truncated",
         {Release{.size = 1'000'000}},
         false,
         {},
         QStringLiteral("Download failed: The downloaded update has ")},
        {"longer than signed",
         {Release{.size = 10}},
         false,
         {},
         QStringLiteral("Download failed: The downloaded update is larger than its signed size.")},
        {"older version replayed",
         {Release{.version = QStringLiteral("1.8")}},
         false,
         {},
         QStringLiteral("Download failed: The update feed offers only versions older than the running 1.9")},
        {"pre-release of the running version",
         {Release{.version = QStringLiteral("0.1.0-rc1")}},
         false,
         {},
         QStringLiteral("Download failed: The update feed offers only versions older than the running 0.1.0"),
         QStringLiteral("0.1.0")},
        {"entry climbing out",
         {Release{}},
         false,
         "../escaped.txt",
         QStringLiteral("Download failed: The update archive has an unsafe entry: ../escaped.txt")},
    };
    // The rounds share one folder and one host, so each has to undo its install tree before the
    // next begins.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        publish(c.releases, makeArchive(path(), c.extraEntry), c.badSignature);
        makeUpdater(c.running);
        checkAndWait();
        EXPECT_EQ(controller->phase(), UpdatePhase::failed);
        EXPECT_TRUE(controller->statusText().startsWith(c.message)) << controller->statusText().toStdString();
        EXPECT_EQ(installedVersions(), QStringList{c.running});
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("escaped.txt"))));
        // isEmpty() is also true for a folder that does not exist, so cases that fail before
        // anything is downloaded pass as well.
        EXPECT_TRUE(QDir(path(QStringLiteral("support/Updates"))).isEmpty()) << "the staged files are removed";
        // With nothing pending, the quit step must leave the link on the running version.
        engine->installPendingOnQuit();
        EXPECT_EQ(QFileInfo(path(QStringLiteral("install/current"))).symLinkTarget(),
                  path(QStringLiteral("install/versions/") + c.running));
        // The controller goes first because it was built on the engine.
        controller.reset();
        engine.reset();
        // Removes the link itself, not its target. QFile::link() does not replace an existing
        // link, so without this the round running 0.1.0 would still find `current` on 1.9.
        QFile::remove(path(QStringLiteral("install/current")));
        QDir(path(QStringLiteral("install/versions/") + c.running)).removeRecursively();
    }
}

// The feed offers the running version again and a newer beta. An equal version ends quietly as a
// successful check, unlike the older 1.8 in the test above, which is reported as a failure.
TEST_F(FeedUpdateEngineTest, NoNewerVersionIsNoErrorAndBetasNeedTheChannel)
{
    publish({Release{.version = QStringLiteral("1.9")},
             Release{.version = QStringLiteral("2.0b1"), .channel = QStringLiteral("beta")}},
            makeArchive(path()));
    makeUpdater();
    checkAndWait();
    EXPECT_EQ(controller->phase(), UpdatePhase::idle);
    EXPECT_FALSE(controller->updateErrorMessage());
    EXPECT_EQ(controller->consecutiveFailureCount(), 0);
    EXPECT_TRUE(controller->lastSuccessfulCheckDate());

    // The feed is not published again: the setting alone makes 2.0b1 eligible.
    controller->setIncludeBetaUpdates(true);
    checkAndWait();
    EXPECT_EQ(controller->phase(), UpdatePhase::ready);
    EXPECT_EQ(controller->pendingUpdateVersion(), QStringLiteral("2.0b1"));
}

// The last argument says whether this is a test run. It opens plain http for the loopback address,
// while http to a named host stays refused.
TEST_F(FeedUpdateEngineTest, AFeedOutsideATestRunMustBeHttps)
{
    EXPECT_TRUE(UpdateFeed::isAllowedUrl(QUrl(QStringLiteral("https://updates.example/feed.json")), false));
    EXPECT_FALSE(UpdateFeed::isAllowedUrl(QUrl(QStringLiteral("http://127.0.0.1:8080/feed.json")), false));
    EXPECT_TRUE(UpdateFeed::isAllowedUrl(QUrl(QStringLiteral("http://127.0.0.1:8080/feed.json")), true));
    EXPECT_FALSE(UpdateFeed::isAllowedUrl(QUrl(QStringLiteral("http://updates.example/feed.json")), true));
    // A version becomes a folder name, as in install/versions/2.0, so separators and ".." must not
    // get through.
    for (const char *version : {"..", "2.0/../x", "", "a b"})
        EXPECT_FALSE(UpdateFeed::isSafeVersion(QLatin1String(version))) << version;
}

} // namespace
