#include "ui/design/InteractionLooks.h"

#include "ui/design/DesignTokens.h"

#include <cmath>

namespace InteractionLooks {

EffectLook hover(bool isHovered, bool reduceMotion, double scaleAmount, double shadowRadius, const QColor &accent)
{
    EffectLook look;
    if (!isHovered)
        return look;
    look.scale = reduceMotion ? 1.0 : scaleAmount;
    look.shadowColor = DesignTokens::withOpacity(accent, 0.15);
    look.shadowRadius = shadowRadius;
    look.shadowOffset = QPointF(0, 4);
    return look;
}

EffectTransition hoverTransition(bool reduceMotion)
{
    return reduceMotion ? EffectTransition::atOnce() : EffectTransition::along(Motion::snappySpring());
}

EffectLook focusGlow(bool isFocused, const QColor &color, double cornerRadius)
{
    EffectLook look;
    // The outline keeps its shape while it fades, so that only its colour animates.
    look.softStrokeWidth = 2;
    look.softStrokeBlur = 2;
    look.crispStrokeWidth = 1;
    look.strokeRadius = cornerRadius;
    look.shadowRadius = isFocused ? 6 : 0;
    if (isFocused) {
        look.softStrokeColor = DesignTokens::withOpacity(color, 0.6);
        look.crispStrokeColor = DesignTokens::withOpacity(color, 0.8);
        look.shadowColor = DesignTokens::withOpacity(color, 0.3);
    }
    return look;
}

EffectTransition focusGlowTransition()
{
    return EffectTransition::along(Motion::standard());
}

EffectLook searchResultFlow(bool isVisible, bool reduceMotion)
{
    EffectLook look;
    if (!isVisible) {
        look.opacity = 0;
        if (!reduceMotion)
            look.offset = QPointF(0, -8);
    }
    return look;
}

EffectTransition searchResultFlowTransition(int index, bool reduceMotion)
{
    if (reduceMotion)
        return EffectTransition::along(Motion::quick());
    // Rows above the list (a negative position) start at once.
    return EffectTransition::along(MotionPreset::spring(0.35, 0.75),
                                   std::chrono::milliseconds(std::max(index, 0) * qint64(40)));
}

EffectLook slidingSelection(bool isSelected, const QColor &accent)
{
    EffectLook look;
    look.backgroundRadius = 6;
    if (isSelected)
        look.backgroundColor = DesignTokens::withOpacity(accent, 0.1);
    return look;
}

EffectTransition slidingSelectionTransition(bool reduceMotion)
{
    return reduceMotion ? EffectTransition::atOnce() : EffectTransition::along(MotionPreset::spring(0.25, 0.8));
}

EffectLook appear(bool isVisible, bool reduceMotion)
{
    EffectLook look;
    if (!isVisible) {
        look.opacity = 0;
        if (!reduceMotion)
            look.offset = QPointF(0, 16);
    }
    return look;
}

EffectTransition appearTransition(double delaySeconds, bool reduceMotion)
{
    if (reduceMotion)
        return EffectTransition::atOnce();
    const double milliseconds = delaySeconds * 1000.0;
    const qint64 delay =
        std::isfinite(milliseconds) && milliseconds > 0 ? std::llround(std::min(milliseconds, 1e9)) : 0;
    return EffectTransition::along(Motion::gentle(), std::chrono::milliseconds(delay));
}

EffectLook bannerEntry(bool isVisible, bool reduceMotion, qreal height)
{
    EffectLook look;
    if (!isVisible) {
        look.opacity = 0;
        if (!reduceMotion)
            look.offset = QPointF(0, -height);
    }
    return look;
}

EffectTransition bannerEntryTransition(bool reduceMotion)
{
    return EffectTransition::along(reduceMotion ? Motion::quick() : Motion::smoothSpring());
}

EffectLook toastEntry(bool isVisible, bool reduceMotion, qreal height)
{
    EffectLook look;
    look.shadowColor = QColor(0, 0, 0, 38);
    look.shadowRadius = 10;
    look.shadowOffset = QPointF(0, 5);
    if (!isVisible) {
        look.opacity = 0;
        if (!reduceMotion)
            look.offset = QPointF(0, height);
    }
    return look;
}

EffectTransition toastEntryTransition(bool reduceMotion)
{
    return EffectTransition::along(reduceMotion ? Motion::quick() : MotionPreset::spring(0.3, 0.825));
}

EffectLook celebration(bool isPulsing, const QColor &green)
{
    EffectLook look;
    look.shadowRadius = 8;
    if (isPulsing) {
        look.scale = 1.2;
        look.shadowColor = DesignTokens::withOpacity(green, 0.4);
    }
    return look;
}

EffectTransition celebrationTransition(bool pulsing)
{
    if (pulsing)
        return EffectTransition::along(MotionPreset::spring(0.3, 0.5));
    return EffectTransition::along(MotionPreset{MotionPreset::Kind::easeOut, 0.2});
}

} // namespace InteractionLooks
