/*
 * Remembers one status line and at most one pending call that clears it. Every path that replaces
 * or drops the line cancels that call first, so an old count can't clear a newer line.
 */
#include "ui/workspace/IntakeFlashHold.h"

#include "foundation/viewmodel/AssignAndNotify.h"

IntakeFlashHold::IntakeFlashHold(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) { }

IntakeFlashHold::~IntakeFlashHold()
{
    if (m_release)
        m_release->cancel();
}

void IntakeFlashHold::flashChanged(const std::optional<QString> &text, bool undoOffered)
{
    // Intake clearing its own line leaves the held one and its count running.
    if (!text)
        return;
    if (m_release)
        m_release->cancel();
    m_release.reset();
    if (!undoOffered) {
        setHeld(std::nullopt);
        return;
    }
    setHeld(text);
    m_release = m_clock.callAfter(kHold, this, [this] { setHeld(std::nullopt); });
}

void IntakeFlashHold::setHeld(const std::optional<QString> &text)
{
    assignAndNotify(*this, m_held, text, &IntakeFlashHold::heldChanged);
}

void IntakeFlashHold::release()
{
    if (m_release)
        m_release->cancel();
    m_release.reset();
    setHeld(std::nullopt);
}
