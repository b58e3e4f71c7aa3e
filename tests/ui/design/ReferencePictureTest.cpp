#include "ReferencePicture.h"
#include "RenderCheck.h"

#include "ui/design/EffectLayer.h"
#include "ui/design/FocusGlowModifier.h"
#include "ui/design/HoverEffectModifier.h"
#include "ui/design/LoadingStateView.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/OnboardingStepIndicator.h"
#include "ui/design/SlidingSelectionModifier.h"
#include "ui/design/ToolbarActionButton.h"
#include "ui/design/VelloxDevozLogo.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSequentialAnimationGroup>
#include <QVBoxLayout>

using ReferencePictures::matchesReference;

namespace {

// `widget` in the fixed light palette with room around it for shadows and glows.
QImage framed(QWidget *widget, int margin = 16)
{
    QWidget frame;
    frame.setPalette(ReferencePictures::lightPalette());
    frame.setAutoFillBackground(true);
    auto *column = new QVBoxLayout(&frame);
    column->setContentsMargins(margin, margin, margin, margin);
    column->addWidget(widget);
    frame.adjustSize();
    frame.show();
    for (QAbstractAnimation *animation : frame.findChildren<QAbstractAnimation *>()) {
        if (animation->totalDuration() > 0)
            animation->setCurrentTime(animation->totalDuration());
    }
    return frame.grab().toImage();
}

QWidget *plainTile()
{
    auto *tile = new QWidget;
    tile->setFixedSize(120, 36);
    tile->setAutoFillBackground(true);
    QPalette palette = ReferencePictures::lightPalette();
    palette.setColor(QPalette::Window, Qt::white);
    tile->setPalette(palette);
    return tile;
}

} // namespace

TEST(ReferencePictureTest, LogoMark)
{
    EXPECT_TRUE(matchesReference(framed(new VelloxDevozLogo(64)), QStringLiteral("logo-64")));
    EXPECT_TRUE(matchesReference(framed(new VelloxDevozLogo(28)), QStringLiteral("logo-28")));
}

TEST(ReferencePictureTest, LogoMarkInTheDarkAppearance)
{
    QWidget frame;
    frame.setAutoFillBackground(true);
    auto *column = new QVBoxLayout(&frame);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(new VelloxDevozLogo(64));
    frame.show();
    EXPECT_TRUE(matchesReference(renderInAppearance(frame, QStringLiteral("logo-64"), RenderAppearance::dark),
                                 QStringLiteral("logo-64-dark")));
}

TEST(ReferencePictureTest, StepIndicator)
{
    auto *indicator = new OnboardingStepIndicator(1, 4);
    indicator->setFixedWidth(240);
    EXPECT_TRUE(matchesReference(framed(indicator, 4), QStringLiteral("step-indicator-2-of-4")));
}

TEST(ReferencePictureTest, LoadingStateUnderReducedMotion)
{
    MotionPreference motion;
    motion.setReduceMotion(true);
    EXPECT_TRUE(matchesReference(framed(new LoadingStateView(QStringLiteral("Loading"), std::nullopt, motion), 0),
                                 QStringLiteral("loading-state")));
}

TEST(ReferencePictureTest, InteractionEffects)
{
    MotionPreference motion;

    QWidget *hovered = plainTile();
    HoverEffectModifier::attach(hovered, 1.05, 8, motion);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(hovered, &enter);
    EXPECT_TRUE(matchesReference(framed(hovered), QStringLiteral("hover-lift")));

    QWidget *focused = plainTile();
    FocusGlowModifier::attach(focused, QColor(48, 140, 198), 8)->setFocused(true);
    EXPECT_TRUE(matchesReference(framed(focused), QStringLiteral("focus-glow")));

    auto *row = new QWidget;
    row->setFixedSize(160, 28);
    SlidingSelectionModifier::attach(row, true, motion);
    EXPECT_TRUE(matchesReference(framed(row, 4), QStringLiteral("sliding-selection")));

    auto *pressed = new ToolbarActionButton(QStringLiteral("Export"));
    pressed->setDown(true);
    EXPECT_TRUE(matchesReference(framed(pressed, 4), QStringLiteral("toolbar-button-pressed")));
}
