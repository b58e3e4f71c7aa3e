#pragma once

#include "ui/design/EffectLook.h"

// The looks and transitions of the interaction effects, apart from any widget: what each effect
// shows in each of its states and how it moves between them, with reduced motion on or off.
namespace InteractionLooks {

// A lift on hover: scaled by `scaleAmount` (not under reduced motion) over an accent shadow.
EffectLook hover(bool isHovered, bool reduceMotion, double scaleAmount, double shadowRadius, const QColor &accent);
EffectTransition hoverTransition(bool reduceMotion);

// A soft and a crisp outline in `color` around a focused field, with a glow of the same colour.
EffectLook focusGlow(bool isFocused, const QColor &color, double cornerRadius);
// Animated whatever the motion setting.
EffectTransition focusGlowTransition();

// Rows of a result list fading (and, with motion, sliding down 8) into place, each row 40 ms after
// the one before it.
EffectLook searchResultFlow(bool isVisible, bool reduceMotion);
EffectTransition searchResultFlowTransition(int index, bool reduceMotion);

// A faint accent fill behind the selected row.
EffectLook slidingSelection(bool isSelected, const QColor &accent);
EffectTransition slidingSelectionTransition(bool reduceMotion);

// Fading in (and, with motion, rising 16) when first shown, after `delaySeconds`.
EffectLook appear(bool isVisible, bool reduceMotion);
EffectTransition appearTransition(double delaySeconds, bool reduceMotion);

// A banner entering: with motion, sliding down `height` from the top edge while fading in; under
// reduced motion a plain fade.
EffectLook bannerEntry(bool isVisible, bool reduceMotion, qreal height);
EffectTransition bannerEntryTransition(bool reduceMotion);

// A toast at the bottom of a column: with motion, rising `height` from the bottom edge while fading
// in (a spring of response 0.3 s and damping 0.825); under reduced motion a plain fade. Shown, it
// casts a soft shadow (black at 15 %, radius 10, 5 down).
EffectLook toastEntry(bool isVisible, bool reduceMotion, qreal height);
EffectTransition toastEntryTransition(bool reduceMotion);

// The completion pulse: larger with a green glow while pulsing.
EffectLook celebration(bool isPulsing, const QColor &green);
EffectTransition celebrationTransition(bool pulsing);

} // namespace InteractionLooks
