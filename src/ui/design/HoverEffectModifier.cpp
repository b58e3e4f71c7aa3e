#include "ui/design/HoverEffectModifier.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/EffectLayer.h"
#include "ui/design/InteractionLooks.h"
#include "ui/design/MotionPreference.h"

#include <QEvent>
#include <QWidget>

HoverEffectModifier *HoverEffectModifier::attach(QWidget *target, double scaleAmount, double shadowRadius,
                                                 const MotionPreference &motion)
{
    return new HoverEffectModifier(target, scaleAmount, shadowRadius, motion);
}

HoverEffectModifier::HoverEffectModifier(QWidget *target, double scaleAmount, double shadowRadius,
                                         const MotionPreference &motion)
    : QObject(target), m_target(target), m_scaleAmount(scaleAmount), m_shadowRadius(shadowRadius), m_motion(motion),
      m_layer(new EffectLayer(target, EffectLook(), this))
{
    target->installEventFilter(this);
    connect(&motion, &MotionPreference::reduceMotionChanged, this, [this] { refresh(false); });
}

bool HoverEffectModifier::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        if (event->type() == QEvent::Enter)
            setHovered(true);
        else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide)
            setHovered(false);
    }
    return QObject::eventFilter(watched, event);
}

void HoverEffectModifier::setHovered(bool hovered)
{
    if (hovered == m_isHovered)
        return;
    m_isHovered = hovered;
    refresh(true);
}

void HoverEffectModifier::refresh(bool animated)
{
    const bool reduce = m_motion.reduceMotion();
    const QPalette palette = m_target->palette();
    const QColor accent = DesignTokens::color(ColorToken::accent, DesignTokens::schemeOf(palette), palette);
    m_layer->moveTo(InteractionLooks::hover(m_isHovered, reduce, m_scaleAmount, m_shadowRadius, accent),
                    animated ? InteractionLooks::hoverTransition(reduce) : EffectTransition::atOnce());
}
