/*
 * Decides when a change to complete earns a pulse, switches the pulse on, and has the clock switch
 * it off again.
 */
#include "ui/design/CompletionCelebrationModel.h"

#include "foundation/viewmodel/AssignAndNotify.h"

CompletionCelebrationModel::CompletionCelebrationModel(bool isComplete, bool reduceMotion, Clock &clock,
                                                       QObject *parent)
    : QObject(parent), m_clock(clock), m_isComplete(isComplete), m_reduceMotion(reduceMotion)
{ }

CompletionCelebrationModel::~CompletionCelebrationModel()
{
    if (m_pulseEnd)
        m_pulseEnd->cancel();
}

void CompletionCelebrationModel::setComplete(bool isComplete)
{
    if (isComplete == m_isComplete)
        return;
    m_isComplete = isComplete;
    // Completing under reduced motion does not use up the one pulse: if motion is allowed later,
    // going to incomplete and back to complete still celebrates.
    if (!isComplete || m_hasCelebrated || m_reduceMotion)
        return;
    m_hasCelebrated = true;
    setPulsing(true);
    // The end is tied to the clock only, so becoming incomplete midway does not cut the pulse
    // short.
    m_pulseEnd = m_clock.callAfter(kPulse, this, [this] { setPulsing(false); });
}

void CompletionCelebrationModel::setPulsing(bool pulsing)
{
    assignAndNotify(*this, m_isPulsing, pulsing, &CompletionCelebrationModel::isPulsingChanged);
}
