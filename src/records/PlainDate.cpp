#include "records/PlainDate.h"

#include "foundation/json/JsonObjectReader.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <limits>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

std::optional<QDate> toQDate(const PlainDate &date)
{
    if (date.year < 1 || date.year > std::numeric_limits<int>::max() || date.month < 1 || date.month > 12
        || date.day < 1 || date.day > 31)
        return std::nullopt;
    const QDate qdate(static_cast<int>(date.year), static_cast<int>(date.month), static_cast<int>(date.day));
    if (!qdate.isValid())
        return std::nullopt;
    return qdate;
}

PlainDate fromQDate(const QDate &date)
{
    return PlainDate{date.year(), date.month(), date.day()};
}

// The month a typed name stands for: the full English name or a usual abbreviation, in any case
// ("Sep" and "Sept", "Jun" and "June"); 0 for anything else. Qt's en_AU data alone abbreviates
// September, June and July as "Sept", "June" and "July" and would refuse "Sep", "Jun" and "Jul".
int monthFromName(QStringView name)
{
    static const std::array<std::array<const char *, 3>, 12> kNames{{
        {"january", "jan", nullptr},
        {"february", "feb", nullptr},
        {"march", "mar", nullptr},
        {"april", "apr", nullptr},
        {"may", nullptr, nullptr},
        {"june", "jun", nullptr},
        {"july", "jul", nullptr},
        {"august", "aug", nullptr},
        {"september", "sep", "sept"},
        {"october", "oct", nullptr},
        {"november", "nov", nullptr},
        {"december", "dec", nullptr},
    }};
    const QString lowered = name.toString().toLower();
    for (std::size_t month = 0; month < kNames.size(); ++month) {
        for (const char *spelling : kNames[month]) {
            if (spelling && lowered == QLatin1StringView(spelling))
                return static_cast<int>(month) + 1;
        }
    }
    return 0;
}

// "d MMM yyyy" and "d MMMM yyyy": a day of one or two digits, a month name, a four-digit year,
// single spaces between them.
std::optional<PlainDate> fromNamedMonthText(QStringView text)
{
    const QList<QStringView> pieces = text.split(QLatin1Char(' '));
    if (pieces.size() != 3 || pieces[0].isEmpty() || pieces[0].size() > 2 || pieces[2].size() != 4)
        return std::nullopt;
    for (const QStringView number : {pieces[0], pieces[2]}) {
        if (!std::all_of(number.begin(), number.end(), isAsciiDigit))
            return std::nullopt;
    }
    const int month = monthFromName(pieces[1]);
    const auto day = readDecimalInteger(pieces[0]);
    const auto year = readDecimalInteger(pieces[2]);
    if (month == 0 || !day || !year || !PlainDate::isValid(*year, month, *day))
        return std::nullopt;
    return PlainDate{*year, month, *day};
}

} // namespace

const QTimeZone &PlainDate::sydneyTimeZone()
{
    static const QTimeZone zone = [] {
        QTimeZone sydney(QByteArrayLiteral("Australia/Sydney"));
        return sydney.isValid() ? sydney : QTimeZone::systemTimeZone();
    }();
    return zone;
}

bool PlainDate::isValid(long year, long month, long day)
{
    return toQDate(PlainDate{year, month, day}).has_value();
}

std::optional<PlainDate> PlainDate::fromIsoText(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.size() < 10)
        return std::nullopt;
    for (qsizetype i = 0; i < 10; ++i) {
        const bool hyphen = i == 4 || i == 7;
        if (hyphen ? trimmed[i] != QLatin1Char('-') : !isAsciiDigit(trimmed[i]))
            return std::nullopt;
    }
    if (trimmed.size() > 10 && trimmed[10] != QLatin1Char('T'))
        return std::nullopt;
    const PlainDate date{*readDecimalInteger(trimmed.mid(0, 4)), *readDecimalInteger(trimmed.mid(5, 2)),
                         *readDecimalInteger(trimmed.mid(8, 2))};
    if (!isValid(date.year, date.month, date.day))
        return std::nullopt;
    return date;
}

std::optional<PlainDate> PlainDate::fromUserText(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (const auto iso = fromIsoText(trimmed))
        return iso;

    static const QRegularExpression separators(QStringLiteral("[/.\\-]"));
    const QList<QStringView> pieces = trimmed.split(separators);
    const bool dayMonthYearShape = pieces.size() == 3
        && std::all_of(pieces.begin(), pieces.end(),
                       [](QStringView piece) { return !piece.isEmpty() && isAllDigits(piece); })
        && pieces[2].size() == 4;
    if (dayMonthYearShape) {
        const auto day = readDecimalInteger(pieces[0]);
        const auto month = readDecimalInteger(pieces[1]);
        const auto year = readDecimalInteger(pieces[2]);
        if (day && month && year) {
            if (!isValid(*year, *month, *day))
                return std::nullopt; // a day-first date that names no real day: no other reading
            return PlainDate{*year, *month, *day};
        }
    }

    return fromNamedMonthText(trimmed);
}

PlainDate PlainDate::fromDate(const QDateTime &instant, const QTimeZone &timeZone)
{
    const QDate local = instant.toTimeZone(timeZone).date();
    if (!local.isValid())
        return PlainDate{1970, 1, 1};
    return fromQDate(local);
}

std::optional<QDateTime> PlainDate::date(const std::optional<QString> &time, const QTimeZone &timeZone) const
{
    const auto qdate = toQDate(*this);
    if (!qdate)
        return std::nullopt;
    std::pair<int, int> hourMinute{0, 0};
    if (time) {
        if (const auto parsed = parseTime(*time))
            hourMinute = *parsed;
    }
    const QDateTime instant(*qdate, QTime(hourMinute.first, hourMinute.second), timeZone);
    if (instant.isValid())
        return instant;
    // A local time skipped by the start of daylight saving (2:30 on the first Sunday of October in
    // Sydney) names the instant as far past the gap's start as the time is: 3:30 daylight time.
    // The offset before the gap is the one in force at noon the day before.
    const int offsetBefore = timeZone.offsetFromUtc(QDateTime(qdate->addDays(-1), QTime(12, 0), Qt::UTC));
    const QDateTime pastTheGap = QDateTime(*qdate, QTime(hourMinute.first, hourMinute.second), Qt::UTC)
                                     .addSecs(-offsetBefore)
                                     .toTimeZone(timeZone);
    if (!pastTheGap.isValid())
        return std::nullopt;
    return pastTheGap;
}

std::optional<std::pair<int, int>> PlainDate::parseTime(QStringView text)
{
    const QList<QStringView> pieces = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    const auto hour = readDecimalInteger(pieces[0]);
    const auto minute = readDecimalInteger(pieces[1]);
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59)
        return std::nullopt;
    return std::pair<int, int>{static_cast<int>(*hour), static_cast<int>(*minute)};
}

PlainDate PlainDate::adding(long days) const
{
    const auto qdate = toQDate(*this);
    if (!qdate)
        return *this;
    const QDate moved = qdate->addDays(days);
    if (!moved.isValid() || moved.year() < 1)
        return *this;
    return fromQDate(moved);
}

std::optional<PlainDate> PlainDate::addingWithinStoredRange(qint64 days) const
{
    // From 0001-01-01 to 9999-12-31; a longer step leaves the range whatever the start, and is
    // refused before it can overflow the day arithmetic.
    constexpr qint64 kStoredRangeDays = 3'652'058;
    const auto qdate = toQDate(*this);
    if (!qdate || days > kStoredRangeDays || days < -kStoredRangeDays)
        return std::nullopt;
    const QDate moved = qdate->addDays(days);
    if (!moved.isValid() || moved.year() < 1 || moved.year() > 9999)
        return std::nullopt;
    return fromQDate(moved);
}

long PlainDate::days(const PlainDate &from, const PlainDate &to)
{
    const auto start = toQDate(from);
    const auto end = toQDate(to);
    if (!start || !end)
        return 0;
    return static_cast<long>(start->daysTo(*end));
}

QString PlainDate::toString() const
{
    return QString::asprintf("%04ld-%02ld-%02ld", year, month, day);
}

QJsonValue PlainDate::toJson() const
{
    return toString();
}

tl::expected<PlainDate, JsonDecodeError> PlainDate::fromJson(const QJsonValue &value, const QStringList &path)
{
    const auto text = JsonObjectReader::decodeString(value, path);
    if (!text)
        return tl::unexpected(text.error());
    const auto date = fromIsoText(*text);
    if (!date)
        return tl::unexpected(JsonDecodeError::dataCorrupted(
            path, QStringLiteral("Expected yyyy-MM-dd date string, got '") + *text + QLatin1Char('\'')));
    return *date;
}

bool isAllDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isNumber(); });
}

size_t qHash(const PlainDate &date, size_t seed)
{
    return qHashMulti(seed, date.year, date.month, date.day);
}

std::optional<long> readDecimalInteger(QStringView text)
{
    qsizetype index = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-'))) {
        negative = text.front() == QLatin1Char('-');
        ++index;
    }
    if (index == text.size())
        return std::nullopt;
    long value = 0;
    for (; index < text.size(); ++index) {
        if (!isAsciiDigit(text[index]))
            return std::nullopt;
        const int digit = text[index].unicode() - '0';
        if (value > (std::numeric_limits<long>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}
