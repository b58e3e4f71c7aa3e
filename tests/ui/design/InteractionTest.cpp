/*
 * Runs the tooltip and celebration models on a FakeClock, so that their delays can be tested to
 * the millisecond without waiting, and then drives the tooltip and the toolbar button as real
 * widgets with sent events. Signal spies count changes of state, so something that opens and
 * closes again counts as two. The pictures taken by renderForCheck() also serve to compare the
 * button's faces.
 */
#include "FakeClock.h"
#include "RenderCheck.h"

#include "ui/design/CompletionCelebrationModel.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/QuickTooltipModel.h"
#include "ui/design/QuickTooltipModifier.h"
#include "ui/design/ToolbarActionButton.h"

#include <QEnterEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(InteractionTest, TooltipDelayIsTruncatedToWholeMilliseconds)
{
    // 0.0015 s is 1.5 ms and becomes 1, not 2. Negative values and NaN give no delay. Values too
    // large for an int are held at its maximum, since converting a double that does not fit to an
    // integer is undefined in C++.
    const std::pair<double, std::chrono::milliseconds> rows[] = {
        {0.3, 300ms},
        {0.0015, 1ms},
        {0.0009, 0ms},
        {-1.0, 0ms},
        {std::nan(""), 0ms},
        {std::numeric_limits<double>::infinity(), std::chrono::milliseconds(std::numeric_limits<int>::max())},
        {1e300, std::chrono::milliseconds(std::numeric_limits<int>::max())},
    };
    for (const auto &[seconds, expected] : rows) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(QuickTooltipModel::delayFor(seconds), expected);
    }
}

TEST(InteractionTest, TooltipOpensOnlyAfterAFullDelayInside)
{
    FakeClock clock;
    QuickTooltipModel model(0.3, clock);
    QSignalSpy shown(&model, &QuickTooltipModel::showTooltipChanged);

    // Crossing faster than the delay never opens it.
    model.pointerEntered();
    clock.advance(299ms);
    model.pointerLeft();
    // Long past the delay: leaving must have cancelled the wait, not merely paused it.
    clock.advance(1s);
    EXPECT_FALSE(model.showTooltip());

    // Re-entering restarts the wait.
    model.pointerEntered();
    clock.advance(200ms);
    model.pointerLeft();
    model.pointerEntered();
    // The two stays add up to 400 ms, but the second alone is only 200, so the tooltip is still
    // closed. The next 100 ms complete its 300.
    clock.advance(200ms);
    EXPECT_FALSE(model.showTooltip());
    clock.advance(100ms);
    EXPECT_TRUE(model.showTooltip());

    model.pointerLeft();
    EXPECT_FALSE(model.showTooltip());
    // One opening and one closing; the cancelled waits emitted nothing.
    EXPECT_EQ(shown.count(), 2);
}

TEST(InteractionTest, TooltipPopoverOpensBelowAndWrapsLongText)
{
    FakeClock clock;
    QWidget target;
    target.resize(80, 24);
    target.show();
    const QString longText(QStringLiteral("A tooltip with enough words in it to need more than one line at 250 wide."));
    auto *modifier = QuickTooltipModifier::attach(&target, longText, 0.3, clock);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), target.mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(&target, &enter);
    clock.advance(300ms);
    QLabel *popover = modifier->popover();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->text(), longText);
    EXPECT_LE(popover->width(), 250);
    // Taller than two lines of its font, which proves that the text was wrapped at the width limit
    // and not cut off.
    EXPECT_GT(popover->height(), 2 * popover->fontMetrics().height());
    // Compared in screen coordinates, since the popover and the target do not share a parent to
    // measure from.
    EXPECT_GE(popover->y(), target.mapToGlobal(QPoint(0, target.height())).y());
    renderForCheck(*popover, QStringLiteral("quick-tooltip"));

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&target, &leave);
    EXPECT_FALSE(modifier->popover());
}

TEST(InteractionTest, CelebrationPulsesOnceAfterFirstShown)
{
    FakeClock clock;
    CompletionCelebrationModel model(false, false, clock);
    QSignalSpy pulses(&model, &CompletionCelebrationModel::isPulsingChanged);
    model.setComplete(true);
    EXPECT_TRUE(model.isPulsing());
    // One millisecond short of the 400 ms pulse; the next step reaches it exactly.
    clock.advance(399ms);
    EXPECT_TRUE(model.isPulsing());
    clock.advance(1ms);
    EXPECT_FALSE(model.isPulsing());

    model.setComplete(false);
    model.setComplete(true);
    EXPECT_FALSE(model.isPulsing());
    // On and off again for the first completion, nothing for the second.
    EXPECT_EQ(pulses.count(), 2);

    // Complete from the start, or reduced motion: never pulses.
    CompletionCelebrationModel alreadyDone(true, false, clock);
    alreadyDone.setComplete(true);
    EXPECT_FALSE(alreadyDone.isPulsing());
    CompletionCelebrationModel reduced(false, true, clock);
    reduced.setComplete(true);
    EXPECT_FALSE(reduced.isPulsing());
    // A pulse held back by reduced motion does not count as having celebrated.
    EXPECT_FALSE(reduced.hasCelebrated());
}

TEST(InteractionTest, ToolbarButtonPressedAndDisabledFaces)
{
    QWidget window;
    auto *button = new ToolbarActionButton(QStringLiteral("Export"), &window);
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, button, [&] { ++clicks; });
    window.show();
    const QFontMetrics metrics(button->font());
    // The text plus padding on both sides, worked out from the button's own font, so it holds for
    // whatever font the platform picks.
    EXPECT_EQ(
        button->sizeHint(),
        QSize(metrics.horizontalAdvance(QStringLiteral("Export")) + 2 * DesignTokens::spacing(SpaceToken::space200),
              metrics.height() + 2 * DesignTokens::spacing(SpaceToken::space100)));

    const QImage idle = renderForCheck(*button, QStringLiteral("toolbar-button"));
    button->setDown(true);
    EXPECT_TRUE(button->showsPressedFill());
    const QImage pressed = renderForCheck(*button, QStringLiteral("toolbar-button-pressed"));
    // Taken near the left edge at half height, where a change of the fill shows.
    EXPECT_NE(idle.pixelColor(4, button->height() / 2), pressed.pixelColor(4, button->height() / 2));

    // The padded corner still takes the click.
    button->setDown(false);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks, 1);

    button->setEnabled(false);
    // setDown() works on a disabled button too, so the button itself must leave out the pressed
    // fill.
    button->setDown(true);
    EXPECT_FALSE(button->showsPressedFill());
    renderForCheck(*button, QStringLiteral("toolbar-button-disabled"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}
