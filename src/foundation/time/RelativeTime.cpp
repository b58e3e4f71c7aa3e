#include "foundation/time/RelativeTime.h"

#include <array>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

struct Unit
{
    qint64 seconds;
    const char *one;
    const char *many;
};

// Largest first; under a minute is "now".
constexpr std::array<Unit, 6> kUnits{{
    {365 * 86400, "yr", "yr"},
    {30 * 86400, "mo", "mo"},
    {7 * 86400, "wk", "wk"},
    {86400, "day", "days"},
    {3600, "hr", "hr"},
    {60, "min", "min"},
}};

} // namespace

QString RelativeTime::abbreviated(const QDateTime &then, const QDateTime &now)
{
    const qint64 offset = then.secsTo(now);
    const qint64 distance = std::llabs(offset);
    for (const Unit &unit : kUnits) {
        const qint64 count = distance / unit.seconds;
        if (count == 0)
            continue;
        const QString amount = QString::number(count) + u' ' + QLatin1String(count == 1 ? unit.one : unit.many);
        return offset >= 0 ? amount + u" ago"_s : u"in "_s + amount;
    }
    return u"now"_s;
}
