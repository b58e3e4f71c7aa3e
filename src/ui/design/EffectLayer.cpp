#include "ui/design/EffectLayer.h"

#include "ui/design/DecorationEffect.h"

#include <QPauseAnimation>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>
#include <QWidget>

EffectLayer::EffectLayer(QWidget *target, const EffectLook &initial, QObject *parent)
    : QObject(parent), m_effect(DecorationEffect::of(target)), m_from(initial), m_current(initial), m_target(initial)
{
    m_effect->setLayer(this, initial);
}

EffectLayer::~EffectLayer()
{
    if (m_effect)
        m_effect->removeLayer(this);
}

bool EffectLayer::isAnimating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

std::chrono::milliseconds EffectLayer::pendingDelay() const
{
    return isAnimating() ? m_delay : std::chrono::milliseconds(0);
}

void EffectLayer::moveTo(const EffectLook &look, const EffectTransition &transition)
{
    if (look == m_target && (isAnimating() || m_current == look))
        return;
    if (m_animation) {
        m_animation->stop();
        m_animation->deleteLater();
        m_animation = nullptr;
    }
    m_target = look;
    m_delay = std::chrono::milliseconds(0);
    if (!transition.curve) {
        setCurrent(look);
        return;
    }
    m_from = m_current;
    m_delay = transition.delay;
    m_animation = new QSequentialAnimationGroup(this);
    if (transition.delay.count() > 0)
        m_animation->addPause(int(std::min<qint64>(transition.delay.count(), std::numeric_limits<int>::max())));
    auto *move = new QVariantAnimation(m_animation);
    move->setStartValue(0.0);
    move->setEndValue(1.0);
    move->setDuration(int(transition.curve->playTime().count()));
    move->setEasingCurve(transition.curve->easingCurve());
    connect(move, &QVariantAnimation::valueChanged, this, [this](const QVariant &progress) {
        setCurrent(EffectLook::interpolated(m_from, m_target, progress.toReal()));
    });
    connect(move, &QAbstractAnimation::finished, this, [this] { setCurrent(m_target); });
    m_animation->addAnimation(move);
    m_animation->start();
}

void EffectLayer::setCurrent(const EffectLook &look)
{
    m_current = look;
    if (m_effect)
        m_effect->setLayer(this, look);
}
