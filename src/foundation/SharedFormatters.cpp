#include "foundation/SharedFormatters.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

QLocale australianLocale()
{
    return QLocale(QLocale::English, QLocale::Australia);
}

// The locale's long date without the weekday ("d MMMM yyyy" for en_AU).
QString longDatePattern(const QLocale &locale)
{
    static const QRegularExpression weekday(QStringLiteral("\\s*dddd[,.]?\\s*"));
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    pattern.replace(weekday, QStringLiteral(" "));
    return pattern.trimmed();
}

QString mediumDatePattern(const QLocale &locale)
{
    return longDatePattern(locale).replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
}

std::optional<QTimeZone> sydney()
{
    const QTimeZone zone("Australia/Sydney");
    return zone.isValid() ? std::optional<QTimeZone>(zone) : std::nullopt;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

const DateFormatter &SharedFormatters::mediumDate()
{
    static const DateFormatter formatter(mediumDatePattern(QLocale()), QLocale(), std::nullopt);
    return formatter;
}

const DateFormatter &SharedFormatters::longDate()
{
    static const DateFormatter formatter(longDatePattern(QLocale()), QLocale(), std::nullopt);
    return formatter;
}

const DateFormatter &SharedFormatters::mediumDateTime()
{
    static const DateFormatter formatter(
        mediumDatePattern(QLocale()) + QStringLiteral(", ") + QLocale().timeFormat(QLocale::ShortFormat), QLocale(),
        std::nullopt);
    return formatter;
}

const DateFormatter &SharedFormatters::dayMonthYear()
{
    static const DateFormatter formatter(QStringLiteral("dd/MM/yyyy"), QLocale(), std::nullopt);
    return formatter;
}

const DateFormatter &SharedFormatters::isoDateUTC()
{
    static const DateFormatter formatter(QStringLiteral("yyyy-MM-dd"), QLocale::c(), QTimeZone::utc());
    return formatter;
}

const DateFormatter &SharedFormatters::australianDayMonthYear()
{
    static const DateFormatter formatter = makeSydneyPOSIXFormatter(QStringLiteral("dd/MM/yyyy"));
    return formatter;
}

const DateFormatter &SharedFormatters::australianISODate()
{
    static const DateFormatter formatter = makeSydneyPOSIXFormatter(QStringLiteral("yyyy-MM-dd"));
    return formatter;
}

const DateFormatter &SharedFormatters::australianLongDate()
{
    static const DateFormatter formatter(QStringLiteral("d MMMM yyyy"), australianLocale(), std::nullopt);
    return formatter;
}

DateFormatter SharedFormatters::makeSydneyPOSIXFormatter(const QString &format)
{
    // The C locale stands in for a POSIX locale: ASCII digits and English names whatever the user's settings.
    return DateFormatter(format, QLocale::c(), sydney());
}

std::optional<QString> SharedFormatters::formatAUD(QStringView decimalText)
{
    QStringView text = decimalText;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.sliced(1);
    }
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? text : text.first(point);
    const QStringView fraction = point < 0 ? QStringView() : text.sliced(point + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if (!std::all_of(whole.begin(), whole.end(), isDigit) || !std::all_of(fraction.begin(), fraction.end(), isDigit))
        return std::nullopt;

    // Every digit down to the cent, as one decimal digit string; then round half to even on the rest.
    QString cents = whole.toString() + fraction.left(2).toString().leftJustified(2, QLatin1Char('0'));
    while (cents.size() < 3)
        cents.prepend(QLatin1Char('0'));
    const QStringView rest = fraction.size() > 2 ? fraction.sliced(2) : QStringView();
    bool roundUp = false;
    if (!rest.isEmpty()) {
        const QChar first = rest.front();
        const bool tailNonZero = std::any_of(rest.begin() + 1, rest.end(), [](QChar c) { return c != QLatin1Char('0'); });
        if (first > QLatin1Char('5') || (first == QLatin1Char('5') && tailNonZero))
            roundUp = true;
        else if (first == QLatin1Char('5'))
            roundUp = (cents.back().unicode() - u'0') % 2 == 1;
    }
    if (roundUp) {
        qsizetype i = cents.size() - 1;
        while (i >= 0 && cents.at(i) == QLatin1Char('9'))
            cents[i--] = QLatin1Char('0');
        if (i < 0)
            cents.prepend(QLatin1Char('1'));
        else
            cents[i] = QChar(cents.at(i).unicode() + 1);
    }

    qsizetype firstSignificant = 0;
    while (firstSignificant < cents.size() - 3 && cents.at(firstSignificant) == QLatin1Char('0'))
        ++firstSignificant;
    const QString digits = cents.sliced(firstSignificant);
    const QString dollars = digits.first(digits.size() - 2);
    QString grouped;
    for (qsizetype i = 0; i < dollars.size(); ++i) {
        if (i > 0 && (dollars.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += dollars.at(i);
    }
    const bool isZero = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == QLatin1Char('0'); });
    return (negative && !isZero ? QStringLiteral("-$") : QStringLiteral("$")) + grouped + QLatin1Char('.')
        + digits.last(2);
}
