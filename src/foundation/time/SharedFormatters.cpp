#include "foundation/time/SharedFormatters.h"

#include "foundation/numbers/Decimal.h"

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
    static const DateFormatter formatter(mediumDatePattern(QLocale()) + QStringLiteral(", ")
                                             + QLocale().timeFormat(QLocale::ShortFormat),
                                         QLocale(), std::nullopt);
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
    // Plain decimal text, with the loose forms "+12", ".5" and "5." accepted; the exact Decimal does
    // the rounding (half to even at the cent) and the grouping.
    QString text = decimalText.toString();
    if (text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    if (text == QLatin1String("."))
        return std::nullopt;
    if (text.startsWith(QLatin1Char('.')))
        text.prepend(QLatin1Char('0'));
    if (text.endsWith(QLatin1Char('.')))
        text.append(QLatin1Char('0'));
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')))
        return std::nullopt;
    const auto amount = Decimal::parse(text);
    if (!amount)
        return std::nullopt;
    return (negative ? -*amount : *amount).toMoneyText(Decimal::Rounding::HalfEven);
}
