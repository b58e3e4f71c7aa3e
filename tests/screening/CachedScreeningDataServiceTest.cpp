/*
 * Runs the screening list service against a small HTTP host on the local machine or a folder of
 * list files, and checks what it returns, logs and leaves in its cache folder. Tests prepare
 * answers on the host or seed cached copies, load through a newly built service, then compare
 * datasets, error text, requests and stored bytes. Successive loads in one test share the cache
 * folder, so what one load stored can decide how the next one falls back. The age and address
 * rules are also tested on their own, without a service.
 */
#include "Await.h"
#include "FakeClock.h"
#include "LogCapture.h"
#include "TestEnvironment.h"

#include "foundation/process/SystemProcessRunner.h"
#include "screening/CachedScreeningDataService.h"
#include "screening/ScreeningDataAddress.h"
#include "screening/ScreeningListAge.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <httplib.h>

#include "foundation/files/BuildTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A list host on 127.0.0.1: answers each path with what it was given (404 for anything else) and
// records the path of every GET. A stalled path keeps its request open until the host goes.
class FakeListHost final
{
public:
    // The port is known once the socket is bound, before the listening thread starts, so base()
    // needs no lock. listen_after_bind() blocks until the server stops and therefore gets its own
    // thread, started in the body when the members are already built.
    FakeListHost()
    {
        m_server.Get(R"(/.*)", [this](const httplib::Request &request, httplib::Response &response) {
            // Handlers run on the server's threads while the test calls serve(), stall() and
            // requests() from its own, so one mutex covers the shared state. It is a unique_lock
            // because the wait below must give it up while a request is held open.
            std::unique_lock lock(m_mutex);
            // Recorded before the stall check, so a test can see that a held request has arrived.
            m_requests.append(QString::fromStdString(request.path));
            if (request.path == m_stalled) {
                // The predicate absorbs spurious wake-ups and returns at once if the host is
                // already stopping. Waiting releases the mutex, so requests() still works in the
                // meantime.
                m_released.wait(lock, [this] { return m_stopping; });
                return;
            }
            const auto found = m_answers.find(request.path);
            if (found == m_answers.end()) {
                response.status = 404;
                return;
            }
            response.status = found->second.first;
            response.set_content(found->second.second, "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Returning once the server runs keeps a very short test from reaching the destructor's
        // stop() before listening has begun.
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~FakeListHost()
    {
        {
            // The flag changes under the mutex so that a handler between testing the predicate and
            // going to sleep cannot miss the notification.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        // Held requests are let go before the join, because the listening thread has to wait for
        // its running handlers; joining first would hang on a stalled path.
        m_released.notify_all();
        m_server.stop();
        m_thread.join();
    }

    QUrl base() const { return QUrl(u"http://127.0.0.1:%1/"_s.arg(m_port)); }
    // A later call for the same path replaces the earlier answer, which lets a loop serve a
    // different list per case.
    void serve(const std::string &path, const QByteArray &body, int status = 200)
    {
        std::lock_guard lock(m_mutex);
        m_answers[path] = {status, body.toStdString()};
    }
    // One path is held at a time, and stalling wins over an answer served for that path.
    void stall(const std::string &path)
    {
        std::lock_guard lock(m_mutex);
        m_stalled = path;
    }
    QStringList requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_stopping = false;
    std::map<std::string, std::pair<int, std::string>> m_answers;
    std::string m_stalled;
    QStringList m_requests;
};

// Hashes the entries array in compact form and gives the digest as lower-case hex. QJsonObject
// keeps its keys sorted, so the order in which members were inserted does not change the bytes.
QString entriesSHA256(const QJsonArray &entries)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QJsonDocument(entries).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256)
            .toHex());
}

// A list file holding one entry named `name`, dated `lastUpdated`, declaring the digest of its
// entries unless `sha256` says otherwise (nullopt: no `sha256` member).
QByteArray listFile(const QString &name, const QString &lastUpdated,
                    const std::optional<std::function<QString(const QString &)>> &sha256 = std::nullopt,
                    const QJsonObject &extra = {})
{
    // Starting from `extra` lets a caller add members or supply its own `name`, while an `id` in
    // it is overwritten with the first three characters of the name, "Ann" for "Ann Lee".
    QJsonObject entry = extra;
    entry.insert(u"id"_s, name.left(3));
    if (!extra.contains(u"name"_s))
        entry.insert(u"name"_s, name);
    const QJsonArray entries{entry};
    QJsonObject file{{u"lastUpdated"_s, lastUpdated}, {u"entries"_s, entries}};
    const QString digest = entriesSHA256(entries);
    // Three states are told apart. Plain nullopt writes the digest as computed; an optional
    // holding an empty function, as Digest(nullptr) makes, leaves the member out; a real function
    // receives the computed digest and returns the one to declare.
    if (!sha256)
        file.insert(u"sha256"_s, digest);
    else if (*sha256)
        file.insert(u"sha256"_s, (*sha256)(digest));
    // The file is indented while the digest covers the compact entries, so hashing a slice of this
    // text would not give the declared value.
    return QJsonDocument(file).toJson();
}

// An age of 20 whole days from here puts the clock within the day that starts at 05:06:07 UTC on 4
// March 2025, and 1 March is three days before that. Moving the clock's start means moving both
// dates.
const QString kTwentyDaysAgo = u"2025-02-12T05:06:07Z"_s; // before the fake clock's start
const QString kThreeDaysAgo = u"2025-03-01T05:06:07Z"_s;

class CachedScreeningDataServiceTest : public TempFolderTest
{
protected:
    // Services made in one test point at the same cache folder, so files written by cache() or by
    // an earlier load are there for the next.
    std::unique_ptr<CachedScreeningDataService> service(const QUrl &base) const
    {
        return std::make_unique<CachedScreeningDataService>(base, path(u"Screening"_s), m_clock);
    }
    // The temporary service lives until the end of the full expression, so await() returns before
    // the service is destroyed, which would abort the download.
    ScreeningResult<ScreeningDatasets> load(const QUrl &base) const { return await(service(base)->datasets()); }
    // Gives an empty text on success, so comparing it with an expected message also fails when the
    // load unexpectedly works.
    QString failureText(const QUrl &base) const
    {
        const auto loaded = load(base);
        return loaded ? QString() : loaded.error().description();
    }
    // Plants a copy as if an earlier load had stored it; `kind` is the file's base name,
    // "sanctions" or "pep".
    void cache(const QString &kind, const QByteArray &bytes) const
    {
        writeFile(u"Screening/"_s + kind + u".json"_s, bytes);
    }
    QByteArray cached(const QString &kind) const { return readFile(u"Screening/"_s + kind + u".json"_s); }

    FakeListHost m_host;
    FakeClock m_clock;
};

} // namespace

TEST_F(CachedScreeningDataServiceTest, AMissingSanctionsListWithoutACacheFailsAfterOneRequest)
{
    const LogCapture log;
    const auto loaded = load(m_host.base());

    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error().description(),
              u"Invalid screening data: HTTP 404 for "_s + m_host.base().toString() + u"data/sanctions.json"_s);
    // The sanctions list is asked for first and its failure ends the download: there is no retry,
    // and the pep list is not requested.
    EXPECT_EQ(m_host.requests(), QStringList{u"/data/sanctions.json"_s});
    EXPECT_EQ(log.count(u"ERROR"_s, u"ScreeningDataService: no cached screening data available"_s), 1);
}

// Varies the digest of the pep list alone, over a sanctions list that stays good, so a refusal can
// be traced to that digest. Letter case does not matter, and an empty or absent digest does not
// stop the load.
TEST_F(CachedScreeningDataServiceTest, DeclaredDigestsAreCheckedAgainstTheEntries)
{
    using Digest = std::optional<std::function<QString(const QString &)>>;
    const struct
    {
        const char *name;
        Digest sha256;
        bool accepted;
    } cases[] = {
        {"as computed", std::nullopt, true},
        {"upper case", Digest([](const QString &digest) { return digest.toUpper(); }), true},
        {"empty", Digest([](const QString &) { return QString(); }), true},
        {"absent", Digest(nullptr), true},
        {"another list's", Digest([](const QString &) { return QString(64, u'0'); }), false},
    };
    m_host.serve("/data/sanctions.json", listFile(u"Ann Lee"_s, kTwentyDaysAgo));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the copies stored by the earlier, accepted cases would serve as a fallback
        // and the mismatch case would load instead of failing.
        QDir(path(u"Screening"_s)).removeRecursively();
        const QByteArray pep = listFile(u"Bo Chen"_s, kThreeDaysAgo, c.sha256);
        m_host.serve("/data/pep.json", pep);
        const LogCapture log;
        const auto loaded = load(m_host.base());

        ASSERT_EQ(loaded.has_value(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(loaded.error().description(),
                      u"The downloaded pep dataset failed its integrity check (SHA-256 mismatch)."_s);
            EXPECT_TRUE(log.contains(u"[ERROR] "_s)
                        && log.contains(u"ScreeningDataService: SHA-256 mismatch for pep dataset (declared "_s
                                        + QString(64, u'0') + u", computed "_s));
            EXPECT_TRUE(cached(u"pep"_s).isEmpty());
            continue;
        }
        EXPECT_FALSE(loaded->fromCache);
        EXPECT_EQ(loaded->pep.entries.at(0).name, u"Bo Chen"_s);
        // The raw text is kept byte for byte, and so is the cached copy below.
        EXPECT_EQ(loaded->pepRawJSON, QString::fromUtf8(pep));
        const QJsonValue declared = QJsonDocument::fromJson(pep).object().value(u"sha256"_s);
        // The digest is reported as the file declares it: upper case stays upper case, and a
        // missing member gives nullopt.
        EXPECT_EQ(loaded->pepSHA256, declared.isString() ? std::optional(declared.toString()) : std::nullopt);
        // The sanctions list is twenty days old and the pep list three; the older date sets the
        // staleness.
        EXPECT_EQ(loaded->staleness, ScreeningStaleness::stale(20));
        EXPECT_EQ(cached(u"pep"_s), pep);
    }
}

// The lists are stored one by one, so the new sanctions list is already in the cache when the pep
// download fails. The fallback then reads both lists from the cache and returns a mixed pair,
// marked fromCache although one half has just been downloaded.
TEST_F(CachedScreeningDataServiceTest, AFailedPEPListAfterAGoodSanctionsListServesTheNewSanctionsWithTheCachedPEP)
{
    cache(u"sanctions"_s, listFile(u"Old Name"_s, kTwentyDaysAgo));
    cache(u"pep"_s, listFile(u"Old Person"_s, kTwentyDaysAgo));
    const QByteArray sanctions = listFile(u"New Name"_s, kThreeDaysAgo);
    m_host.serve("/data/sanctions.json", sanctions);
    m_host.serve("/data/pep.json", "busy", 503);
    const LogCapture log;

    const auto loaded = load(m_host.base());

    ASSERT_TRUE(loaded.has_value()) << loaded.error().description().toStdString();
    EXPECT_TRUE(loaded->fromCache);
    EXPECT_EQ(loaded->sanctions.entries.at(0).name, u"New Name"_s);
    EXPECT_EQ(loaded->pep.entries.at(0).name, u"Old Person"_s);
    EXPECT_EQ(cached(u"sanctions"_s), sanctions);
    EXPECT_EQ(log.count(u"WARNING"_s,
                        u"ScreeningDataService: fetch failed (Invalid screening data: HTTP 503 for "_s
                            + m_host.base().toString() + u"data/pep.json) — trying cache"_s),
              1);
    EXPECT_EQ(log.count(u"INFO"_s, u"ScreeningDataService: using cached screening datasets (offline fallback)"_s), 1);
}

// The fallback needs both cached lists. Here the sanctions copy is cut off mid-JSON, and the error
// shown is still the 404 that started the fallback, not the parse failure.
TEST_F(CachedScreeningDataServiceTest, AnUnreadableCachedListReportsTheDownloadFailure)
{
    cache(u"sanctions"_s, "{\"entries\": ");
    cache(u"pep"_s, listFile(u"Old Person"_s, kTwentyDaysAgo));

    EXPECT_EQ(failureText(m_host.base()),
              u"Invalid screening data: HTTP 404 for "_s + m_host.base().toString() + u"data/sanctions.json"_s);
}

TEST_F(CachedScreeningDataServiceTest, AListThatDoesNotDecodeNeverReplacesTheCachedCopy)
{
    // Its envelope and digest are sound; its entry has no name.
    const QByteArray nameless = listFile(u"Ann"_s, kThreeDaysAgo, std::nullopt, {{u"name"_s, 7}});
    m_host.serve("/data/sanctions.json", nameless);
    m_host.serve("/data/pep.json", listFile(u"Bo Chen"_s, kThreeDaysAgo));

    // With nothing to fall back on, the decode error itself comes out, and the undecodable bytes
    // are not stored.
    const auto uncached = load(m_host.base());
    ASSERT_FALSE(uncached.has_value());
    EXPECT_TRUE(uncached.error().description().startsWith(u"Invalid screening data: dataset decode failed: "_s))
        << uncached.error().description().toStdString();
    EXPECT_TRUE(cached(u"sanctions"_s).isEmpty());

    const QByteArray good = listFile(u"Old Name"_s, kTwentyDaysAgo);
    cache(u"sanctions"_s, good);
    cache(u"pep"_s, listFile(u"Old Person"_s, kTwentyDaysAgo));
    // The same bad download with good copies in place: decoding comes before storing, so the old
    // list is served and its file stays unchanged.
    const auto loaded = load(m_host.base());
    ASSERT_TRUE(loaded.has_value()) << loaded.error().description().toStdString();
    EXPECT_TRUE(loaded->fromCache);
    EXPECT_EQ(loaded->sanctions.entries.at(0).name, u"Old Name"_s);
    EXPECT_EQ(cached(u"sanctions"_s), good);
}

TEST_F(CachedScreeningDataServiceTest, AnAddressOtherThanHttpsOrAFolderIsRefusedBeforeAnyRequest)
{
    const LogCapture log;
    EXPECT_EQ(failureText(QUrl(u"http://example.invalid/"_s)),
              u"Invalid screening data: the screening address must use https or a local folder"_s);
    EXPECT_FALSE(log.contains(u"ScreeningDataService: fetching"_s));
}

TEST_F(CachedScreeningDataServiceTest, AFolderOnTheSharedDriveServesTheListsOffline)
{
    const QUrl folder = QUrl::fromLocalFile(path(u"Shared Drive/screening"_s));
    writeFile(u"Shared Drive/screening/data/sanctions.json"_s, listFile(u"Ann Lee"_s, kThreeDaysAgo));

    // A file missing from the folder reads like a missing page: HTTP 404 with the file's URL. No
    // pep copy is cached yet, so the load fails.
    EXPECT_EQ(failureText(folder),
              u"Invalid screening data: HTTP 404 for "_s
                  + ScreeningDataAddress::listUrl(folder, u"data/pep.json"_s).toString());

    writeFile(u"Shared Drive/screening/data/pep.json"_s, listFile(u"Bo Chen"_s, kThreeDaysAgo));
    const auto loaded = load(folder);
    ASSERT_TRUE(loaded.has_value()) << loaded.error().description().toStdString();
    EXPECT_FALSE(loaded->fromCache);
    EXPECT_EQ(loaded->staleness, ScreeningStaleness::fresh());
    // Lists read from a folder are stored in the cache like downloaded ones.
    EXPECT_FALSE(cached(u"pep"_s).isEmpty());
    EXPECT_TRUE(m_host.requests().isEmpty());
}

TEST_F(CachedScreeningDataServiceTest, DestroyingTheServiceAbortsADownloadInFlight)
{
    m_host.stall("/data/sanctions.json");
    auto loading = service(m_host.base());
    const QFuture<ScreeningResult<ScreeningDatasets>> loaded = loading->datasets();
    // Waits, with the event loop running, until the host has recorded the request; destroying the
    // service sooner might not catch a download under way.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_host.requests().isEmpty(); }));

    loading.reset();

    // No event loop runs between the reset and this check, so the destructor itself has to finish
    // the future. It must also hold one result, a failure, because code that reads result() needs
    // a value to be there.
    ASSERT_TRUE(loaded.isFinished());
    ASSERT_EQ(loaded.resultCount(), 1);
    EXPECT_FALSE(loaded.result().has_value());
}

TEST_F(CachedScreeningDataServiceTest, TheListToolWritesFilesTheServiceVerifies)
{
    // Names with accents, slashes, quotation marks and a backslash: the tool's canonical entries
    // are the bytes the service hashes.
    for (const QString &kind : {u"sanctions"_s, u"pep"_s}) {
        SystemProcessRunner runner{m_clock};
        ProcessSpec tool;
        tool.executable = u"/usr/bin/python3"_s;
        // The output goes to lists/data/<kind>.json, the layout the service expects below a base
        // folder, so "lists" can be loaded directly afterwards.
        tool.arguments = {BuildTree::sourcePath(u"scripts/make-screening-list"),
                          u"--list"_s,
                          kind,
                          u"--last-updated"_s,
                          kThreeDaysAgo,
                          fixturePath(u"screening/"_s + kind + u".csv"_s),
                          path(u"lists/data/"_s + kind + u".json"_s)};
        tool.timeout = std::chrono::seconds(60);
        const ProcessRunResult result = runner.runBlocking(tool);
        ASSERT_TRUE(result && result->exitStatus == 0)
            << (result ? result->stderrData.toStdString() : result.error().description().toStdString());
    }
    const LogCapture log;

    const auto loaded = load(QUrl::fromLocalFile(path(u"lists"_s)));

    ASSERT_TRUE(loaded.has_value()) << loaded.error().description().toStdString();
    // A list without a digest would load too, so the log lines are what show that the hashes were
    // compared and agreed.
    EXPECT_EQ(log.count(u"INFO"_s, u"ScreeningDataService: sanctions dataset SHA-256 verified"_s), 1);
    EXPECT_EQ(log.count(u"INFO"_s, u"ScreeningDataService: pep dataset SHA-256 verified"_s), 1);
    ASSERT_EQ(loaded->sanctions.entries.size(), 3);
    EXPECT_EQ(loaded->sanctions.entries.at(0).name, u"Renée Ødegård-Núñez"_s);
    EXPECT_EQ(loaded->sanctions.entries.at(0).aliases, QStringList({u"R. Ødegård"_s, u"Renée \"la Jefa\" Núñez"_s}));
    EXPECT_EQ(loaded->sanctions.totalEntries, 3);
    ASSERT_EQ(loaded->pep.entries.size(), 2);
    EXPECT_EQ(loaded->pep.entries.at(0).roles->size(), 2);
    EXPECT_EQ(loaded->pep.totalPersons, 2);
    EXPECT_EQ(loaded->staleness, ScreeningStaleness::fresh());
}

TEST(ScreeningListAgeTest, TheOldestReadableDateDecides)
{
    // Ages count in whole days and become stale above 14. From 5 March 00:00:00 to this moment is
    // exactly 15 days; one second later the age is 14 whole days and still fresh. 11:00 at +11:00
    // is the same instant as midnight UTC. The bare date would be 78 days old, but it is ignored
    // rather than read.
    const QDateTime now(QDate(2025, 3, 20), QTime(0, 0), Qt::UTC);
    const struct
    {
        const char *name;
        QList<std::optional<QString>> dates;
        ScreeningStaleness staleness;
    } cases[] = {
        {"exactly fifteen days", {u"2025-03-05T00:00:00Z"_s}, ScreeningStaleness::stale(15)},
        {"a second less", {u"2025-03-05T00:00:01Z"_s}, ScreeningStaleness::fresh()},
        {"with a fraction", {u"2025-03-05T00:00:00.000Z"_s}, ScreeningStaleness::stale(15)},
        {"a fraction less", {u"2025-03-05T00:00:00.250Z"_s}, ScreeningStaleness::fresh()},
        {"in another zone", {u"2025-03-05T11:00:00+11:00"_s}, ScreeningStaleness::stale(15)},
        {"twenty and three days",
         {u"2025-03-17T00:00:00Z"_s, u"2025-02-28T00:00:00Z"_s},
         ScreeningStaleness::stale(20)},
        {"a bare date is ignored", {u"2025-01-01"_s, u"2025-03-17T00:00:00Z"_s}, ScreeningStaleness::fresh()},
        {"nothing readable", {u"2025-01-01"_s, std::nullopt}, ScreeningStaleness::unknown()},
        {"in the future", {u"2025-04-01T00:00:00Z"_s}, ScreeningStaleness::fresh()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreeningListAge::classify(c.dates, now), c.staleness);
    }

    // Capturing starts after the loop because the table's own twenty-day case would log the same
    // warning.
    const LogCapture log;
    (void)ScreeningListAge::classify({u"2025-02-28T00:00:00Z"_s}, now);
    EXPECT_EQ(log.count(u"WARNING"_s, u"ScreeningDataService: screening data is 20 days old (threshold 14)"_s), 1);
}

TEST(ScreeningDataAddressTest, TheSettingGivesAnAddressThatIsCheckedBeforeUse)
{
    const QUrl builtIn = ScreeningDataAddress::baseUrl({});
    EXPECT_EQ(builtIn.scheme(), u"https"_s);
    // Blank text, text that is no address and a relative path all fall back to the built-in
    // address.
    for (const QString &bad : {u"   "_s, u"not an address"_s, u"lists/data"_s}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(ScreeningDataAddress::baseUrl(bad), builtIn);
    }

    const struct
    {
        const char *setting;
        bool allowed;
    } cases[] = {
        {"https://lists.example.com/v1/", true}, {"file:///srv/practice/screening", true},
        {"http://127.0.0.1:8080/", true},        {"http://[::1]/lists", true},
        {"http://localhost/lists", true},        {"http://example.invalid/", false},
        {"http://192.168.1.20/lists", false},    {"ftp://lists.example.com/", false},
        {"HTTPS://lists.example.com/v1/", true}, {"mailto:lists@example.com", false},
    };
    // baseUrl() hands back a well-formed setting even when it is not allowed; check() gives the
    // verdict. Plain http passes for loopback hosts but not for another machine on the local
    // network, and QUrl lower-cases the scheme, so "HTTPS" passes.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        const QUrl base = ScreeningDataAddress::baseUrl(QString::fromUtf8(c.setting));
        EXPECT_EQ(base, QUrl(QString::fromUtf8(c.setting)));
        EXPECT_EQ(ScreeningDataAddress::check(base).has_value(), c.allowed);
    }

    // The last path segment is kept whether or not the base ends in a slash. Ordinary relative
    // resolution would drop "prefix" here.
    EXPECT_EQ(ScreeningDataAddress::listUrl(QUrl(u"https://h.example/prefix"_s), u"data/sanctions.json"_s),
              QUrl(u"https://h.example/prefix/data/sanctions.json"_s));
    EXPECT_EQ(ScreeningDataAddress::listUrl(QUrl(u"https://h.example/v1/"_s), u"data/pep.json"_s),
              QUrl(u"https://h.example/v1/data/pep.json"_s));
}
