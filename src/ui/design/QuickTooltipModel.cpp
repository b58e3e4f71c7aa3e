/*
 * Turns pointer and popup events into one flag that says whether a tooltip should be open.
 * Entering schedules a call on the clock, and that call raises the flag. Entering again, leaving
 * and destruction cancel the earlier call, so one wait at most counts. The flag changes through
 * setShowTooltip alone, which ties it to showTooltipChanged.
 */
#include "ui/design/QuickTooltipModel.h"

#include "foundation/viewmodel/AssignAndNotify.h"

#include <cmath>
#include <limits>

QuickTooltipModel::QuickTooltipModel(double delaySeconds, Clock &clock, QObject *parent)
    : QObject(parent), m_clock(clock), m_delay(delayFor(delaySeconds))
{ }

QuickTooltipModel::~QuickTooltipModel()
{
    if (m_hoverTask)
        m_hoverTask->cancel();
}

std::chrono::milliseconds QuickTooltipModel::delayFor(double seconds)
{
    // Timers take a signed 32-bit count of milliseconds.
    constexpr double kLongest = double(std::numeric_limits<int>::max());
    const double milliseconds = seconds * 1000.0;
    // NaN fails the comparison and gives 0; positive infinity gives the longest wait.
    if (!std::isfinite(milliseconds))
        return std::chrono::milliseconds(milliseconds > 0 ? std::numeric_limits<int>::max() : 0);
    if (milliseconds <= 0)
        return std::chrono::milliseconds(0);
    // The limit comes before the cast: 3,000,000 s is 3,000,000,000 ms and is held at
    // 2,147,483,647.
    return std::chrono::milliseconds(qint64(std::trunc(std::min(milliseconds, kLongest))));
}

void QuickTooltipModel::pointerEntered()
{
    m_isHovered = true;
    if (m_hoverTask)
        m_hoverTask->cancel();
    m_hoverTask = m_clock.callAfter(m_delay, this, [this] {
        if (m_isHovered)
            setShowTooltip(true);
    });
}

void QuickTooltipModel::pointerLeft()
{
    m_isHovered = false;
    if (m_hoverTask)
        m_hoverTask->cancel();
    setShowTooltip(false);
}

void QuickTooltipModel::popupClosed()
{
    // The hover flag stays set, so the tooltip opens again only after a new pointerEntered.
    setShowTooltip(false);
}

void QuickTooltipModel::setShowTooltip(bool show)
{
    assignAndNotify(*this, m_showTooltip, show, &QuickTooltipModel::showTooltipChanged);
}
