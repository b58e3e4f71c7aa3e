/*
 * Tests the date chip on two levels: first its model alone, with typed text, calendar picks, Today
 * and Clear, then the widget with its popover, text field and calendar. The model does not store
 * the date itself; it reads it through a function and announces changes with dateEdited, and the
 * test's own variable takes the new value. A committed date closes the popover, while a refused
 * text keeps it open with a rejection shown. The clock is fake, so the current day is fixed by the
 * test.
 */
#include "DesignTestSupport.h"
#include "FakeClock.h"
#include "RenderCheck.h"

#include "foundation/testcontrol/TestControlRegistry.h"
#include "ui/design/CalendarDateChip.h"
#include "ui/design/CalendarDateChipModel.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Owns the date that a model edits. The model's reader and the connection both hold a pointer to
// this object, so it must stay in place and outlive the model.
struct OptionalDate
{
    std::optional<PlainDate> date;
    CalendarDateChipModel *model(Clock &clock, std::optional<QString> label = std::nullopt)
    {
        auto *model = CalendarDateChipModel::overOptional(
            std::move(label), [this] { return date; }, clock);
        // The model is also the context object, so the connection ends with it. Without this
        // connection an edit would be announced but never stored.
        QObject::connect(model, &CalendarDateChipModel::dateEdited, model,
                         [this](const std::optional<PlainDate> &d) { date = d; });
        // The caller takes over the model: the model tests put it in a unique_ptr, the widget
        // tests hand it to the chip.
        return model;
    }
};

} // namespace

TEST(CalendarDateChipTest, TypedDatesAreCommittedOrRefused)
{
    FakeClock clock;
    struct Row
    {
        const char *typed;
        bool stored;
        bool rejected;
    };
    // There are three outcomes. Full dates in the accepted forms are stored, with outer spaces
    // ignored. A two-digit year, 31 February, an ISO date without padding and plain words are
    // rejected. Blank text is neither stored nor rejected.
    const Row rows[] = {
        {"14/3/1948", true, false},   {"14.3.1948", true, false},   {"14-03-1948", true, false},
        {"1948-03-14", true, false},  {"14 Mar 1948", true, false}, {"14 March 1948", true, false},
        {" 14/3/1948 ", true, false}, {"14/3/48", false, true},     {"31/2/2024", false, true},
        {"1948-3-14", false, true},   {"yesterday", false, true},   {"  \t ", false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        OptionalDate bound;
        std::unique_ptr<CalendarDateChipModel> model(bound.model(clock));
        model->togglePresented();
        // No widget exists here, so the test itself tells the model that the popover's content has
        // appeared.
        model->contentShown();
        model->setTypedInput(QString::fromUtf8(row.typed));
        model->commitTypedInput();
        EXPECT_EQ(bound.date.has_value(), row.stored);
        if (row.stored) {
            EXPECT_EQ(*bound.date, kBirthday);
        }
        EXPECT_EQ(model->isPresented(), !row.stored);
        EXPECT_EQ(model->typedInputRejected(), row.rejected);
        // The typed text survives the commit unchanged, outer spaces included, so a refused entry
        // can be corrected.
        EXPECT_EQ(model->typedInput(), QString::fromUtf8(row.typed));
    }
}

TEST(CalendarDateChipTest, BlankTextClearsTheRejectionAndReopeningStartsClean)
{
    FakeClock clock;
    OptionalDate bound;
    std::unique_ptr<CalendarDateChipModel> model(bound.model(clock));
    model->togglePresented();
    model->setTypedInput(QStringLiteral("14/3/48"));
    model->commitTypedInput();
    ASSERT_TRUE(model->typedInputRejected());
    model->setTypedInput(QStringLiteral("   "));
    model->commitTypedInput();
    EXPECT_FALSE(model->typedInputRejected());

    model->setTypedInput(QStringLiteral("nonsense"));
    model->commitTypedInput();
    // Dismissed with the rejection still standing, so the checks after reopening show that both
    // text and rejection are reset.
    model->dismiss();
    model->togglePresented();
    model->contentShown();
    EXPECT_FALSE(model->typedInputRejected());
    EXPECT_TRUE(model->typedInput().isEmpty());
}

TEST(CalendarDateChipTest, TodayCalendarAndClear)
{
    // 20:00 UTC on 3 March is 07:00 on 4 March in Sydney.
    FakeClock clock(QDateTime(QDate(2025, 3, 3), QTime(20, 0), Qt::UTC));
    OptionalDate bound;
    std::unique_ptr<CalendarDateChipModel> model(bound.model(clock, QStringLiteral("Date issued")));
    EXPECT_EQ(model->dateText(), QStringLiteral("Select date…"));
    EXPECT_EQ(model->accessibleLabel(), QStringLiteral("Date issued: Select date…"));
    // With no date set, the calendar starts on the current day in Sydney, not on the UTC day.
    EXPECT_EQ(model->calendarSelection(), QDate(2025, 3, 4));
    EXPECT_FALSE(model->showsClear());

    model->togglePresented();
    model->pickToday();
    EXPECT_EQ(bound.date, (PlainDate{2025, 3, 4}));
    EXPECT_FALSE(model->isPresented());
    EXPECT_TRUE(model->showsClear());

    // Picking the day already set keeps the popover open; another day closes it.
    model->togglePresented();
    model->pickInCalendar(QDate(2025, 3, 4));
    EXPECT_TRUE(model->isPresented());
    model->pickInCalendar(QDate(2025, 3, 14));
    EXPECT_EQ(bound.date, (PlainDate{2025, 3, 14}));
    EXPECT_FALSE(model->isPresented());
    EXPECT_EQ(model->dateText(), QStringLiteral("14 March 2025"));

    model->clear();
    EXPECT_FALSE(bound.date);

    // A required date never offers Clear and is never emptied.
    PlainDate required = kBirthday;
    // Nothing stores the edits of this model, so required keeps its first value. That is why the
    // label further down still reads 14 March 1948 after an edit to 3 February 2001 was announced.
    std::unique_ptr<CalendarDateChipModel> requiredModel(CalendarDateChipModel::overRequired(
        std::nullopt, [&] { return required; }, clock));
    QSignalSpy requiredEdits(requiredModel.get(), &CalendarDateChipModel::dateEdited);
    EXPECT_FALSE(requiredModel->showsClear());
    requiredModel->clear();
    EXPECT_EQ(requiredEdits.count(), 0);
    requiredModel->pickInCalendar(QDate(2001, 2, 3));
    ASSERT_EQ(requiredEdits.count(), 1);
    EXPECT_EQ(requiredEdits.at(0).at(0).value<std::optional<PlainDate>>(), (PlainDate{2001, 2, 3}));
    EXPECT_EQ(requiredModel->accessibleLabel(), QStringLiteral("14 March 1948"));
    // QDate has no year 0, so this value cannot be written out as a calendar date with a month
    // name and appears in plain numeric form.
    EXPECT_EQ(CalendarDateChipModel::displayText(PlainDate{0, 1, 1}), QStringLiteral("0000-01-01"));
}

TEST(CalendarDateChipTest, ChipOpensItsPopoverAndStoresATypedDate)
{
    FakeClock clock;
    TestControlRegistry registry(true, Clock::shared());
    OptionalDate bound;
    // The chip is declared after the clock, the registry and the bound date, so it is destroyed
    // before the things it uses.
    CalendarDateChip chip(bound.model(clock, QStringLiteral("Date issued")), QStringLiteral("grant.issue_date"),
                          &registry);
    chip.show();
    EXPECT_EQ(chip.chipButton()->objectName(), QStringLiteral("grant.issue_date"));
    EXPECT_EQ(chip.chipButton()->toolTip(), QStringLiteral("Date issued: Select date…"));
    EXPECT_TRUE(registry.entry(QStringLiteral("grant.issue_date")));
    renderForCheck(chip, QStringLiteral("date-chip-empty"));

    QTest::mouseClick(chip.chipButton(), Qt::LeftButton);
    ASSERT_TRUE(chip.popover()->isVisible());
    EXPECT_FALSE(chip.clearButton()->isVisible());
    EXPECT_EQ(chip.typedField()->placeholderText(), QStringLiteral("Type a date — 14/3/1948"));
    QTest::keyClicks(chip.typedField(), QStringLiteral("14/3/48"));
    QTest::keyClick(chip.typedField(), Qt::Key_Return);
    EXPECT_TRUE(chip.rejectionLine()->isVisible());
    EXPECT_TRUE(chip.popover()->isVisible());
    renderForCheck(*chip.popover(), QStringLiteral("date-chip-popover-rejected"));

    // The rejected text is still in the field, so it must be removed before typing or the new date
    // would be appended to it.
    chip.typedField()->clear();
    QTest::keyClicks(chip.typedField(), QStringLiteral("14 March 1948"));
    QTest::keyClick(chip.typedField(), Qt::Key_Return);
    EXPECT_EQ(bound.date, kBirthday);
    EXPECT_FALSE(chip.popover()->isVisible());
    EXPECT_EQ(chip.chipButton()->toolTip(), QStringLiteral("Date issued: 14 March 1948"));
    renderForCheck(chip, QStringLiteral("date-chip-set"));

    // Reopening with a date set offers Clear, starts without the earlier rejection and selects the
    // stored day.
    QTest::mouseClick(chip.chipButton(), Qt::LeftButton);
    EXPECT_TRUE(chip.clearButton()->isVisible());
    EXPECT_FALSE(chip.rejectionLine()->isVisible());
    EXPECT_EQ(chip.calendar()->selectedDate(), QDate(1948, 3, 14));
}

TEST(CalendarDateChipTest, PopoverGrowsForTheRejectionLineAndKeepsEveryWeekRow)
{
    FakeClock clock;
    OptionalDate bound;
    CalendarDateChip chip(bound.model(clock), QString(), nullptr);
    chip.show();
    QTest::mouseClick(chip.chipButton(), Qt::LeftButton);
    ASSERT_TRUE(chip.popover()->isVisible());
    // Both heights are taken before the rejection line exists, as the baseline for growing and
    // shrinking.
    const int calendarHeight = chip.calendar()->height();
    const int closedHeight = chip.popover()->height();

    QTest::keyClicks(chip.typedField(), QStringLiteral("14/3/48"));
    QTest::keyClick(chip.typedField(), Qt::Key_Return);
    ASSERT_TRUE(chip.rejectionLine()->isVisible());
    // The extra line must add to the popover's height and not be taken from the calendar, which
    // would squeeze its week rows.
    EXPECT_EQ(chip.calendar()->height(), calendarHeight);
    EXPECT_GT(chip.popover()->height(), closedHeight);
    EXPECT_GE(chip.popover()->height(), chip.popover()->sizeHint().height());

    chip.typedField()->clear();
    // A blank entry clears the rejection without storing a date, so the popover stays open and can
    // be measured again; it must return to exactly its first height.
    QTest::keyClicks(chip.typedField(), QStringLiteral(" "));
    QTest::keyClick(chip.typedField(), Qt::Key_Return);
    ASSERT_FALSE(chip.rejectionLine()->isVisible());
    EXPECT_EQ(chip.calendar()->height(), calendarHeight);
    EXPECT_EQ(chip.popover()->height(), closedHeight);
}
