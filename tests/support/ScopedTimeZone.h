#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// The machine's time zone (TZ) set to another one until destroyed, then put back.
class ScopedTimeZone final
{
public:
    explicit ScopedTimeZone(const char *zone) : m_saved(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_saved.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_saved);
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    QByteArray m_saved;
};
