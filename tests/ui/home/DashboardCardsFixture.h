#pragma once

#include "FakeClock.h"
#include "HomeTestDoubles.h"

#include "foundation/testcontrol/TestControlRegistry.h"
#include "platform/Clipboard.h"
#include "platform/UrlOpener.h"
#include "ui/design/MotionPreference.h"
#include "ui/home/model/KeyDatesStripModel.h"
#include "ui/home/model/ProcessingTimesModel.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

// The dashboard's cards over their models, fed by hand: a fake clock at 10:00 on Tuesday 10 March
// 2026 in Sydney, a control registry, and a clipboard, a URL opener and a matter opener that record
// what they are asked.
class DashboardCardsFixture : public ::testing::Test
{
protected:
    // Reports success for each URL without opening anything, so a caller takes its usual path and
    // the test reads the requests afterwards.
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

    // A derived fixture that overrides SetUp must call this one, since GoogleTest runs only the
    // most derived override.
    void SetUp() override { motion.setReduceMotion(true); }

    // Returns the same model throughout a test, so data and expanded columns set through one call
    // are still there for the next card built over it. The callbacks write into this fixture's
    // members.
    KeyDatesStripModel &keyDates()
    {
        if (!m_keyDates)
            m_keyDates = std::make_unique<KeyDatesStripModel>(KeyDatesStripModel::Services{
                .clock = clock,
                .clipboard = clipboard,
                .openMatter = [this](const QString &number) { openedMatters.append(number); },
                .refreshDeadlines = [this] { ++deadlineRefreshes; }});
        return *m_keyDates;
    }

    // Builds a new model on each call, because `expanded` is given at construction. The previous
    // model is destroyed, so a reference to it, or a card still showing it, must not be used after
    // this call.
    ProcessingTimesModel &processing(bool expanded)
    {
        m_processing = std::make_unique<ProcessingTimesModel>(
            ProcessingTimesModel::Services{.clock = clock, .urlOpener = opener, .expanded = expanded});
        return *m_processing;
    }

    // The clock starts at 23:00 UTC on 9 March, which is 10:00 on 10 March in Sydney at UTC+11.
    // This date is fixed and does not move when a test sets the clock, so change the two together.
    PlainDate today() const { return PlainDate{2026, 3, 10}; }

    // `days` counts from today() and may be negative: -2 gives 8 March, 0 gives 10 March, 10 gives
    // 20 March.
    TodaySummary::CriticalDateItem critical(const QString &id, const QString &number, const QString &title,
                                            const QString &entry, long days) const
    {
        return TodaySummary::CriticalDateItem{.id = id,
                                              .matterNumber = number,
                                              .matterFolder = {},
                                              .matterTitle = title,
                                              .entryTitle = entry,
                                              .date = today().adding(days),
                                              .stage = std::nullopt,
                                              .icon = std::nullopt};
    }

    // The date and daysUntil both come from `days`, so they cannot disagree: 27 gives 6 April with
    // 27 days left.
    DeadlineItem hard(const QString &id, const QString &number, const QString &title, const QString &entry,
                      long days) const
    {
        return DeadlineItem{.id = id,
                            .matterNumber = number,
                            .matterFolder = {},
                            .matterTitle = title,
                            .entryTitle = entry,
                            .date = today().adding(days),
                            .daysUntil = days};
    }

    // The matter number doubles as the item's id, so items in one summary need different numbers.
    static TodaySummary::RecentlyCreatedItem created(const QString &number, const QString &title, const QString &type)
    {
        return TodaySummary::RecentlyCreatedItem{.id = number,
                                                 .matterNumber = number,
                                                 .matterFolder = {},
                                                 .matterTitle = title,
                                                 .matterType = type,
                                                 .createdAt = {}};
    }

    // A practice's fortnight: dates in every column, two of them hard deadlines.
    void fillKeyDates()
    {
        TodaySummary summary;
        // The offsets -2, 0, 1, 4 and 10 fall on 8, 10, 11, 14 and 20 March. Matter 2025-00001
        // appears twice, so rows cannot be told apart by matter number alone; their ids differ.
        summary.criticalDates = {
            critical(QStringLiteral("a"), QStringLiteral("2025-00002"),
                     QStringLiteral("2025-00002 - Ellis Margaret - Estate"),
                     QStringLiteral("Notice of intended distribution"), -2),
            critical(QStringLiteral("b"), QStringLiteral("2025-00001"),
                     QStringLiteral("2025-00001 - Harper Olivia - Purchase"), QStringLiteral("Cooling-off ends"), 0),
            critical(QStringLiteral("c"), QStringLiteral("2025-00003"),
                     QStringLiteral("2025-00003 - Raman Priya - Wills"), QStringLiteral("Signing appointment"), 1),
            critical(QStringLiteral("d"), QStringLiteral("2025-00001"),
                     QStringLiteral("2025-00001 - Harper Olivia - Purchase"), QStringLiteral("Finance approval"), 4),
            critical(QStringLiteral("e"), QStringLiteral("2025-00004"),
                     QStringLiteral("2025-00004 - Fraser Jean - Estate"), QStringLiteral("Advertise for claims"), 10)};
        summary.recentlyCreated = {created(QStringLiteral("2025-00005"),
                                           QStringLiteral("2025-00005 - Okafor Ben - Wills"), QStringLiteral("Wills"))};
        // 22:45 UTC is fifteen minutes before the clock's starting time.
        keyDates().setSummary(summary, QDateTime(QDate(2026, 3, 9), QTime(22, 45), Qt::UTC));
        // Deadlines have a setter of their own, apart from the summary. Their offsets, 6 and 27,
        // give 16 March and 6 April.
        keyDates().setDeadlines(
            {hard(QStringLiteral("h1"), QStringLiteral("2025-00002"),
                  QStringLiteral("2025-00002 - Ellis Margaret - Estate"), QStringLiteral("Lodge probate application"),
                  6),
             hard(QStringLiteral("h2"), QStringLiteral("2025-00001"),
                  QStringLiteral("2025-00001 - Harper Olivia - Purchase"), QStringLiteral("Settlement"), 27)});
    }

    // The update times count back from the clock at the moment of the call: three days for the
    // court, two hours for the land registry. One registry row has a lag of 5 days and the other
    // has none, so both forms are drawn.
    ProcessingTimesModel::Feeds bothFeeds() const
    {
        return ProcessingTimesModel::Feeds{.court = {{.type = QStringLiteral("Probate (no objection)"),
                                                      .dates = QStringLiteral("23 Feb 26 – 27 Feb 26")},
                                                     {.type = QStringLiteral("Letters of administration"),
                                                      .dates = QStringLiteral("16 Feb 26 – 20 Feb 26")}},
                                           .processingWeek = QStringLiteral("2 Mar 26"),
                                           .courtUpdated = clock.now().addDays(-3),
                                           .landRegistry = {{.type = QStringLiteral("Transfers"),
                                                             .date = QStringLiteral("5 Mar 2026"),
                                                             .verb = QStringLiteral("Registered"),
                                                             .lagDays = 5},
                                                            {.type = QStringLiteral("Plans"),
                                                             .date = QStringLiteral("27 Feb 2026"),
                                                             .verb = QStringLiteral("Examining"),
                                                             .lagDays = std::nullopt}},
                                           .landRegistryUpdated = clock.now().addSecs(-2 * 3600)};
    }

    // The clock comes first because the control registry is built with it.
    FakeClock clock{QDateTime(QDate(2026, 3, 9), QTime(23, 0), Qt::UTC)};
    TestControlRegistry controls{true, clock};
    MotionPreference motion;
    RecordingClipboard clipboard;
    RecordingOpener opener;
    QStringList openedMatters;
    // Goes up by one each time the key dates model asks for its deadlines to be refreshed.
    int deadlineRefreshes = 0;

private:
    // Declared last so that the models are destroyed first, while the clock, clipboard, opener and
    // lists they were given or write to still exist.
    std::unique_ptr<KeyDatesStripModel> m_keyDates;
    std::unique_ptr<ProcessingTimesModel> m_processing;
};
