#include "DesignTestSupport.h"
#include "FakeClock.h"

#include "ui/design/TypedDateFieldModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The caller's date and the model over it, counting the edits it stores.
struct BoundDateField
{
    FakeClock clock;
    std::optional<PlainDate> date;
    int writes = 0;
    TypedDateFieldModel model;

    explicit BoundDateField(std::optional<PlainDate> initial = std::nullopt)
        : date(initial), model([this] { return date; }, QStringLiteral("e.g. 14/3/2026"), clock)
    {
        QObject::connect(&model, &TypedDateFieldModel::dateEdited, &model, [this](const std::optional<PlainDate> &d) {
            date = d;
            ++writes;
        });
        // 10 a.m. on 13 December 2026 in Sydney.
        clock.setWallClock(QDateTime(QDate(2026, 12, 12), QTime(23, 0), Qt::UTC));
        model.syncTextFromDate();
    }
};

} // namespace

TEST(TypedDateFieldModelTest, CommitsReadableEntriesAndKeepsUnreadableOnes)
{
    struct Row
    {
        QString typed;
        std::optional<PlainDate> read; // nothing: refused
    };
    const Row rows[] = {
        {QStringLiteral("1948-03-14"), kBirthday},
        {QStringLiteral("  1948-03-14 \n"), kBirthday},
        {QStringLiteral("1948-03-14T09:00"), kBirthday},
        {QStringLiteral("1948-03-14 09:00"), std::nullopt},
        {QStringLiteral("1948-3-14"), std::nullopt},
        {QStringLiteral("14/3/1948"), kBirthday},
        {QStringLiteral("14.03.1948"), kBirthday},
        {QStringLiteral("14-03-1948"), kBirthday},
        {QStringLiteral("14/03.1948"), kBirthday},
        {QStringLiteral("014/003/1948"), kBirthday},
        {QStringLiteral("3/4/1948"), PlainDate{1948, 4, 3}},
        {QStringLiteral("3/14/1948"), std::nullopt},
        {QStringLiteral("31/2/2024"), std::nullopt},
        {QStringLiteral("0/3/1948"), std::nullopt},
        {QStringLiteral("29/2/2024"), PlainDate{2024, 2, 29}},
        // Two-digit years are never guessed at.
        {QStringLiteral("14/3/48"), std::nullopt},
        {QStringLiteral("14/3/048"), std::nullopt},
        {QStringLiteral("14/3"), std::nullopt},
        {QStringLiteral("14 Mar 1948"), kBirthday},
        {QStringLiteral("14 March 1948"), kBirthday},
        {QStringLiteral("14 Mar 48"), std::nullopt},
        // The three-letter months and the locale's own short forms alike.
        {QStringLiteral("5 Sep 2024"), PlainDate{2024, 9, 5}},
        {QStringLiteral("5 Sept 2024"), PlainDate{2024, 9, 5}},
        {QStringLiteral("14 Jun 1948"), PlainDate{1948, 6, 14}},
        {QStringLiteral("14 June 1948"), PlainDate{1948, 6, 14}},
        {QStringLiteral("14 Jul 1948"), PlainDate{1948, 7, 14}},
        {QStringLiteral("14 July 1948"), PlainDate{1948, 7, 14}},
        {QStringLiteral("today"), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(qPrintable(row.typed));
        const PlainDate earlier{2000, 1, 1};
        BoundDateField bound(earlier);
        bound.model.setText(row.typed);
        bound.model.commitText();
        if (row.read) {
            EXPECT_EQ(bound.date, row.read);
            EXPECT_EQ(bound.model.text(), TypedDateFieldModel::displayText(row.read));
            EXPECT_FALSE(bound.model.parseRejected());
        } else {
            EXPECT_EQ(bound.date, earlier);
            EXPECT_EQ(bound.writes, 0);
            EXPECT_EQ(bound.model.text(), row.typed);
            EXPECT_TRUE(bound.model.parseRejected());
        }
    }
}

TEST(TypedDateFieldModelTest, DisplayFormRoundTripsAndEmptyCommitClears)
{
    BoundDateField bound;
    EXPECT_EQ(bound.model.text(), QString());
    EXPECT_EQ(bound.model.accessibleValue(), QStringLiteral("No date"));

    bound.model.setText(QStringLiteral("14/3/1948"));
    bound.model.commitText();
    EXPECT_EQ(bound.model.text(), QStringLiteral("14 March 1948"));
    bound.model.commitText(); // the display form reads back as the same date, written again
    EXPECT_EQ(bound.date, kBirthday);
    EXPECT_EQ(bound.writes, 2);

    // A refusal, then blanks: the date goes and so does the error.
    bound.model.setText(QStringLiteral("31/2/2024"));
    bound.model.commitText();
    EXPECT_TRUE(bound.model.parseRejected());
    bound.model.setText(QStringLiteral("  \t"));
    bound.model.commitText();
    EXPECT_EQ(bound.date, std::nullopt);
    EXPECT_EQ(bound.model.text(), QString());
    EXPECT_FALSE(bound.model.parseRejected());

    // With no date, blanks only clear the error; nothing is written.
    const int writes = bound.writes;
    bound.model.setText(QStringLiteral("x"));
    bound.model.commitText();
    bound.model.setText(QString());
    bound.model.commitText();
    EXPECT_FALSE(bound.model.parseRejected());
    EXPECT_EQ(bound.writes, writes);
}

TEST(TypedDateFieldModelTest, OutsideChangesWaitWhileTheUserTypes)
{
    BoundDateField bound(kBirthday);
    EXPECT_EQ(bound.model.text(), QStringLiteral("14 March 1948"));
    bound.model.setFocused(true);
    bound.model.setText(QStringLiteral("1/1/2000"));
    bound.date = PlainDate{1999, 5, 5};
    bound.model.boundDateChanged();
    EXPECT_EQ(bound.model.text(), QStringLiteral("1/1/2000"));

    // Leaving the box commits what was typed, replacing the outside change.
    bound.model.setFocused(false);
    EXPECT_EQ(bound.date, (PlainDate{2000, 1, 1}));
    EXPECT_EQ(bound.model.text(), QStringLiteral("1 January 2000"));

    // Without focus an outside change refreshes the box and drops a rejection.
    bound.model.setText(QStringLiteral("nope"));
    bound.model.commitText();
    bound.date = kBirthday;
    bound.model.boundDateChanged();
    EXPECT_EQ(bound.model.text(), QStringLiteral("14 March 1948"));
    EXPECT_FALSE(bound.model.parseRejected());
}

TEST(TypedDateFieldModelTest, CalendarTodayAndClear)
{
    BoundDateField bound;
    EXPECT_EQ(bound.model.calendarSelection(), QDate(2026, 12, 13)); // today in Sydney, not in UTC
    EXPECT_EQ(TypedDateFieldModel::examplePlaceholder(bound.clock), QStringLiteral("e.g. 14/3/2026"));

    bound.model.setShowingCalendar(true);
    bound.model.pickInCalendar(QDate(1948, 3, 14));
    EXPECT_EQ(bound.date, kBirthday);
    EXPECT_FALSE(bound.model.showingCalendar());
    EXPECT_EQ(bound.model.calendarSelection(), QDate(1948, 3, 14));

    // Picking the bound day again changes nothing and leaves the popover open.
    bound.model.setShowingCalendar(true);
    bound.model.pickInCalendar(QDate(1948, 3, 14));
    EXPECT_TRUE(bound.model.showingCalendar());
    EXPECT_EQ(bound.writes, 1);

    // Today writes even when already bound, closes the popover and clears an error.
    bound.model.pickToday();
    bound.model.setText(QStringLiteral("bad"));
    bound.model.commitText();
    bound.model.setShowingCalendar(true);
    bound.model.pickToday();
    EXPECT_EQ(bound.date, (PlainDate{2026, 12, 13}));
    EXPECT_EQ(bound.writes, 3);
    EXPECT_FALSE(bound.model.showingCalendar());
    EXPECT_FALSE(bound.model.parseRejected());
    EXPECT_EQ(bound.model.text(), QStringLiteral("13 December 2026"));

    bound.model.clearDate();
    EXPECT_EQ(bound.date, std::nullopt);
    EXPECT_EQ(bound.model.text(), QString());
}
