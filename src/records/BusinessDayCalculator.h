#pragma once

#include "records/PlainDate.h"

#include <QSet>
#include <QString>

#include <optional>
#include <utility>

// New South Wales business days: weekdays that are not NSW public holidays. The holiday table is
// compiled in and covers 2026 to 2029; outside those years only weekends are skipped, and callers
// flag such results themselves. Stateless apart from the table, which is built once on first use.
class BusinessDayCalculator final
{
public:
    static constexpr int lastCoveredYear = 2029;

    // The NSW public holidays of the table (weekend dates included).
    static const QSet<PlainDate> &holidays();
    // The smallest year of the table.
    static int firstCoveredYear();
    // "NSW public holiday coverage is available for 2026-2029."
    static QString coverageDescription();

    static bool isBusinessDay(const PlainDate &date);

    // `date` moved by `count` business days (backwards for a negative count); the start itself never
    // counts. A count of 0 gives the date unchanged, even on a weekend or holiday.
    static PlainDate addBusinessDays(long count, const PlainDate &date);
    // `date` when it is a business day, else the first business day after it.
    static PlainDate nextBusinessDay(const PlainDate &date);
    // The signed number of business days d with start < d <= end (minus those with end <= d < start),
    // and whether both years lie in the covered range. Nothing when either date names no real day
    // (2026-02-30): no walk could reach it.
    static std::optional<std::pair<long, bool>> businessDaysBetween(const PlainDate &start, const PlainDate &end);

    // The launch check: warns once in the log when the table does not cover the year of `now` (in
    // the system's time zone) well.
    static void validateTable(const QDateTime &now);

    BusinessDayCalculator() = delete;
};
