#include "records/ElapsedDays.h"

#include "records/PlainDate.h"

#include <QTimeZone>

long wholeDaysElapsed(const QDateTime &from, const QDateTime &to)
{
    const QTimeZone &zone = PlainDate::sydneyTimeZone();
    const QDateTime start = from.toTimeZone(zone);
    const QDateTime end = to.toTimeZone(zone);
    long days = long(start.date().daysTo(end.date()));
    if (days > 0 && start.addDays(days) > end)
        --days;
    else if (days < 0 && start.addDays(days) < end)
        ++days;
    return days;
}
