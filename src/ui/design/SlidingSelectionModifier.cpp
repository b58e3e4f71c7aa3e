#include "ui/design/SlidingSelectionModifier.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/EffectLayer.h"
#include "ui/design/InteractionLooks.h"
#include "ui/design/MotionPreference.h"

#include <QWidget>

namespace {

QColor accentOf(const QWidget *widget)
{
    const QPalette palette = widget->palette();
    return DesignTokens::color(ColorToken::accent, DesignTokens::schemeOf(palette), palette);
}

} // namespace

SlidingSelectionModifier *SlidingSelectionModifier::attach(QWidget *target, bool isSelected,
                                                           const MotionPreference &motion)
{
    return new SlidingSelectionModifier(target, isSelected, motion);
}

SlidingSelectionModifier::SlidingSelectionModifier(QWidget *target, bool isSelected, const MotionPreference &motion)
    : QObject(target), m_target(target), m_motion(motion), m_isSelected(isSelected),
      m_layer(new EffectLayer(target, InteractionLooks::slidingSelection(isSelected, accentOf(target)), this))
{ }

void SlidingSelectionModifier::setSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    m_layer->moveTo(InteractionLooks::slidingSelection(selected, accentOf(m_target)),
                    InteractionLooks::slidingSelectionTransition(m_motion.reduceMotion()));
}
