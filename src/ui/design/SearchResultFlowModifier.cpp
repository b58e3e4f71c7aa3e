/*
 * Moves a result row between its shown and hidden looks through an EffectLayer. InteractionLooks
 * supplies the look for the current visibility and motion setting, and the transition for the
 * row's index. The motion preference is held by reference and must outlive the row.
 */
#include "ui/design/SearchResultFlowModifier.h"

#include "ui/design/EffectLayer.h"
#include "ui/design/InteractionLooks.h"
#include "ui/design/MotionPreference.h"

#include <QWidget>

SearchResultFlowModifier *SearchResultFlowModifier::attach(QWidget *target, int index, bool isVisible,
                                                           const MotionPreference &motion)
{
    return new SearchResultFlowModifier(target, index, isVisible, motion);
}

SearchResultFlowModifier::SearchResultFlowModifier(QWidget *target, int index, bool isVisible,
                                                   const MotionPreference &motion)
    : QObject(target), m_index(index), m_motion(motion), m_isVisible(isVisible),
      m_layer(new EffectLayer(target, InteractionLooks::searchResultFlow(isVisible, motion.reduceMotion()), this))
{
    // A change of the setting changes where a hidden row waits, at once.
    connect(&motion, &MotionPreference::reduceMotionChanged, this, [this](bool reduce) {
        // Visibility is read when the signal arrives, so the row moves to the look of its current
        // state and not of the one it was attached with.
        m_layer->moveTo(InteractionLooks::searchResultFlow(m_isVisible, reduce), EffectTransition::atOnce());
    });
}

void SearchResultFlowModifier::setResultVisible(bool visible)
{
    // Repeating the current state must not start the transition again.
    if (visible == m_isVisible)
        return;
    // Stored before the move, so a later change of the motion setting starts from the new state.
    m_isVisible = visible;
    const bool reduce = m_motion.reduceMotion();
    m_layer->moveTo(InteractionLooks::searchResultFlow(visible, reduce),
                    InteractionLooks::searchResultFlowTransition(m_index, reduce));
}
