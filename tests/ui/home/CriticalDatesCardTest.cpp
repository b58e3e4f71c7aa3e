/*
 * Tests the card that lists a matter's critical dates. The fixture's show() gives a model its
 * capabilities and calendar and puts a card on it; a test then works the buttons, popovers and
 * clock. What the user asks for comes out as signals of the model, and the test plays the matter's
 * part by calling setCalendar with changed dates, which draws the card anew. Controls are found by
 * object name, in the card or in the registry. The picture tests render the same card in light and
 * dark and compare it with reference images.
 */
#include "FakeClock.h"
#include "HomeTestDoubles.h"
#include "ReferencePicture.h"
#include "RenderCheck.h"

#include "foundation/testcontrol/TestControlRegistry.h"
#include "platform/UrlOpener.h"
#include "ui/design/MotionPreference.h"
#include "ui/home/AnchorDatePopover.h"
#include "ui/home/CountdownChip.h"
#include "ui/home/CriticalDatesCard.h"
#include "ui/home/DerivedOverridePopover.h"
#include "ui/home/model/CriticalDatesCardModel.h"
#include "ui/screen/WindowScreenContext.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using ReferencePictures::matchesReference;

namespace {

using Kind = CalendarEntry::Kind;
using Status = CalendarEntry::Status;

// 10:00 on Sunday 1 March 2026 in Sydney.
const QDateTime kCardsNow(QDate(2026, 2, 28), QTime(23, 0), Qt::UTC);

// For an anchor the key is its own field; for a derived date it is the field of the anchor it is
// calculated from. Without a key sourceFieldKey keeps its default.
CalendarEntry entry(const char *id, const char *title, Kind kind, std::optional<PlainDate> date,
                    const char *key = nullptr, Status status = Status::active)
{
    CalendarEntry made;
    made.id = QString::fromLatin1(id);
    made.title = QString::fromUtf8(title);
    made.kind = kind;
    made.date = date;
    made.status = status;
    if (key)
        made.sourceFieldKey = QString::fromLatin1(key);
    return made;
}

PlainDate march(long day)
{
    return PlainDate{2026, 3, day};
}

// A conveyancing matter after exchange: two anchors, calculated dates (one overridden, one done),
// one waiting for its source date.
MatterCalendar overriddenCalendar()
{
    MatterCalendar calendar = MatterCalendar::empty();
    // Built apart from the list because entry() has no parameter for the override flag or the time
    // of day.
    CalendarEntry settlement = entry("settlement", "Settlement", Kind::derived, march(30), "exchange");
    settlement.isManualOverride = true;
    settlement.localTime = QStringLiteral("09:30");
    // Tests change these entries by position, exchange as entries[0] and deposit as entries[3], so
    // a new entry belongs at the end.
    calendar.entries = {
        entry("exchange", "Exchange of contracts", Kind::anchor, march(2), "exchange"),
        entry("finance", "Finance approval", Kind::anchor, std::nullopt, "finance"),
        entry("cooling", "Cooling-off ends", Kind::derived, march(1), "exchange", Status::completed),
        entry("deposit", "Balance of deposit", Kind::derived, march(8), "exchange"),
        settlement,
        entry("finance_notice", "Finance notice", Kind::derived, std::nullopt, "finance"),
    };
    return calendar;
}

class CriticalDatesCardTest : public ::testing::Test
{
protected:
    // The default locale is shared by the whole process and the picture fixture changes it, so
    // each test puts the C locale back.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    CriticalDatesCard &show(const MatterCalendar &calendar, CriticalDatesCardModel::Capabilities capabilities)
    {
        // The card holds on to the model it was built with, so the old card goes before the model
        // is replaced. This matters when a test calls show() more than once.
        card.reset();
        model = std::make_unique<CriticalDatesCardModel>(
            QStringLiteral("2026-00001"), CriticalDatesCardModel::Services{.clock = clock}, std::move(capabilities));
        model->setCalendar(calendar);
        card = std::make_unique<CriticalDatesCard>(*model, window.context());
        // A fixed width keeps line breaks and elision, and with them the pictures, from depending
        // on the window.
        card->setFixedWidth(306);
        card->show();
        settle();
        return *card;
    }

    static CriticalDatesCardModel::Capabilities everything()
    {
        return {.toggleCompleted = true, .exportDates = true, .setAnchor = true, .overrideDerived = true};
    }

    template <typename T = QWidget>
    T *find(const QString &name) const
    {
        // Returns the first child of that name, or null. Just after a redraw an old row with the
        // same name may still exist, so a test that needs the visible one has to look through them
        // all.
        return card->findChild<T *>(name);
    }

    // Runs the events already waiting, such as a queued redraw, without waiting for later ones.
    static void settle() { QCoreApplication::processEvents(); }

    // The order of these members matters: controls takes the clock, window takes the four above
    // it, and card uses model and window. Members are destroyed in reverse, so the card goes
    // first.
    FakeClock clock{kCardsNow};
    TestControlRegistry controls{true, clock};
    MotionPreference motion;
    NoUrlOpener opener;
    WindowScreenContext window{WindowScreenContext::Shared{controls, motion, clock, opener}};
    std::unique_ptr<CriticalDatesCardModel> model;
    std::unique_ptr<CriticalDatesCard> card;
};

TEST_F(CriticalDatesCardTest, TogglesAreRegisteredForDatedEntriesAndAsk)
{
    show(overriddenCalendar(), everything());
    QSignalSpy toggles(model.get(), &CriticalDatesCardModel::toggleRequested);
    // These are the four entries with a date; being completed or overridden makes no difference.
    // Finance has no date, hence no toggle.
    for (const char *id : {"exchange", "cooling", "deposit", "settlement"})
        EXPECT_TRUE(controls.entry(QStringLiteral("critical_dates.toggle.") + QLatin1String(id)).has_value()) << id;
    EXPECT_FALSE(controls.entry(QStringLiteral("critical_dates.toggle.finance")).has_value());
    EXPECT_TRUE(controls.entry(QStringLiteral("critical_dates.export_ics")).has_value());
    EXPECT_TRUE(controls.entry(QStringLiteral("critical_dates.toggle_mute")).has_value());

    // Invoking the control only asks: the model emits one request with the entry's id as its first
    // argument.
    controls.entry(QStringLiteral("critical_dates.toggle.deposit"))->invoke();
    ASSERT_EQ(toggles.size(), 1);
    EXPECT_EQ(toggles.at(0).at(0).toString(), QStringLiteral("deposit"));
}

TEST_F(CriticalDatesCardTest, AbsentClosuresRemoveTheirControls)
{
    MatterCalendar calendar = overriddenCalendar();
    CalendarEntry warned = entry("w", "Objection period", Kind::derived, std::nullopt, "exchange");
    // A calculation warning brings up the review banner, which is looked up at the end of this
    // test.
    warned.calculationWarning = QStringLiteral("Holidays could not be read.");
    calendar.entries.append(warned);
    // With no capabilities given, the card shows the dates but offers nothing to change them.
    show(calendar, {});
    EXPECT_EQ(find<QToolButton>(QStringLiteral("critical_dates.toggle.deposit")), nullptr);
    // A plain symbol stands where the toggle button would be, so the row still shows its state.
    EXPECT_NE(find<QLabel>(QStringLiteral("critical_dates.symbol.deposit")), nullptr);
    // The export button is made but hidden, whereas the toggle and override buttons are not made
    // at all.
    EXPECT_TRUE(find(QStringLiteral("critical_dates.export_ics"))->isHidden());
    EXPECT_EQ(find(QStringLiteral("critical_dates.override.deposit")), nullptr);
    EXPECT_TRUE(find<QFrame>(QStringLiteral("critical_dates.review_banner"))->findChildren<QPushButton *>().isEmpty());
}

TEST_F(CriticalDatesCardTest, ChipsMoveOnWithTheClockAtLeastHourly)
{
    show(overriddenCalendar(), everything());
    // The row on screen: a redraw leaves the old one hidden until it is deleted.
    const auto chipOf = [this](const char *id) {
        for (QWidget *row : card->findChildren<QWidget *>(QStringLiteral("critical_dates.row.") + QLatin1String(id))) {
            if (row->isVisible())
                return row->findChild<CountdownChip *>()->text();
        }
        return QString();
    };
    // The deposit is due on 8 March and today is 1 March, which is 7 days and so "next week".
    EXPECT_EQ(chipOf("deposit"), QStringLiteral("next week"));
    // Past midnight in Sydney, the next redraw counts from the new day.
    clock.advance(std::chrono::hours(14));
    settle();
    EXPECT_EQ(chipOf("deposit"), QStringLiteral("in 6d"));
}

TEST_F(CriticalDatesCardTest, TheOverridePopoverSavesOnReturnAndCancelsOnEscape)
{
    show(overriddenCalendar(), everything());
    QSignalSpy overrides(model.get(), &CriticalDatesCardModel::overrideRequested);
    // The derived date's button is registered, invoked as its click.
    ASSERT_TRUE(controls.entry(QStringLiteral("critical_dates.override.deposit")));
    controls.entry(QStringLiteral("critical_dates.override.deposit"))->invoke();
    DerivedOverridePopover *popover = card->overridePopover();
    ASSERT_NE(popover, nullptr);
    // The deposit has its calculated date, so there is nothing to reset. The settlement further
    // down is overridden and does get the button.
    EXPECT_EQ(popover->resetButton(), nullptr);
    popover->calendar()->setSelectedDate(QDate(2026, 3, 12));
    QTest::keyClick(popover->calendar(), Qt::Key_Return);
    settle();
    // Choosing the day and pressing Return make one request between them, not one each.
    ASSERT_EQ(overrides.size(), 1);
    // The request carries a moment, not a day, so it is read back in Sydney time. Midnight there
    // on 12 March, for example, is still 11 March in UTC.
    EXPECT_EQ(
        PlainDate::fromDate(*overrides.at(0).at(1).value<std::optional<QDateTime>>(), PlainDate::sydneyTimeZone()),
        march(12));
    // Which popover is open is also recorded in the model, so closing has to clear the id there.
    EXPECT_FALSE(model->openOverrideId().has_value());

    find<QToolButton>(QStringLiteral("critical_dates.override.settlement"))->click();
    ASSERT_NE(card->overridePopover(), nullptr);
    EXPECT_NE(card->overridePopover()->resetButton(), nullptr);
    QTest::keyClick(card->overridePopover()->calendar(), Qt::Key_Escape);
    settle();
    // The count is still the one from the deposit: Escape closes without a request.
    EXPECT_EQ(overrides.size(), 1);
    EXPECT_FALSE(model->openOverrideId().has_value());
}

TEST_F(CriticalDatesCardTest, TheAnchorPickerWritesEachChangeAndStaysOpen)
{
    show(overriddenCalendar(), everything());
    QSignalSpy anchors(model.get(), &CriticalDatesCardModel::anchorDateRequested);
    // The anchor's date button is registered, invoked as its click.
    ASSERT_TRUE(controls.entry(QStringLiteral("critical_dates.anchor.exchange")));
    controls.entry(QStringLiteral("critical_dates.anchor.exchange"))->invoke();
    AnchorDatePopover *popover = card->anchorPopover();
    ASSERT_NE(popover, nullptr);
    // Unlike the override popover, this one sends its request as soon as a day is chosen, with no
    // key pressed.
    popover->calendar()->setSelectedDate(QDate(2026, 3, 3));
    // The matter recompiles and the card is drawn anew with the new date; the picker stays.
    MatterCalendar changed = overriddenCalendar();
    changed.entries[0].date = march(3);
    model->setCalendar(changed);
    settle();
    ASSERT_EQ(anchors.size(), 1);
    // An anchor's date is sent as ISO text in an optional, not as a moment in time.
    EXPECT_EQ(anchors.at(0).at(1).value<std::optional<QString>>(), std::optional(QStringLiteral("2026-03-03")));
    // The pointer is compared, so a second picker opened in place of the first would not pass.
    EXPECT_EQ(card->anchorPopover(), popover);
    EXPECT_TRUE(popover->isVisible());

    popover->clearButton()->click();
    settle();
    // Clearing is a request of its own and, unlike choosing a day, also closes the picker.
    EXPECT_EQ(anchors.size(), 2);
    EXPECT_FALSE(model->openPickerKey().has_value());
}

// The card is drawn anew when the matter recompiles after a change made in a popover: the keyboard's
// focus goes back to the button that opened it, not to a control further on or nowhere.
TEST_F(CriticalDatesCardTest, TheFocusStaysOnTheDateButtonWhenTheCardIsDrawnAnew)
{
    struct Case
    {
        const char *button;
        bool recompileWhileOpen;
    };
    // The two cases differ in order: the override popover is closed by Return before the matter
    // recompiles, while the anchor picker is still open then and is closed by Escape afterwards.
    for (const Case &walk :
         {Case{"critical_dates.override.deposit", false}, Case{"critical_dates.anchor.exchange", true}}) {
        SCOPED_TRACE(walk.button);
        show(overriddenCalendar(), everything());
        QApplication::setActiveWindow(card.get());
        auto *button = find<QToolButton>(QLatin1String(walk.button));
        button->setFocus(Qt::TabFocusReason);
        // Opens the popover from the keyboard, with the focus on the button it is to return to.
        QTest::keyClick(button, Qt::Key_Space);
        settle();
        // Only one of the two popovers is open, and the casts give both branches one type. The
        // QPointer is needed because closing may delete the popover; the later check accepts it
        // gone or hidden.
        const QPointer<QWidget> popover = card->overridePopover() ? static_cast<QWidget *>(card->overridePopover())
                                                                  : static_cast<QWidget *>(card->anchorPopover());
        ASSERT_NE(popover, nullptr);
        ASSERT_TRUE(popover->isVisible());
        MatterCalendar changed = overriddenCalendar();
        changed.entries[0].date = march(3);
        // Changes the deposit as well as the exchange, so that the row of each button under test
        // is drawn with a new date.
        changed.entries[3].date = march(9);
        if (walk.recompileWhileOpen) {
            model->setCalendar(changed);
            settle();
            // The open picker keeps the keys meanwhile.
            EXPECT_TRUE(popover->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(popover->focusWidget(), Qt::Key_Escape);
        } else {
            QTest::keyClick(popover->focusWidget(), Qt::Key_Return);
            settle();
            model->setCalendar(changed);
        }
        settle();
        EXPECT_TRUE(!popover || !popover->isVisible());
        // The button is recognised by name and not by pointer, since the redraw may have put a new
        // widget in its place.
        QWidget *focus = card->focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->objectName(), QLatin1String(walk.button));
        EXPECT_TRUE(focus->isVisible());
    }
}

// ---- Reference pictures ----

class CriticalDatesPictureTest : public CriticalDatesCardTest
{
protected:
    // Fixes how dates are written, so that the pictures do not depend on the machine's own locale.
    // The base class's TearDown undoes it.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia)); }

    // Calls make once for each appearance, after the palette is set, so the widget is built under
    // the colours it is drawn in and not recoloured afterwards.
    void expectPictures(const QString &name, const std::function<QWidget &()> &make)
    {
        for (const RenderAppearance appearance : {RenderAppearance::light, RenderAppearance::dark}) {
            // The palette belongs to the whole application, so the old one is kept and put back as
            // soon as the image has been taken.
            const QPalette previous = QApplication::palette();
            QApplication::setPalette(appearance == RenderAppearance::dark ? ReferencePictures::darkPalette()
                                                                          : ReferencePictures::lightPalette());
            QWidget &widget = make();
            widget.adjustSize();
            settle();
            const QImage image = renderInAppearance(widget, name, appearance);
            QApplication::setPalette(previous);
            // The reference is chosen by name and appearance, as in critical-dates-empty-dark. A
            // mismatch is reported without stopping, so the other appearance is still compared.
            EXPECT_TRUE(matchesReference(
                image,
                name + (appearance == RenderAppearance::dark ? QStringLiteral("-dark") : QStringLiteral("-light"))));
        }
    }
};

TEST_F(CriticalDatesPictureTest, TheCardInItsStates)
{
    MatterCalendar keyDate = MatterCalendar::empty();
    // Neither entry has a date: the derived one cannot be calculated until the exchange is known.
    keyDate.entries = {entry("exchange", "Exchange of contracts", Kind::anchor, std::nullopt, "exchange"),
                       entry("cooling", "Cooling-off ends", Kind::derived, std::nullopt, "exchange")};
    MatterCalendar warnings = overriddenCalendar();
    // Its source date, the exchange, is set here, so the missing date goes with the warning and
    // not with an absent anchor.
    CalendarEntry warned = entry("objection", "Objection period", Kind::derived, std::nullopt, "exchange");
    warned.calculationWarning = QStringLiteral("The public holidays for 2026 could not be read.");
    warnings.entries.append(warned);
    const struct
    {
        const char *name;
        MatterCalendar calendar;
        bool readOnly;
    } states[] = {
        {"critical-dates-overrides", overriddenCalendar(), false},
        {"critical-dates-key-date", keyDate, false},
        {"critical-dates-warnings", warnings, false},
        {"critical-dates-empty", MatterCalendar::empty(), false},
        {"critical-dates-read-only", overriddenCalendar(), true},
    };
    for (const auto &state : states) {
        SCOPED_TRACE(state.name);
        // The return type has to be written out: a deduced one would return the card by value, and
        // widgets cannot be copied.
        expectPictures(QLatin1String(state.name), [&]() -> QWidget & {
            CriticalDatesCard &shown = show(state.calendar, everything());
            // Read-only is the same calendar and capabilities as the first state with the card
            // disabled, so the two pictures differ by that alone.
            shown.setEnabled(!state.readOnly);
            return shown;
        });
    }
}

TEST_F(CriticalDatesPictureTest, TheOverridePopover)
{
    expectPictures(QStringLiteral("critical-dates-override-popover"), [&]() -> QWidget & {
        show(overriddenCalendar(), everything());
        // The settlement is the overridden date, so the picture includes the reset button. The
        // card is shown anew for each appearance, and the popover has to be opened again each
        // time.
        find<QToolButton>(QStringLiteral("critical_dates.override.settlement"))->click();
        return *card->overridePopover();
    });
}

} // namespace
