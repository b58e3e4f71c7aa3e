/*
 * Checks how two feed services fetch, hold and parse their JSON, using a fake host and the
 * fixture's clock. A fixture test typically serves a body, awaits fetchIfNeeded(), then reads the
 * service's fields or the host's request count. A good answer is held for 3600 seconds, so the
 * clock must advance before a second request is made; a failed fetch leaves the held data in
 * place. The last two tests call the parsing functions directly.
 */
#include "Await.h"
#include "DashboardFixture.h"
#include "FakeFeedHost.h"
#include "LogCapture.h"

#include "dashboard/CourtUpdateService.h"
#include "dashboard/LRSUpdateService.h"
#include "dashboard/ProcessingFeeds.h"

#include <QTimeZone>

#include <memory>

using namespace std::chrono_literals;

namespace {

class ProcessingFeedsTest : public DashboardFixture
{
protected:
    // Points a service at the fake host instead of the configured address. The https test leaves
    // these options out, because the configured address is what it checks.
    ProcessingFeedService::Options local() const
    {
        return ProcessingFeedService::Options{.testBaseUrl = host.base(), .unitTestHost = true};
    }

    FakeFeedHost host;
};

// The time has an offset and milliseconds, one key is unknown, and the two ranges use different
// dashes, so one good body covers several things the parser must accept.
const std::string kCourt = R"({"updated": "2025-06-03T09:30:00.250+10:00", "processing_week": "Week of 12 May",
    "ignored": true, "categories": [{"type": "Probate", "dates": "12 May 25 – 16 May 25"},
                                    {"type": "Administration", "dates": "5 May 25 - 9 May 25"}]})";

TEST_F(ProcessingFeedsTest, AGoodFeedHoldsForAnHour)
{
    host.serve("court-updates.json", kCourt);
    CourtUpdateService court(CourtUpdateService::Services{.configuration = *configuration, .clock = clock}, local());
    await(court.fetchIfNeeded());
    ASSERT_EQ(court.categories().size(), 2);
    EXPECT_EQ(court.categories().at(0).type, QStringLiteral("Probate"));
    EXPECT_EQ(court.categories().at(1).dates, QStringLiteral("5 May 25 - 9 May 25"));
    EXPECT_EQ(court.processingWeek(), QStringLiteral("Week of 12 May"));
    // 09:30:00.250 at +10:00 is 23:30:00.250 UTC on the day before.
    EXPECT_EQ(court.updatedDate(), QDateTime(QDate(2025, 6, 2), QTime(23, 30, 0, 250), Qt::UTC));
    EXPECT_TRUE(court.hasFetched());
    EXPECT_EQ(court.lastFetchDate(), clock.now());
    EXPECT_FALSE(court.isLoading());

    // The hold ends at exactly 3600 seconds: at 3599 the count stays at 1, and one second later
    // the next call makes request 2.
    clock.advance(3599s);
    await(court.fetchIfNeeded());
    EXPECT_EQ(host.requests(), 1);
    clock.advance(1s);
    await(court.fetchIfNeeded());
    EXPECT_EQ(host.requests(), 2);
}

TEST_F(ProcessingFeedsTest, CallsWhileARequestRunsJoinIt)
{
    host.serve("court-updates.json", kCourt);
    CourtUpdateService court(CourtUpdateService::Services{.configuration = *configuration, .clock = clock}, local());
    // Neither future is awaited before both calls are made, so the second call finds the first
    // request still running. Both futures must finish although the host sees one request.
    const QFuture<void> first = court.fetchIfNeeded();
    const QFuture<void> second = court.fetchIfNeeded();
    EXPECT_TRUE(court.isLoading());
    await(first);
    await(second);
    EXPECT_EQ(host.requests(), 1);
}

TEST_F(ProcessingFeedsTest, ABadFeedKeepsTheLastGoodOneAndIsTriedAgain)
{
    host.serve("court-updates.json", kCourt);
    CourtUpdateService court(CourtUpdateService::Services{.configuration = *configuration, .clock = clock}, local());
    await(court.fetchIfNeeded());
    const std::optional<QDateTime> fetchedAt = court.lastFetchDate();
    // The good feed's hold must run out first, or the calls below would be answered without a
    // request. The clock then stands still, so the repeated requests show that a failure starts no
    // hold of its own.
    clock.advance(3600s);

    const struct
    {
        const char *body;
        // Only part of the log line. The last row shows that a null value is reported as missing,
        // like an absent key.
        const char *reason;
    } bad[] = {
        {"<html>Bad gateway</html>", "the feed is not JSON"},
        {R"({"updated": "2025-06-03T09:30:00Z", "categories": []})", "\u201Cprocessing_week\u201D is missing"},
        {R"({"updated": "2025-06-03T09:30:00Z", "processing_week": "w", "categories": [{"type": "Probate"}]})",
         "\u201Cdates\u201D is missing"},
        {R"({"updated": null, "processing_week": "w", "categories": []})", "\u201Cupdated\u201D is missing"},
    };
    // One good fetch has been made, so the four rows expect totals of 2, 3, 4 and 5.
    int requests = host.requests();
    for (const auto &c : bad) {
        host.serve("court-updates.json", c.body, 502);
        LogCapture log;
        await(court.fetchIfNeeded());
        EXPECT_EQ(host.requests(), ++requests) << c.body; // tried on every call
        const QStringList lines = log.lines();
        ASSERT_EQ(lines.size(), 1) << c.body;
        EXPECT_TRUE(lines.first().contains(QStringLiteral("[WARNING] ")));
        EXPECT_TRUE(lines.first().contains(QStringLiteral("Failed to fetch court updates: ")));
        EXPECT_TRUE(lines.first().contains(QString::fromUtf8(c.reason))) << lines.first().toStdString();
        EXPECT_EQ(court.categories().size(), 2);
        EXPECT_TRUE(court.hasFetched());
        EXPECT_EQ(court.lastFetchDate(), fetchedAt);
    }
}

TEST_F(ProcessingFeedsTest, TheLandRegistryFeed)
{
    // The lag comes as a number, as null and not at all; the last two both give an empty lagDays
    // and do not fail the feed.
    host.serve("lrs-updates.json", R"({"updated": "2025-06-03T09:30:00Z", "page_updated": "2 June 2025",
        "categories": [{"type": "Transfer", "date": "28 May", "verb": "Registering", "lag_days": 6},
                       {"type": "Mortgage", "date": "30 May", "verb": "Up to", "lag_days": null},
                       {"type": "Caveat", "date": "1 June", "verb": "Up to"}]})");
    LRSUpdateService lrs(LRSUpdateService::Services{.configuration = *configuration, .clock = clock}, local());
    await(lrs.fetchIfNeeded());
    ASSERT_EQ(lrs.categories().size(), 3);
    EXPECT_EQ(lrs.categories().at(0),
              (ProcessingFeeds::LRSUpdateCategory{QStringLiteral("Transfer"), QStringLiteral("28 May"),
                                                  QStringLiteral("Registering"), 6}));
    EXPECT_EQ(lrs.categories().at(1).lagDays, std::nullopt);
    EXPECT_EQ(lrs.categories().at(2).lagDays, std::nullopt);
    EXPECT_EQ(lrs.pageUpdated(), QStringLiteral("2 June 2025"));
    EXPECT_EQ(lrs.updatedDate(), QDateTime(QDate(2025, 6, 3), QTime(9, 30), Qt::UTC));

    // A date in words is no failure: the rest is taken, with no time. An empty list clears it.
    clock.advance(3600s);
    host.serve("lrs-updates.json", R"({"updated": "3 June 2025", "page_updated": "3 June", "categories": []})");
    await(lrs.fetchIfNeeded());
    EXPECT_EQ(lrs.updatedDate(), std::nullopt);
    EXPECT_TRUE(lrs.categories().isEmpty());
    EXPECT_EQ(lrs.pageUpdated(), QStringLiteral("3 June"));
}

TEST_F(ProcessingFeedsTest, TheConfiguredBaseMustBeHttps)
{
    configuration->setProcessingFeedsBaseURL(QStringLiteral("http://brenquist.net/"));
    CourtUpdateService court(CourtUpdateService::Services{.configuration = *configuration, .clock = clock});
    LogCapture log;
    await(court.fetchIfNeeded());
    EXPECT_EQ(log.count(QStringLiteral("WARNING"),
                        QStringLiteral("Failed to fetch court updates: the processing feeds address is not an "
                                       "https web address: http://brenquist.net/")),
              1);
    EXPECT_FALSE(court.hasFetched());

    // The same service object must pick up the new address. This base has no final slash, and its
    // last part, "site", must still be kept before the file name.
    configuration->setProcessingFeedsBaseURL(QStringLiteral("https://example.test/site"));
    EXPECT_EQ(court.endpointURL(), QUrl(QStringLiteral("https://example.test/site/court-updates.json")));
}

TEST(ProcessingFeedTimesTest, UpdatedTimes)
{
    using ProcessingFeeds::parseUpdated;
    EXPECT_EQ(parseUpdated(QStringLiteral("2025-06-03T09:30:00.250+10:00")),
              QDateTime(QDate(2025, 6, 2), QTime(23, 30, 0, 250), Qt::UTC));
    EXPECT_EQ(parseUpdated(QStringLiteral("2025-06-03T09:30:00Z")),
              QDateTime(QDate(2025, 6, 3), QTime(9, 30), Qt::UTC));
    EXPECT_EQ(parseUpdated(QStringLiteral("2025-06-03T09:30:00.5Z")),
              QDateTime(QDate(2025, 6, 3), QTime(9, 30, 0, 500), Qt::UTC));
    EXPECT_EQ(parseUpdated(QStringLiteral("3 June 2025")), std::nullopt);
    EXPECT_EQ(parseUpdated(QStringLiteral("2025-06-03T09:30:00")), std::nullopt); // no zone
}

// Despite its name, the function returns a number of days, from the first date in the text to
// today. From 12 May to 3 June is 19 + 3 = 22; with the first piece empty, 16 May is used and
// gives 15 + 3 = 18. A date still ahead gives a negative number. An impossible first date gives no
// value even when the second is valid.
TEST(ProcessingFeedTimesTest, DaysSinceTheWeekBeingProcessed)
{
    const QDate today(2025, 6, 3);
    const struct
    {
        const char *text;
        std::optional<qint64> days;
    } cases[] = {
        {"12 May 25 \u2013 16 May 25", 22}, // en dash
        {"12 May 25 - 16 May 25", 22},      // hyphen
        {"12 May 25 \u2014 16 May 25", 22}, // em dash
        {"2025-05-12", std::nullopt},       // "2025" is not a date
        {"12 May 25", std::nullopt},        // no dash
        {"- 16 May 25", 18},                // the empty first piece is dropped
        {"1 Sept 25 - 5 Sept 25", -90},     // ahead
        {"1 Sep 25 - 5 Sep 25", -90},
        {"31 Feb 25 - 4 Mar 25", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CourtUpdateService::formatProcessingWeek(QString::fromUtf8(c.text), today), c.days) << c.text;
}

} // namespace
