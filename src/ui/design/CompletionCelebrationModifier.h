#pragma once

#include <QObject>
#include <QPointer>

class Clock;
class CompletionCelebrationModel;
class EffectLayer;
class MotionPreference;
class QWidget;

// Pulses a widget once (larger, with a green glow, for 0.4 s) when it becomes complete after it
// was shown. Each showing starts afresh; reduced motion leaves it still. Owned by the widget.
class CompletionCelebrationModifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompletionCelebrationModifier)

public:
    static CompletionCelebrationModifier *attach(QWidget *target, bool isComplete, const MotionPreference &motion,
                                                 Clock &clock);

    void setComplete(bool isComplete);
    // The model of the current showing; none while the widget is hidden.
    CompletionCelebrationModel *model() const;
    EffectLayer *layer() const { return m_layer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CompletionCelebrationModifier(QWidget *target, bool isComplete, const MotionPreference &motion, Clock &clock);
    void startShowing();
    void showPulse(bool pulsing);

    QWidget *m_target;
    const MotionPreference &m_motion;
    Clock &m_clock;
    bool m_isComplete;
    QPointer<CompletionCelebrationModel> m_model;
    EffectLayer *m_layer;
};
