#pragma once

#include "foundation/time/Clock.h"

#include <QObject>

#include <chrono>

// When a quick tooltip opens: `delay` after the pointer enters, only if it is still inside then.
// Leaving cancels the wait and closes the tooltip; entering again starts the wait afresh.
class QuickTooltipModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuickTooltipModel)
    Q_PROPERTY(bool showTooltip READ showTooltip NOTIFY showTooltipChanged)

public:
    QuickTooltipModel(double delaySeconds, Clock &clock, QObject *parent = nullptr);
    ~QuickTooltipModel() override;

    // The delay in whole milliseconds, truncated (0.0015 s waits 1 ms). Negative or not-finite
    // delays open at once; very large ones are held at about 24 days.
    static std::chrono::milliseconds delayFor(double seconds);

    bool isHovered() const { return m_isHovered; }
    bool showTooltip() const { return m_showTooltip; }

    void pointerEntered();
    void pointerLeft();
    // The popup was closed by the platform (a click elsewhere, the window losing focus).
    void popupClosed();

signals:
    void showTooltipChanged(bool show);

private:
    void setShowTooltip(bool show);

    Clock &m_clock;
    const std::chrono::milliseconds m_delay;
    bool m_isHovered = false;
    bool m_showTooltip = false;
    ScheduledCallPtr m_hoverTask;
};
