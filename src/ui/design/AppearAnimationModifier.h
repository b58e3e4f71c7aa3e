#pragma once

#include <QObject>

class EffectLayer;
class MotionPreference;
class QWidget;

// Fades a widget in while it rises 16 into place each time it is shown, `delaySeconds` after it
// appears, with the gentle curve. Under reduced motion it is simply shown. Owned by the widget.
class AppearAnimationModifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppearAnimationModifier)

public:
    static AppearAnimationModifier *attach(QWidget *target, double delaySeconds, const MotionPreference &motion);

    bool isAppeared() const { return m_isVisible; }
    EffectLayer *layer() const { return m_layer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppearAnimationModifier(QWidget *target, double delaySeconds, const MotionPreference &motion);
    void setAppeared(bool visible);

    QWidget *m_target;
    const double m_delay;
    const MotionPreference &m_motion;
    bool m_isVisible = false;
    EffectLayer *m_layer;
};
