#include "FakeClock.h"

#include "foundation/testcontrol/TestControlRegistry.h"
#include "ui/design/CalendarDateChip.h"
#include "ui/design/CalendarDateChipModel.h"
#include "ui/design/ClientPickerModel.h"
#include "ui/design/ClientPickerSheet.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/SearchField.h"
#include "ui/design/TypedDateField.h"
#include "ui/design/TypedDateFieldModel.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

// The parts every picker and popover shares: the muted divider, the one search field, and
// secondary text that stays secondary on a button.
namespace {

ClientPickerModel::ClientSearch answering(QList<Client> clients)
{
    return [clients](const QString &) {
        QPromise<ClientPickerModel::SearchResult> promise;
        promise.start();
        promise.addResult(ClientPickerModel::SearchResult(clients));
        promise.finish();
        return promise.future();
    };
}

QList<QFrame *> rules(const QWidget &widget)
{
    QList<QFrame *> found;
    for (QFrame *frame : widget.findChildren<QFrame *>()) {
        if (frame->frameShape() == QFrame::HLine)
            found.append(frame);
    }
    return found;
}

} // namespace

TEST(SharedPartsTest, PopoversAndPickersDrawTheMutedDivider)
{
    FakeClock clock;
    MotionPreference motion;
    QWidget parent;
    const QColor muted = horizontalDivider(&parent)->palette().color(QPalette::WindowText);
    ASSERT_LT(muted.alpha(), 255);

    std::optional<PlainDate> none;
    CalendarDateChip chip(CalendarDateChipModel::overOptional(
                              std::nullopt, [&none] { return none; }, clock),
                          QString(), nullptr);
    TypedDateField field(
        new TypedDateFieldModel([&none] { return none; }, QStringLiteral("dd/mm/yyyy"), clock, &parent));
    ClientPickerSheet picker(new ClientPickerModel(answering({}), clock), nullptr, motion);
    const struct
    {
        const char *name;
        const QWidget *widget;
    } owners[] = {{"date chip popover", chip.popover()}, {"typed date field", &field}, {"client picker", &picker}};
    for (const auto &owner : owners) {
        SCOPED_TRACE(owner.name);
        const QList<QFrame *> found = rules(*owner.widget);
        ASSERT_FALSE(found.isEmpty());
        for (QFrame *rule : found) {
            EXPECT_EQ(rule->frameShadow(), QFrame::Plain);
            EXPECT_EQ(rule->palette().color(QPalette::WindowText), muted);
        }
    }
}

TEST(SharedPartsTest, ClientPickerSearchesInTheSharedFieldAndKeepsDetailsSecondary)
{
    FakeClock clock;
    MotionPreference motion;
    TestControlRegistry registry(true, Clock::shared());
    Client ann;
    ann.id = QStringLiteral("c1");
    ann.fullName = QStringLiteral("Ann Smith");
    ann.email = QStringLiteral("ann@example.com.au");
    ClientPickerSheet sheet(new ClientPickerModel(answering({ann}), clock), &registry, motion);
    sheet.show();

    auto *search = qobject_cast<SearchField *>(sheet.searchField()->parentWidget());
    ASSERT_TRUE(search);
    EXPECT_EQ(search->clearButton(), sheet.clearButton());
    EXPECT_FALSE(sheet.searchField()->hasFrame());

    QTest::keyClicks(sheet.searchField(), QStringLiteral("Ann"));
    clock.advance(200ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.rowButtons().size() == 1; }, 1000));
    QPushButton *row = sheet.rowButtons().constFirst();
    QLabel *email = nullptr;
    for (QLabel *label : row->findChildren<QLabel *>()) {
        if (label->text() == ann.email)
            email = label;
    }
    ASSERT_TRUE(email);
    // A label on a button draws in the button text role.
    ASSERT_EQ(email->foregroundRole(), QPalette::ButtonText);
    const QColor secondary = DesignTokens::color(ColorToken::secondary);
    EXPECT_EQ(email->palette().color(QPalette::ButtonText), secondary);
    EXPECT_NE(email->palette().color(QPalette::ButtonText), row->palette().color(QPalette::ButtonText));
}
