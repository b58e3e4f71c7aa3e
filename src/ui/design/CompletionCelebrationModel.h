#pragma once

#include "foundation/time/Clock.h"

#include <QObject>

// The one-time pulse when something becomes complete: only a change to complete after the view
// was first shown counts, at most once per view, never under reduced motion. The pulse lasts
// 0.4 s on the given clock.
class CompletionCelebrationModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompletionCelebrationModel)
    Q_PROPERTY(bool isPulsing READ isPulsing NOTIFY isPulsingChanged)

public:
    static constexpr std::chrono::milliseconds kPulse{400};

    CompletionCelebrationModel(bool isComplete, bool reduceMotion, Clock &clock, QObject *parent = nullptr);
    ~CompletionCelebrationModel() override;

    void setComplete(bool isComplete);
    void setReduceMotion(bool on) { m_reduceMotion = on; }

    bool isPulsing() const { return m_isPulsing; }
    bool hasCelebrated() const { return m_hasCelebrated; }

signals:
    void isPulsingChanged(bool pulsing);

private:
    void setPulsing(bool pulsing);

    Clock &m_clock;
    bool m_isComplete;
    bool m_reduceMotion;
    bool m_hasCelebrated = false;
    bool m_isPulsing = false;
    ScheduledCallPtr m_pulseEnd;
};
