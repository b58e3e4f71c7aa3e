#include "foundation/time/DateFormatter.h"

#include <QRegularExpression>

DateFormatter::DateFormatter(QString pattern, QLocale locale, std::optional<QTimeZone> timeZone)
    : m_pattern(std::move(pattern)), m_locale(std::move(locale)), m_timeZone(std::move(timeZone))
{
    static const QRegularExpression timeFields(QStringLiteral("[hHmsazAt]"));
    // Quoted literal text does not count as a field.
    QString unquoted = m_pattern;
    unquoted.remove(QRegularExpression(QStringLiteral("'[^']*'")));
    m_hasTime = unquoted.contains(timeFields);
}

QDateTime DateFormatter::inZone(const QDateTime &dateTime) const
{
    return m_timeZone ? dateTime.toTimeZone(*m_timeZone) : dateTime.toLocalTime();
}

QString DateFormatter::string(const QDateTime &instant) const
{
    if (!instant.isValid())
        return {};
    return m_locale.toString(inZone(instant), m_pattern);
}

std::optional<QDateTime> DateFormatter::date(const QString &text) const
{
    QDate day;
    QTime time(0, 0);
    if (m_hasTime) {
        const QDateTime parsed = m_locale.toDateTime(text, m_pattern);
        day = parsed.date();
        time = parsed.time();
    } else {
        day = m_locale.toDate(text, m_pattern);
    }
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime result = m_timeZone ? QDateTime(day, time, *m_timeZone) : QDateTime(day, time);
    if (!result.isValid())
        return std::nullopt;
    return result;
}
