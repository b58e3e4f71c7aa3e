#include "foundation/time/RelativeDateFormatter.h"

#include <QDate>

#include <array>
#include <cstdlib>
#include <utility>

namespace {

constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

// Whole calendar months from `from` to `to` (negative when `to` is earlier), counting a month only
// once its day of the month is reached.
qint64 wholeMonths(const QDate &from, const QDate &to)
{
    qint64 months = qint64(to.year() - from.year()) * 12 + (to.month() - from.month());
    if (months > 0 && to.day() < from.day())
        --months;
    else if (months < 0 && to.day() > from.day())
        ++months;
    return months;
}

struct ShortUnit
{
    qint64 seconds;
    const char *one;
    const char *many;
};

// Largest first; under a minute is "now".
constexpr std::array<ShortUnit, 6> kShortUnits{{
    {365 * kDay, "yr", "yr"},
    {30 * kDay, "mo", "mo"},
    {7 * kDay, "wk", "wk"},
    {kDay, "day", "days"},
    {kHour, "hr", "hr"},
    {kMinute, "min", "min"},
}};

} // namespace

RelativeDateFormatter::RelativeDateFormatter(QLocale locale, QTimeZone zone)
    : m_locale(std::move(locale)), m_zone(std::move(zone))
{ }

QString RelativeDateFormatter::count(qint64 amount, const char *unit, bool past) const
{
    QString text = m_locale.toString(amount) + QLatin1Char(' ') + QLatin1StringView(unit);
    if (amount != 1)
        text += QLatin1Char('s');
    return past ? text + QStringLiteral(" ago") : QStringLiteral("in ") + text;
}

QString RelativeDateFormatter::string(const QDateTime &date, const QDateTime &now) const
{
    if (!date.isValid() || !now.isValid())
        return {};
    const qint64 seconds = now.secsTo(date);
    const bool past = seconds < 0;
    const qint64 elapsed = std::abs(seconds);
    if (elapsed < kMinute)
        return QStringLiteral("now");
    if (elapsed < kHour)
        return count(elapsed / kMinute, "minute", past);

    const QDate today = now.toTimeZone(m_zone).date();
    const QDate day = date.toTimeZone(m_zone).date();
    const qint64 days = std::abs(today.daysTo(day));
    if (elapsed < kDay && days == 0)
        return count(elapsed / kHour, "hour", past);
    if (days <= 1)
        return past ? QStringLiteral("yesterday") : QStringLiteral("tomorrow");

    const qint64 months = std::abs(wholeMonths(today, day));
    if (months == 0) {
        if (days < 7)
            return count(days, "day", past);
        const qint64 weeks = days / 7;
        if (weeks == 1)
            return past ? QStringLiteral("last week") : QStringLiteral("next week");
        return count(weeks, "week", past);
    }
    if (months < 12) {
        if (months == 1)
            return past ? QStringLiteral("last month") : QStringLiteral("next month");
        return count(months, "month", past);
    }
    const qint64 years = months / 12;
    if (years == 1)
        return past ? QStringLiteral("last year") : QStringLiteral("next year");
    return count(years, "year", past);
}

QString RelativeDateFormatter::abbreviated(const QDateTime &date, const QDateTime &now)
{
    const qint64 offset = date.secsTo(now);
    const qint64 distance = std::llabs(offset);
    for (const ShortUnit &unit : kShortUnits) {
        const qint64 amount = distance / unit.seconds;
        if (amount == 0)
            continue;
        const QString text =
            QString::number(amount) + QLatin1Char(' ') + QLatin1StringView(amount == 1 ? unit.one : unit.many);
        return offset >= 0 ? text + QStringLiteral(" ago") : QStringLiteral("in ") + text;
    }
    return QStringLiteral("now");
}
