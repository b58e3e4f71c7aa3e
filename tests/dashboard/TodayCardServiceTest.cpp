/*
 * Checks the Today card's summary: critical dates, overdue institutions, and new matters not yet
 * triaged. Each test writes matter folders, awaits a refresh and compares the summary the service
 * then holds. The lists in personal.json decide which new matters count as triaged, and loaded
 * templates can narrow the critical dates. The last two tests cover a refresh asked for during
 * another, and a matters root that is unreadable or not set.
 */
#include "Await.h"
#include "DashboardFixture.h"
#include "LogCapture.h"

#include "dashboard/TodayCardService.h"
#include "matters/PersonalMatterStore.h"
#include "records/MatterCalendar.h"
#include "records/templates/TemplateCalendar.h"
#include "records/templates/TemplateCalendarRule.h"

#include <QDir>
#include <QSignalSpy>
#include <QStringList>

#include <memory>

namespace {

using Status = CalendarEntry::Status;
using W = MatterFixtureWriter;

class TodayCardServiceTest : public DashboardFixture
{
protected:
    void SetUp() override
    {
        DashboardFixture::SetUp();
        // The user's lists: one matter on Today, one on Someday, one in the Inbox.
        writeFile(QStringLiteral("Support/personal.json"), R"({"version": 1, "matters": {
            "2025-00011": {"list": "today", "position": 0, "lastModifiedAt": "2025-03-01T00:00:00Z"},
            "2025-00012": {"list": "someday", "position": 0, "lastModifiedAt": "2025-03-01T00:00:00Z"},
            "2025-00013": {"list": "inbox", "position": 0, "lastModifiedAt": "2025-03-01T00:00:00Z"}}})");
        personal = std::make_unique<PersonalMatterStore>(path(QStringLiteral("Support/personal.json")));
        // The templates are handed over as a function, so a list assigned in the middle of a test
        // is seen by a later refresh.
        service = std::make_unique<TodayCardService>(
            TodayCardService::Services{*configuration, [this] { return templates; }, *personal, hub, clock});
    }
    void TearDown() override
    {
        // The service was given the store and members of the base fixture, so it must go before
        // them.
        service.reset();
        personal.reset();
        DashboardFixture::TearDown();
    }

    // The type is fixed to Probate, which the critical dates test relies on: its template has the
    // same name.
    MatterMetadata matter(const QString &number, const QDateTime &created)
    {
        return MatterFixtureWriter::matter(number, QStringLiteral("Probate"), created);
    }
    void write(const MatterMetadata &metadata)
    {
        writer->write(metadata.matterNumber + QStringLiteral(" - Client"), metadata);
    }
    void refresh() { await(service->refresh()); }

    std::unique_ptr<PersonalMatterStore> personal;
    std::unique_ptr<TodayCardService> service;
};

// Both ends are inclusive: 14 days either way is kept and 15 is not. Also left out are the entry
// flagged true, the completed, skipped and hidden ones, and the one with no date. The entries are
// not listed in date order, so the result shows the sorting.
TEST_F(TodayCardServiceTest, CriticalDatesFromFourteenDaysBackToFourteenAheadSoonestFirst)
{
    MatterMetadata metadata = matter(QStringLiteral("2025-00001"), clock.now().addDays(-40));
    metadata.calendar = MatterCalendar::empty();
    metadata.calendar->entries = {
        W::entry(QStringLiteral("ahead14"), daysFromToday(14), false),
        W::entry(QStringLiteral("ahead15"), daysFromToday(15), false),
        W::entry(QStringLiteral("past14"), daysFromToday(-14), false),
        W::entry(QStringLiteral("past15"), daysFromToday(-15), false),
        W::entry(QStringLiteral("hard"), daysFromToday(2), true),
        W::entry(QStringLiteral("completed"), daysFromToday(2), false, Status::completed),
        W::entry(QStringLiteral("skipped"), daysFromToday(2), false, Status::skipped),
        W::entry(QStringLiteral("hidden"), daysFromToday(2), false, Status::hidden),
        W::entry(QStringLiteral("undated"), std::nullopt, false),
        W::entry(QStringLiteral("today"), daysFromToday(0), false),
    };
    // Index 9 is the entry named "today"; an entry added before it in the list would shift it.
    metadata.calendar->entries[9].stage = QStringLiteral("Grant");
    metadata.calendar->entries[9].icon = QStringLiteral("calendar");
    write(metadata);

    refresh();
    QStringList ids;
    for (const auto &item : service->summary().criticalDates)
        ids.append(item.id);
    EXPECT_EQ(ids,
              QStringList({QStringLiteral("2025-00001:past14"), QStringLiteral("2025-00001:today"),
                           QStringLiteral("2025-00001:ahead14")}));
    const TodaySummary::CriticalDateItem &today = service->summary().criticalDates.at(1);
    EXPECT_EQ(today.stage, QStringLiteral("Grant"));
    EXPECT_EQ(today.icon, QStringLiteral("calendar"));
    EXPECT_EQ(today.date, daysFromToday(0));

    // With the matter's template loaded, the entry's own id must be one of its rules.
    MatterTemplate probate;
    // Matches the matter's type, which ties this template to it. Its one rule is "today", so
    // past14 and ahead14, listed while no template was loaded, drop out.
    probate.name = QStringLiteral("Probate");
    probate.calendar = TemplateCalendar{};
    TemplateCalendarRule rule;
    rule.id = QStringLiteral("today");
    probate.calendar->dates.append(rule);
    templates = {probate};
    refresh();
    ASSERT_EQ(service->summary().criticalDates.size(), 1);
    EXPECT_EQ(service->summary().criticalDates.first().id, QStringLiteral("2025-00001:today"));
}

// A received response does not end the wait, but a complete status does, and an institution with
// no sent date is left out. "Answered" is written after "A second more" yet must come out first,
// with 20 days against 14.
TEST_F(TodayCardServiceTest, InstitutionsWaitingMoreThanFourteenDaysLongestFirst)
{
    const QDateTime now = clock.now();
    // 14 days of 86,400 seconds. A wait of exactly this length is not overdue; one second more is,
    // and still counts as 14 whole days.
    const qint64 fortnight = 1'209'600;
    MatterMetadata metadata = matter(QStringLiteral("2025-00001"), now.addDays(-60));
    metadata.institutions = QList<MatterInstitution>{
        W::institution(QStringLiteral("Exactly a fortnight"), now.addSecs(-fortnight)),
        W::institution(QStringLiteral("A second more"), now.addSecs(-fortnight - 1)),
        W::institution(QStringLiteral("Complete"), now.addDays(-20), NotificationStatus::complete),
        W::institution(QStringLiteral("Never written to"), std::nullopt),
        W::institution(QStringLiteral("Answered"), now.addDays(-20), NotificationStatus::responseReceived),
    };
    write(metadata);

    refresh();
    const QList<TodaySummary::OverdueInstitutionItem> overdue = service->summary().overdueInstitutions;
    ASSERT_EQ(overdue.size(), 2);
    EXPECT_EQ(overdue.at(0).institutionName, QStringLiteral("Answered"));
    EXPECT_EQ(overdue.at(0).daysSinceSent, 20);
    EXPECT_EQ(overdue.at(0).status, NotificationStatus::responseReceived);
    EXPECT_EQ(overdue.at(1).institutionName, QStringLiteral("A second more"));
    EXPECT_EQ(overdue.at(1).daysSinceSent, 14);
    EXPECT_EQ(overdue.at(1).sentAt, now.addSecs(-fortnight - 1));
    EXPECT_EQ(overdue.at(1).id, metadata.institutions->at(1).id);
}

// The limit is a day: 23 hours is in, 25 is out. 00011 and 00012 are an hour old but already on
// the Today and Someday lists; 00003 is on no list and counts as untriaged, like the Inbox one.
// That leaves ages of 2, 5 and 23 hours, in that order.
TEST_F(TodayCardServiceTest, MattersCreatedInTheLastDayNotYetTriagedNewestFirst)
{
    const QDateTime now = clock.now();
    const struct
    {
        const char *number;
        int hoursAgo;
    } matters[] = {{"2025-00001", 23}, {"2025-00002", 25}, {"2025-00011", 1},
                   {"2025-00012", 1},  {"2025-00013", 2},  {"2025-00003", 5}};
    for (const auto &made : matters)
        write(matter(QLatin1String(made.number), now.addSecs(-3600 * made.hoursAgo)));

    refresh();
    QStringList numbers;
    for (const auto &item : service->summary().recentlyCreated)
        numbers.append(item.matterNumber);
    // Today and Someday are triaged; the Inbox is not.
    EXPECT_EQ(numbers,
              QStringList({QStringLiteral("2025-00013"), QStringLiteral("2025-00003"), QStringLiteral("2025-00001")}));
    EXPECT_EQ(service->summary().recentlyCreated.first().matterType, QStringLiteral("Probate"));
}

TEST_F(TodayCardServiceTest, ARefreshAskedWhileOneRunsRunsOnceMoreAfterIt)
{
    write(matter(QStringLiteral("2025-00001"), clock.now().addSecs(-60)));
    // A matter is created while the first refresh publishes, after it read the folders, and the
    // new-matter flow asks for a refresh.
    QFuture<void> followUp;
    QObject::connect(service.get(), &TodayCardService::summaryChanged, service.get(), [this, &followUp] {
        // The follow-up publishes two matters, so this stops the slot from writing and asking
        // again.
        if (service->summary().recentlyCreated.size() != 1)
            return;
        write(matter(QStringLiteral("2025-00002"), clock.now()));
        // The change is signalled before the refresh counts as over, so the call below lands
        // inside the running one, and its future covers the extra run.
        EXPECT_TRUE(service->isRefreshing());
        followUp = service->refresh();
    });

    refresh();
    // A default-constructed QFuture reports itself canceled, so this shows that the slot did ask
    // for the second refresh.
    ASSERT_FALSE(followUp.isCanceled());
    await(followUp);
    EXPECT_EQ(service->summary().recentlyCreated.size(), 2);
    EXPECT_FALSE(service->isRefreshing());
}

TEST_F(TodayCardServiceTest, AnUnreadableRootKeepsTheSummaryAndNoRootEmptiesIt)
{
    write(matter(QStringLiteral("2025-00001"), clock.now()));
    refresh();
    ASSERT_EQ(service->summary().recentlyCreated.size(), 1);
    const std::optional<QDateTime> refreshedAt = service->lastRefreshedAt();
    ASSERT_EQ(refreshedAt, clock.now());

    QDir(writer->root()).removeRecursively();
    // Without this step a wrongly renewed time would equal the old one, and the check on
    // lastRefreshedAt() could not tell them apart.
    clock.advance(std::chrono::minutes(5));
    LogCapture log;
    refresh();
    EXPECT_EQ(service->summary().recentlyCreated.size(), 1);
    EXPECT_EQ(service->lastRefreshedAt(), refreshedAt);
    EXPECT_FALSE(service->isRefreshing());
    EXPECT_EQ(log.count(QStringLiteral("WARNING"),
                        QStringLiteral("TodayCardService: matters scan failed, keeping "
                                       "previous summary (No such file or directory)")),
              1);

    // Unlike a failed scan, having no root resets the summary to its default, while the time of
    // the last good refresh stays.
    configuration->assignMattersRootPath(std::nullopt);
    refresh();
    EXPECT_EQ(service->summary(), TodaySummary());
    EXPECT_EQ(service->lastRefreshedAt(), refreshedAt);
}

} // namespace
