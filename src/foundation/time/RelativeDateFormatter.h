#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// How far a moment lies from now, in words with named presentation and full unit names: "now",
// "5 minutes ago", "in 2 hours", "yesterday", "tomorrow", "3 days ago", "last week", "in 3 weeks",
// "next month", "2 years ago". Under a day the elapsed time decides; from a day on, the calendar
// days between the two moments in `zone` (the user's own), so that last evening reads "yesterday"
// even when fewer than 24 hours have passed since. The words are the application's (English);
// numbers follow `locale`. Stateless, so one instance may be shared across threads.
class RelativeDateFormatter final
{
public:
    explicit RelativeDateFormatter(QLocale locale = QLocale(), QTimeZone zone = QTimeZone::systemTimeZone());

    QString string(const QDateTime &date, const QDateTime &now) const;

    // The short words of a list column, from the elapsed time alone: "now", "5 min ago", "3 hr ago",
    // "1 day ago", "2 wk ago", "4 mo ago", "1 yr ago"; "in 2 days" ahead. Whole units, rounded down;
    // plain digits.
    static QString abbreviated(const QDateTime &date, const QDateTime &now);

private:
    QString count(qint64 amount, const char *unit, bool past) const;

    QLocale m_locale;
    QTimeZone m_zone;
};
