/*
 * Raising and lowering the flag both go through set(), the one place that hands m_set to be
 * changed together with its signal; copy() fills the clipboard before it raises the flag.
 */
#include "ui/estate/model/CopiedFlag.h"

#include "foundation/time/Clock.h"
#include "foundation/viewmodel/AssignAndNotify.h"
#include "platform/Clipboard.h"

CopiedFlag::CopiedFlag(const Services &services, std::chrono::milliseconds duration, QObject *parent)
    : QObject(parent), m_clipboard(services.clipboard), m_clock(services.clock), m_duration(duration)
{ }

void CopiedFlag::copy(const QString &text)
{
    m_clipboard.setText(text);
    set(true);
    (void)m_clock.callAfter(m_duration, this, [this] { set(false); });
}

void CopiedFlag::set(bool on)
{
    assignAndNotify(*this, m_set, on, &CopiedFlag::changed);
}
