#include "records/BusinessDayCalculator.h"

#include "foundation/logging/Logger.h"

#include <QDate>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <limits>

namespace {

struct HolidayRow
{
    int year;
    int month;
    int day;
};

// NSW public holidays as gazetted, weekend dates included; additional days (the Monday after a
// weekend Christmas, Boxing Day, New Year's Day or, in 2026 and 2027, Anzac Day) are listed too.
constexpr std::array<HolidayRow, 54> kHolidayTable = {{
    // 2026
    {2026, 1, 1},
    {2026, 1, 26},
    {2026, 4, 3},
    {2026, 4, 4},
    {2026, 4, 5},
    {2026, 4, 6},
    {2026, 4, 25},
    {2026, 4, 27},
    {2026, 6, 8},
    {2026, 8, 3},
    {2026, 10, 5},
    {2026, 12, 25},
    {2026, 12, 26},
    {2026, 12, 28},
    // 2027
    {2027, 1, 1},
    {2027, 1, 26},
    {2027, 3, 26},
    {2027, 3, 27},
    {2027, 3, 28},
    {2027, 3, 29},
    {2027, 4, 25},
    {2027, 4, 26},
    {2027, 6, 14},
    {2027, 8, 2},
    {2027, 10, 4},
    {2027, 12, 25},
    {2027, 12, 26},
    {2027, 12, 27},
    {2027, 12, 28},
    // 2028
    {2028, 1, 1},
    {2028, 1, 3},
    {2028, 1, 26},
    {2028, 4, 14},
    {2028, 4, 15},
    {2028, 4, 16},
    {2028, 4, 17},
    {2028, 4, 25},
    {2028, 6, 12},
    {2028, 8, 7},
    {2028, 10, 2},
    {2028, 12, 25},
    {2028, 12, 26},
    // 2029
    {2029, 1, 1},
    {2029, 1, 26},
    {2029, 3, 30},
    {2029, 3, 31},
    {2029, 4, 1},
    {2029, 4, 2},
    {2029, 4, 25},
    {2029, 6, 11},
    {2029, 8, 6},
    {2029, 10, 1},
    {2029, 12, 25},
    {2029, 12, 26},
}};

bool isWeekend(const PlainDate &date)
{
    // Weekdays do not depend on the time zone; a date that cannot be formed counts as a weekday.
    if (date.year < std::numeric_limits<int>::min() || date.year > std::numeric_limits<int>::max())
        return false;
    const QDate day(int(date.year), int(date.month), int(date.day));
    if (!day.isValid())
        return false;
    return day.dayOfWeek() >= Qt::Saturday;
}

} // namespace

const QSet<PlainDate> &BusinessDayCalculator::holidays()
{
    static const QSet<PlainDate> set = [] {
        QSet<PlainDate> result;
        for (const HolidayRow &row : kHolidayTable)
            result.insert(PlainDate{row.year, row.month, row.day});
        return result;
    }();
    return set;
}

int BusinessDayCalculator::firstCoveredYear()
{
    static const int year =
        std::min_element(kHolidayTable.begin(), kHolidayTable.end(), [](const auto &a, const auto &b) {
            return a.year < b.year;
        })->year;
    return year;
}

QString BusinessDayCalculator::coverageDescription()
{
    return QStringLiteral("NSW public holiday coverage is available for ") + QString::number(firstCoveredYear())
        + QLatin1Char('-') + QString::number(lastCoveredYear) + QLatin1Char('.');
}

bool BusinessDayCalculator::isBusinessDay(const PlainDate &date)
{
    return !isWeekend(date) && !holidays().contains(date);
}

PlainDate BusinessDayCalculator::addBusinessDays(long count, const PlainDate &date)
{
    if (count == 0)
        return date;
    const long direction = count > 0 ? 1 : -1;
    // |count| without overflow at the most negative count; the cap saturates instead of wrapping.
    const unsigned long remainingStart =
        count > 0 ? static_cast<unsigned long>(count) : 0UL - static_cast<unsigned long>(count);
    const unsigned long cap = remainingStart > (std::numeric_limits<unsigned long>::max() - 100) / 10
        ? std::numeric_limits<unsigned long>::max() - 1
        : 10 * remainingStart + 100;
    unsigned long remaining = remainingStart;
    unsigned long steps = 0;
    PlainDate current = date;
    while (remaining > 0) {
        current = current.adding(direction);
        ++steps;
        if (steps > cap) {
            Logger::shared().error(
                QStringLiteral("BusinessDayCalculator.addBusinessDays exceeded safety cap — returning partial result"));
            return current;
        }
        if (isWeekend(current))
            continue;
        if (!holidays().contains(current))
            --remaining;
    }
    return current;
}

PlainDate BusinessDayCalculator::nextBusinessDay(const PlainDate &date)
{
    PlainDate current = date;
    while (!isBusinessDay(current)) {
        const PlainDate next = current.adding(1);
        if (next == current)
            break; // the calendar cannot go further; never spin on the same day
        current = next;
    }
    return current;
}

std::optional<std::pair<long, bool>> BusinessDayCalculator::businessDaysBetween(const PlainDate &start,
                                                                                const PlainDate &end)
{
    if (!PlainDate::isValid(start.year, start.month, start.day) || !PlainDate::isValid(end.year, end.month, end.day))
        return std::nullopt;
    if (start == end)
        return std::pair<long, bool>{0, true};
    const bool forwards = start < end;
    long count = 0;
    PlainDate current = start;
    while (current != end) {
        const PlainDate next = current.adding(forwards ? 1 : -1);
        if (next == current)
            break;
        current = next;
        if (isBusinessDay(current))
            ++count;
    }
    const long smallerYear = std::min(start.year, end.year);
    const long largerYear = std::max(start.year, end.year);
    const bool covered = smallerYear >= firstCoveredYear() && largerYear <= lastCoveredYear;
    return std::pair<long, bool>{forwards ? count : -count, covered};
}

void BusinessDayCalculator::validateTable(const QDateTime &now)
{
    const int year = now.toTimeZone(QTimeZone::systemTimeZone()).date().year();
    if (year > lastCoveredYear) {
        Logger::shared().warning(QStringLiteral("NSW public holiday table is stale — covers up to ")
                                 + QString::number(lastCoveredYear) + QStringLiteral(", current year is ")
                                 + QString::number(year)
                                 + QStringLiteral(". Cooling-off and other business-day calculations may be wrong by "
                                                  "up to 1 day around holidays. Update Vellox Devoz."));
        return;
    }
    const auto count = std::count_if(holidays().cbegin(), holidays().cend(),
                                     [year](const PlainDate &date) { return date.year == year; });
    if (count >= 10)
        return;
    Logger::shared().warning(QStringLiteral("NSW public holiday table has only ") + QString::number(count)
                             + QStringLiteral(" holidays for ") + QString::number(year)
                             + QStringLiteral(" — expected at least 10. Table may be incomplete."));
}
