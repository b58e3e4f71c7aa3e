#pragma once

#include "ui/design/EffectLook.h"

#include <QObject>
#include <QPointer>

class DecorationEffect;
class QSequentialAnimationGroup;
class QWidget;

// One interaction effect's share of a widget's decoration: its current look, and the animation
// that carries it to a new one. Owned by the effect that uses it.
class EffectLayer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EffectLayer)

public:
    EffectLayer(QWidget *target, const EffectLook &initial, QObject *parent);
    ~EffectLayer() override;

    // Moves to `look` as `transition` says; a change to the look already aimed at does nothing.
    void moveTo(const EffectLook &look, const EffectTransition &transition);

    const EffectLook &current() const { return m_current; }
    const EffectLook &target() const { return m_target; }
    bool isAnimating() const;
    // The wait before the running animation starts to move (zero when none is running).
    std::chrono::milliseconds pendingDelay() const;
    // The animation now running, if any (tests step it to its end).
    QSequentialAnimationGroup *animation() const { return m_animation; }

private:
    void setCurrent(const EffectLook &look);

    QPointer<DecorationEffect> m_effect;
    EffectLook m_from;
    EffectLook m_current;
    EffectLook m_target;
    QSequentialAnimationGroup *m_animation = nullptr;
    std::chrono::milliseconds m_delay{0};
};
