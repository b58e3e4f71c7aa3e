#include "FakeClock.h"
#include "TestEnvironment.h"

#include "estatelib/DataCachePaths.h"
#include "estatelib/DataRefreshService.h"
#include "foundation/files/AppPaths.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"

#include <QNetworkAccessManager>
#include <QTest>

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A calculator-data host on 127.0.0.1 whose two files and status the test sets.
class FakeDataHost
{
public:
    FakeDataHost()
    {
        m_server.Get(R"(/data/(.+))", [this](const httplib::Request &request, httplib::Response &response) {
            ++m_requests;
            std::lock_guard lock(m_mutex);
            response.status = m_status;
            response.set_content(m_bodies[request.matches[1].str()], "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~FakeDataHost()
    {
        m_server.stop();
        m_thread.join();
    }

    QUrl base() const { return QUrl(u"http://127.0.0.1:%1"_s.arg(m_port)); }
    void serve(const std::string &file, const std::string &body, int status = 200)
    {
        std::lock_guard lock(m_mutex);
        m_bodies[file] = body;
        m_status = status;
    }
    int requests() const { return m_requests; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    std::map<std::string, std::string> m_bodies;
    int m_status = 200;
    std::atomic<int> m_requests{0};
};

class DataRefreshServiceTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        AppPaths::setAppSupportDirectoryOverride(path(u"support"_s));
        service = std::make_unique<DataRefreshService>(DataRefreshService::defaultCPIURL(host.base()),
                                                       DataRefreshService::defaultRBAURL(host.base()), network,
                                                       defaults(), clock);
    }
    void TearDown() override
    {
        service.reset();
        AppPaths::setAppSupportDirectoryOverride({});
        TempFolderTest::TearDown();
    }

    bool refresh(bool force)
    {
        QFuture<bool> future = service->refresh(force);
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 20'000));
        return future.result();
    }
    static QByteArray cached(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    FakeDataHost host;
    FakeClock clock{QDateTime(QDate(2026, 5, 1), QTime(9, 0), Qt::UTC)};
    QNetworkAccessManager network;
    std::unique_ptr<DataRefreshService> service;
};

TEST_F(DataRefreshServiceTest, SevenDayLifetimeAndForce)
{
    host.serve("nsw.cpi-quarterly.json", R"({"dataVersion": 2, "entries": []})");
    host.serve("nsw.rba-cash-rate.json", R"({"dataVersion": 3, "entries": []})");
    const QString key = UserDefaultKeys::estateDataLastRefresh.key();

    defaults().setString(key, u"yesterday"_s); // not a date: refresh
    EXPECT_TRUE(refresh(false));
    EXPECT_EQ(host.requests(), 2);
    EXPECT_EQ(defaults().dateTimeValue(key), clock.now());
    EXPECT_EQ(cached(DataCachePaths::cpiFile()), QByteArray(R"({"dataVersion": 2, "entries": []})"));
    EXPECT_EQ(cached(DataCachePaths::rbaFile()), QByteArray(R"({"dataVersion": 3, "entries": []})"));

    clock.advance(std::chrono::hours(1));
    EXPECT_FALSE(refresh(false));
    EXPECT_EQ(host.requests(), 2);
    EXPECT_TRUE(refresh(true));
    EXPECT_EQ(host.requests(), 4);

    clock.advance(std::chrono::hours(7 * 24));
    EXPECT_TRUE(refresh(false));
    EXPECT_EQ(host.requests(), 6);
}

TEST_F(DataRefreshServiceTest, OnlyAHigherVersionReplacesTheCache)
{
    const QString file = DataCachePaths::cpiFile();
    host.serve("nsw.rba-cash-rate.json", "{}");
    const struct
    {
        const char *name;
        std::optional<QByteArray> before; // none: no cached file
        std::string download;
        int status;
        bool written;
    } cases[] = {
        {"no cache", std::nullopt, R"({"dataVersion": 5})", 200, true},
        {"equal version", QByteArray(R"({"dataVersion": 5, "old": true})"), R"({"dataVersion": 5})", 200, false},
        {"lower cached version", QByteArray(R"({"dataVersion": 4})"), R"({"dataVersion": 5})", 200, true},
        {"cache without version", QByteArray(R"({"entries": []})"), R"({"dataVersion": 5})", 200, true},
        {"cache not JSON", QByteArray("{"), R"({"dataVersion": 5})", 200, true},
        {"download version 0", std::nullopt, R"({"dataVersion": 0})", 200, false},
        {"download negative version", std::nullopt, R"({"dataVersion": -3})", 200, false},
        {"download fractional version", std::nullopt, R"({"dataVersion": 5.5})", 200, false},
        {"download without version", std::nullopt, R"({"entries": []})", 200, false},
        {"download not an object", std::nullopt, R"([5])", 200, false},
        {"status 304", QByteArray(R"({"dataVersion": 1})"), R"({"dataVersion": 5})", 304, false},
        {"status 500", QByteArray(R"({"dataVersion": 1})"), R"({"dataVersion": 5})", 500, false},
    };
    for (const auto &testCase : cases) {
        QFile::remove(file);
        if (testCase.before)
            writeFile(QDir(path()).relativeFilePath(file), *testCase.before);
        host.serve("nsw.cpi-quarterly.json", testCase.download, testCase.status);
        EXPECT_TRUE(refresh(true)) << testCase.name;
        const QByteArray expected =
            testCase.written ? QByteArray::fromStdString(testCase.download) : testCase.before.value_or(QByteArray());
        EXPECT_EQ(cached(file), expected) << testCase.name;
        // No temporary copy is left beside it.
        EXPECT_EQ(QDir(DataCachePaths::directory()).entryList(QDir::Files | QDir::Hidden).filter(u".tmp"_s),
                  QStringList())
            << testCase.name;
    }
    // A refresh that could not download still records its time.
    EXPECT_EQ(defaults().dateTimeValue(UserDefaultKeys::estateDataLastRefresh.key()), clock.now());
}

} // namespace
