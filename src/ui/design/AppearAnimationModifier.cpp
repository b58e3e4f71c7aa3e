/*
 * Watches a widget's show and hide events and moves its effect layer between the unseen and the
 * shown look. The events are only observed and still reach the widget.
 */
#include "ui/design/AppearAnimationModifier.h"

#include "ui/design/EffectLayer.h"
#include "ui/design/InteractionLooks.h"
#include "ui/design/MotionPreference.h"

#include <QEvent>
#include <QWidget>

AppearAnimationModifier *AppearAnimationModifier::attach(QWidget *target, double delaySeconds,
                                                         const MotionPreference &motion)
{
    return new AppearAnimationModifier(target, delaySeconds, motion);
}

// The motion preference is kept by reference and must outlive this object. It is asked again at
// each change, so a new setting applies from the next appearance.
AppearAnimationModifier::AppearAnimationModifier(QWidget *target, double delaySeconds, const MotionPreference &motion)
    : QObject(target), m_target(target), m_delay(delaySeconds), m_motion(motion),
      m_layer(new EffectLayer(target, InteractionLooks::appear(false, motion.reduceMotion()), this))
{
    target->installEventFilter(this);
    // A widget that is already visible sends no show event for this, so its appearance is started
    // here.
    if (target->isVisible())
        setAppeared(true);
}

bool AppearAnimationModifier::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        if (event->type() == QEvent::Show)
            setAppeared(true);
        else if (event->type() == QEvent::Hide)
            setAppeared(false);
    }
    return QObject::eventFilter(watched, event);
}

void AppearAnimationModifier::setAppeared(bool visible)
{
    // A repeated event for the same state must not restart the animation.
    if (visible == m_isVisible)
        return;
    m_isVisible = visible;
    const bool reduce = m_motion.reduceMotion();
    // Hidden again, it waits unseen for its next appearance.
    m_layer->moveTo(InteractionLooks::appear(visible, reduce),
                    visible ? InteractionLooks::appearTransition(m_delay, reduce) : EffectTransition::atOnce());
}
