#include "ui/estate/model/CopiedFlag.h"

#include "foundation/time/Clock.h"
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
    if (m_set == on)
        return;
    m_set = on;
    emit changed(on);
}
