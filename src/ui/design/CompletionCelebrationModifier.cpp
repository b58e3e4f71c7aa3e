/*
 * Ties the celebration model to a widget's visibility and shows its pulse through an effect layer.
 * Show events create a model and Hide events delete it, so a model lives for one showing.
 * Completion changes go to the current model, whose signal drives showPulse().
 */
#include "ui/design/CompletionCelebrationModifier.h"

#include "ui/design/CompletionCelebrationModel.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/EffectLayer.h"
#include "ui/design/InteractionLooks.h"
#include "ui/design/MotionPreference.h"

#include <QEvent>
#include <QWidget>

CompletionCelebrationModifier *CompletionCelebrationModifier::attach(QWidget *target, bool isComplete,
                                                                     const MotionPreference &motion, Clock &clock)
{
    return new CompletionCelebrationModifier(target, isComplete, motion, clock);
}

CompletionCelebrationModifier::CompletionCelebrationModifier(QWidget *target, bool isComplete,
                                                             const MotionPreference &motion, Clock &clock)
    : QObject(target), m_target(target), m_motion(motion), m_clock(clock), m_isComplete(isComplete),
      m_layer(new EffectLayer(target, EffectLook(), this))
{
    // A target that is already visible sends no Show event for this showing, so it is started
    // directly.
    target->installEventFilter(this);
    if (target->isVisible())
        startShowing();
}

CompletionCelebrationModel *CompletionCelebrationModifier::model() const
{
    return m_model;
}

bool CompletionCelebrationModifier::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        // The check for an existing model keeps a repeated Show from starting a second one.
        if (event->type() == QEvent::Show && !m_model) {
            startShowing();
        } else if (event->type() == QEvent::Hide && m_model) {
            // Deleting the model cancels its pending pulse end and clears the QPointer. With
            // nobody left to end the pulse, the layer is put back to the plain look at once.
            delete m_model;
            m_layer->moveTo(EffectLook(), EffectTransition::atOnce());
        }
    }
    return QObject::eventFilter(watched, event);
}

void CompletionCelebrationModifier::startShowing()
{
    // The value at the time of showing is where this showing starts; only later changes count.
    m_model = new CompletionCelebrationModel(m_isComplete, m_motion.reduceMotion(), m_clock, this);
    // The model is the receiver, so this connection ends with it at the next Hide.
    connect(&m_motion, &MotionPreference::reduceMotionChanged, m_model, &CompletionCelebrationModel::setReduceMotion);
    connect(m_model, &CompletionCelebrationModel::isPulsingChanged, this, &CompletionCelebrationModifier::showPulse);
}

// The value is stored even while hidden, so a widget completed out of sight starts its next
// showing as complete and does not pulse.
void CompletionCelebrationModifier::setComplete(bool isComplete)
{
    m_isComplete = isComplete;
    if (m_model)
        m_model->setComplete(isComplete);
}

void CompletionCelebrationModifier::showPulse(bool pulsing)
{
    // The palette is read at each pulse, so the green fits the widget's scheme at that moment.
    const QPalette palette = m_target->palette();
    const QColor green = DesignTokens::color(ColorToken::systemGreen, DesignTokens::schemeOf(palette), palette);
    m_layer->moveTo(InteractionLooks::celebration(pulsing, green), InteractionLooks::celebrationTransition(pulsing));
}
