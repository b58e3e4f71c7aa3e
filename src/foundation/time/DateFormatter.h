#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

// A fixed date pattern with its locale and time zone (no zone: the machine's). Immutable, so one
// instance may be shared across threads.
class DateFormatter final
{
public:
    DateFormatter(QString pattern, QLocale locale, std::optional<QTimeZone> timeZone);

    // The instant in the formatter's zone, written with its pattern.
    QString string(const QDateTime &instant) const;
    // The instant the text names in the formatter's zone (midnight for a pattern without a time),
    // or nothing when the text does not fit the pattern exactly.
    std::optional<QDateTime> date(const QString &text) const;

    const QString &pattern() const { return m_pattern; }
    const QLocale &locale() const { return m_locale; }
    const std::optional<QTimeZone> &timeZone() const { return m_timeZone; }

private:
    QDateTime inZone(const QDateTime &dateTime) const;

    QString m_pattern;
    QLocale m_locale;
    std::optional<QTimeZone> m_timeZone;
    bool m_hasTime = false;
};
