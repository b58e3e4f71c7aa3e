#include "FakeClock.h"
#include "RenderCheck.h"

#include "ui/design/FieldContainer.h"
#include "ui/design/TypedDateField.h"
#include "ui/design/TypedDateFieldModel.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct Shown
{
    FakeClock clock;
    std::optional<PlainDate> date;
    QWidget window;
    TypedDateField *field;
    QLineEdit *other;

    explicit Shown(std::optional<PlainDate> initial = std::nullopt) : date(initial)
    {
        clock.setWallClock(QDateTime(QDate(2026, 12, 12), QTime(23, 0), Qt::UTC));
        auto *model = new TypedDateFieldModel([this] { return date; }, TypedDateFieldModel::examplePlaceholder(clock),
                                              clock, &window);
        QObject::connect(model, &TypedDateFieldModel::dateEdited, model,
                         [this](const std::optional<PlainDate> &d) { date = d; });
        field = new TypedDateField(model, &window);
        other = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        window.resize(320, 120);
        window.show();
        other->setFocus();
    }

    void type(const QString &text)
    {
        field->lineEdit()->setFocus();
        field->lineEdit()->selectAll();
        QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(field->lineEdit(), text);
    }
};

} // namespace

TEST(TypedDateFieldTest, ReturnCommitsAndRefusalsShowTheRedLine)
{
    Shown shown;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    EXPECT_EQ(shown.field->lineEdit()->placeholderText(), QStringLiteral("e.g. 14/3/2026"));
    EXPECT_TRUE(shown.field->rejectionLine()->isHidden());

    shown.type(QStringLiteral("31/2/2024"));
    QTest::keyClick(shown.field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(shown.field->lineEdit()->text(), QStringLiteral("31/2/2024"));
    EXPECT_FALSE(shown.field->rejectionLine()->isHidden());
    EXPECT_EQ(shown.field->rejectionLine()->text(),
              QStringLiteral("Not a date — use day/month with a 4-digit year, e.g. 14/3/1948"));
    EXPECT_EQ(shown.field->container()->border().width, 1.5);
    EXPECT_EQ(shown.date, std::nullopt);
    renderForCheck(shown.window, QStringLiteral("typed-date-field-refused"));

    // Leaving the box commits too.
    shown.type(QStringLiteral("14 Sep 1948"));
    shown.other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.date.has_value(); }));
    EXPECT_EQ(shown.date, (PlainDate{1948, 9, 14}));
    EXPECT_EQ(shown.field->lineEdit()->text(), QStringLiteral("14 September 1948"));
    EXPECT_TRUE(shown.field->rejectionLine()->isHidden());
    EXPECT_EQ(shown.field->container()->border().width, 1.0);
    renderForCheck(shown.window, QStringLiteral("typed-date-field"));
}

TEST(TypedDateFieldTest, CalendarPopoverPicksAndOffersClearOnlyWithADate)
{
    Shown shown(PlainDate{1948, 3, 14});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    EXPECT_EQ(shown.field->lineEdit()->text(), QStringLiteral("14 March 1948"));

    QTest::mouseClick(shown.field->calendarButton(), Qt::LeftButton);
    ASSERT_TRUE(shown.field->popover()->isVisible());
    EXPECT_EQ(shown.field->calendar()->selectedDate(), QDate(1948, 3, 14));
    EXPECT_FALSE(shown.field->clearButton()->isHidden());
    renderForCheck(*shown.field->popover(), QStringLiteral("typed-date-field-popover"));

    shown.field->clearButton()->click();
    EXPECT_EQ(shown.date, std::nullopt);
    EXPECT_FALSE(shown.field->popover()->isVisible());
    EXPECT_EQ(shown.field->lineEdit()->text(), QString());

    QTest::mouseClick(shown.field->calendarButton(), Qt::LeftButton);
    ASSERT_TRUE(shown.field->popover()->isVisible());
    EXPECT_TRUE(shown.field->clearButton()->isHidden());
    EXPECT_EQ(shown.field->calendar()->selectedDate(), QDate(2026, 12, 13));
    emit shown.field->calendar()->clicked(QDate(2026, 12, 24));
    EXPECT_EQ(shown.date, (PlainDate{2026, 12, 24}));
    EXPECT_FALSE(shown.field->popover()->isVisible());
    EXPECT_EQ(shown.field->lineEdit()->text(), QStringLiteral("24 December 2026"));
}
