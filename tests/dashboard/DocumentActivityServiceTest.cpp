#include "Await.h"
#include "DashboardFixture.h"
#include "LogCapture.h"

#include "dashboard/DocumentActivityService.h"

#include <QDir>
#include <QSignalSpy>

#include <ctime>
#include <memory>

using namespace std::chrono_literals;

namespace {

class DocumentActivityServiceTest : public DashboardFixture
{
protected:
    void SetUp() override
    {
        DashboardFixture::SetUp();
        service = std::make_unique<DocumentActivityService>(
            DocumentActivityService::Services{.configuration = *configuration, .clock = clock});
    }
    void TearDown() override
    {
        service.reset();
        DashboardFixture::TearDown();
    }

    // A file under the first matter's folder, modified `age` before now.
    void document(const QString &relative, std::chrono::seconds age)
    {
        writer->writeFile(QStringLiteral("2025-00001 - Ashby/") + relative, clock.now().addSecs(-age.count()));
    }
    void refresh() { await(service->refresh()); }

    std::unique_ptr<DocumentActivityService> service;
};

TEST_F(DocumentActivityServiceTest, CountsWorkingDocumentsOfTodayAndTheLastSevenDays)
{
    document(QStringLiteral("Working Documents/Report.DOCX"), 1h);            // today and week
    document(QStringLiteral("Working Documents/Sub/Deep/Scan.pdf"), 2h);      // nested: today and week
    document(QStringLiteral("Working Documents/Budget.xlsx"), 6 * 24h + 23h); // week only
    document(QStringLiteral("Working Documents/Stale.pdf"), 7 * 24h + 1h);    // neither
    document(QStringLiteral("Working Documents/Letter.doc"), 1h);
    document(QStringLiteral("Working Documents/Notes.txt"), 1h);
    document(QStringLiteral("Working Documents/Photo.jpeg"), 1h);
    document(QStringLiteral("Working Documents/.Draft.pdf"), 1h);
    document(QStringLiteral("Working Documents/.Backup/Copy.pdf"), 1h);
    document(QStringLiteral("Correspondence/Incoming.pdf"), 1h); // not a working document
    QDir().mkpath(writer->root() + QStringLiteral("/2025-00002 - Brook"));

    QSignalSpy today(service.get(), &DocumentActivityService::todayCountChanged);
    refresh();
    EXPECT_EQ(service->todayCount(), 2);
    EXPECT_EQ(service->thisWeekCount(), 3);
    EXPECT_EQ(service->lastFetchDate(), clock.now());
    EXPECT_FALSE(service->isLoading());
    EXPECT_EQ(today.count(), 1);
}

TEST_F(DocumentActivityServiceTest, ACountHoldsForFiveMinutesAndOneRunsAtATime)
{
    refresh();
    EXPECT_EQ(service->thisWeekCount(), 0);
    document(QStringLiteral("Working Documents/New.pdf"), 0s);

    clock.advance(299s);
    refresh();
    EXPECT_EQ(service->thisWeekCount(), 0);

    // The clock set back: nothing until 300 seconds after the last count.
    const QDateTime counted = *service->lastFetchDate();
    clock.setWallClock(counted.addSecs(-3600));
    refresh();
    EXPECT_EQ(service->thisWeekCount(), 0);
    clock.setWallClock(counted.addSecs(300));

    const QFuture<void> running = service->refresh();
    EXPECT_TRUE(service->isLoading());
    EXPECT_TRUE(service->refresh().isFinished()); // returns at once
    await(running);
    EXPECT_EQ(service->thisWeekCount(), 1);
}

TEST_F(DocumentActivityServiceTest, AnUnreadableRootKeepsTheCountsAndTheirTime)
{
    document(QStringLiteral("Working Documents/Report.docx"), 1h);
    refresh();
    const std::optional<QDateTime> counted = service->lastFetchDate();

    QDir(writer->root()).removeRecursively();
    clock.advance(301s);
    LogCapture log;
    refresh();
    EXPECT_EQ(service->todayCount(), 1);
    EXPECT_EQ(service->thisWeekCount(), 1);
    EXPECT_EQ(service->lastFetchDate(), counted);
    EXPECT_EQ(log.count(QStringLiteral("WARNING"),
                        QStringLiteral("DocumentActivityService: matters root could not be "
                                       "listed, keeping previous counts (No such file or "
                                       "directory)")),
              1);

    // Without a root nothing changes either.
    configuration->assignMattersRootPath(std::nullopt);
    refresh();
    EXPECT_EQ(service->todayCount(), 1);
}

// "Today" is the machine's own day, wherever the machine is.
TEST_F(DocumentActivityServiceTest, TheDayFollowsTheMachinesZone)
{
    const QByteArray zone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "America/Los_Angeles");
    tzset();
    // 05:06 UTC on 4 March is 21:06 on 3 March in Los Angeles and 16:06 on 4 March in Sydney.
    clock.setWallClock(QDateTime(QDate(2025, 3, 4), QTime(5, 6), Qt::UTC));
    // 10:00 UTC on 3 March: early that day in Los Angeles, the evening before in Sydney.
    writer->writeFile(QStringLiteral("2025-00001 - Ashby/Working Documents/Early.pdf"),
                      QDateTime(QDate(2025, 3, 3), QTime(10, 0), Qt::UTC));
    // 04:00 UTC on 3 March: the day before in Los Angeles.
    writer->writeFile(QStringLiteral("2025-00001 - Ashby/Working Documents/Before.pdf"),
                      QDateTime(QDate(2025, 3, 3), QTime(4, 0), Qt::UTC));
    refresh();
    if (hadZone)
        qputenv("TZ", zone);
    else
        qunsetenv("TZ");
    tzset();
    EXPECT_EQ(service->todayCount(), 1);
    EXPECT_EQ(service->thisWeekCount(), 2);
}

} // namespace
