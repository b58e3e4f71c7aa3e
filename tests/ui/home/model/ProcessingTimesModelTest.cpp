#include "FakeClock.h"
#include "ScopedTimeZone.h"

#include "platform/UrlOpener.h"
#include "ui/home/model/ProcessingTimesModel.h"

#include <gtest/gtest.h>

namespace {

using Feeds = ProcessingTimesModel::Feeds;
using Line = ProcessingTimesModel::Line;

class RecordingOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

class ProcessingTimesModelTest : public ::testing::Test
{
protected:
    ScopedTimeZone zone{"Australia/Sydney"};
    // 13 March 2026, 10:00 in Sydney.
    FakeClock clock{QDateTime(QDate(2026, 3, 12), QTime(23, 0), Qt::UTC)};
    RecordingOpener opener;
    QList<bool> stored;
    ProcessingTimesModel model{ProcessingTimesModel::Services{
        .clock = clock, .urlOpener = opener, .expanded = false, .storeExpanded = [this](bool on) {
            stored.append(on);
        }}};
};

TEST_F(ProcessingTimesModelTest, TheAgeOfTheFigures)
{
    const QDateTime now = clock.now();
    const struct
    {
        qint64 secondsAgo;
        const char *text;
    } cases[] = {{30, "Just now"},
                 {45 * 60, "In the last hour"},
                 {8 * 86400, "Last week"},
                 {20 * 86400, "2 weeks ago"},
                 {45 * 86400, "1 month ago"},
                 {75 * 86400, "2 months ago"},
                 {-60, "Just now"}};
    for (const auto &c : cases)
        EXPECT_EQ(ProcessingTimesModel::relativeAgeText(now.addSecs(-c.secondsAgo), now), QLatin1String(c.text))
            << c.text;
    // Yesterday evening, fewer than 24 hours ago; three calendar days back.
    EXPECT_EQ(ProcessingTimesModel::relativeAgeText(now.addSecs(-20 * 3600), now), QStringLiteral("Yesterday"));
    EXPECT_EQ(ProcessingTimesModel::relativeAgeText(now.addDays(-3), now), QStringLiteral("3 days ago"));
}

TEST_F(ProcessingTimesModelTest, TheFooterTakesTheNewerFeed)
{
    const QDateTime now = clock.now();
    EXPECT_EQ(ProcessingTimesModel::latestUpdateDate(now.addDays(-10), now.addSecs(-7200)), now.addSecs(-7200));
    EXPECT_EQ(ProcessingTimesModel::latestUpdateDate(now, std::nullopt), now);
    EXPECT_FALSE(ProcessingTimesModel::latestUpdateDate(std::nullopt, std::nullopt));

    model.setFeeds(Feeds{.courtUpdated = now.addDays(-10), .landRegistryUpdated = now.addSecs(-7200)});
    EXPECT_EQ(model.footerText(), QStringLiteral("Updated today"));
}

TEST_F(ProcessingTimesModelTest, OneFeedWithItsFigures)
{
    model.setFeeds(Feeds{.court = {{.type = QStringLiteral("Probate"), .dates = QStringLiteral("3 Mar 26 – 9 Mar 26")},
                                   {.type = QStringLiteral("Letters"), .dates = QStringLiteral("early March")}},
                         .processingWeek = QStringLiteral("9 Mar 26")});
    EXPECT_TRUE(model.hasCourt());
    EXPECT_FALSE(model.hasLandRegistry());
    EXPECT_FALSE(model.failed());
    EXPECT_EQ(model.processingWeekText(), QStringLiteral("Processing week: 9 Mar 26"));
    EXPECT_EQ(model.courtLines(),
              (QList<Line>{{.type = QStringLiteral("Probate"), .figures = QStringLiteral("3 Mar 26 – 9 Mar 26 (10d)")},
                           {.type = QStringLiteral("Letters"), .figures = QStringLiteral("early March")}}));

    model.setFeeds(Feeds{.landRegistry = {{.type = QStringLiteral("Transfers"),
                                           .date = QStringLiteral("2 Mar 2026"),
                                           .verb = QStringLiteral("Registered"),
                                           .lagDays = std::nullopt},
                                          {.type = QStringLiteral("Mortgages"),
                                           .date = QStringLiteral("5 Mar 2026"),
                                           .verb = QStringLiteral("Examining"),
                                           .lagDays = 8}}});
    EXPECT_EQ(model.landRegistryLines(),
              (QList<Line>{{.type = QStringLiteral("Transfers"),
                            .figures = QStringLiteral("Registered 2 Mar 2026"),
                            .lag = std::nullopt},
                           {.type = QStringLiteral("Mortgages"),
                            .figures = QStringLiteral("Examining 5 Mar 2026"),
                            .lag = QStringLiteral("(8d)")}}));
    EXPECT_TRUE(model.processingWeekText().isEmpty());
    EXPECT_FALSE(model.footerText());
}

TEST_F(ProcessingTimesModelTest, TheFailureLineWaitsForBothFeeds)
{
    model.setFeeds(Feeds{.courtLoading = true});
    EXPECT_TRUE(model.loading());
    EXPECT_FALSE(model.failed());
    model.setFeeds(Feeds{});
    EXPECT_FALSE(model.loading());
    EXPECT_TRUE(model.failed());
}

TEST_F(ProcessingTimesModelTest, TheHeaderFlipsAndKeepsTheFlagAndTheLinksOpenTheAuthoritiesPages)
{
    model.toggleExpanded();
    EXPECT_TRUE(model.expanded());
    model.toggleExpanded();
    EXPECT_EQ(stored, (QList<bool>{true, false}));

    model.openProbateTimes();
    model.openLandRegistryTimes();
    QStringList opened;
    for (const QUrl &url : opener.opened)
        opened.append(url.toString());
    EXPECT_EQ(opened,
              (QStringList{QStringLiteral("https://supremecourt.nsw.gov.au/wills-probate.html"),
                           QStringLiteral("https://www.nswlrs.com.au/Dealings-and-Plans/"
                                          "Current-Registration-Progress")}));
}

} // namespace
