#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <tl/expected.hpp>

#include <compare>
#include <cstddef>
#include <optional>
#include <utility>

// A calendar date without a time of day. Day arithmetic is done in the Gregorian calendar of
// Australia/Sydney, whatever the machine's time zone. The member-wise constructor does not validate;
// the parsers only give dates that pass isValid().
struct PlainDate
{
    long year = 1970;
    long month = 1;
    long day = 1;

    // Australia/Sydney; the machine's zone if the platform does not know that identifier.
    static const QTimeZone &sydneyTimeZone();

    // True when the three numbers name a real day (year 1 or later; no rolled-over days such as
    // 29 February 2023 or 31 April 2024).
    static bool isValid(long year, long month, long day);

    // Stored text: "yyyy-MM-dd" after trimming, optionally followed by "T" and anything (so a full
    // ISO timestamp gives its date part). Nothing for any other text.
    static std::optional<PlainDate> fromIsoText(QStringView text);
    // Text a person typed: the stored form, then d/M/yyyy (also with "." or "-"), then
    // "5 Mar 2024" and "5 March 2024".
    static std::optional<PlainDate> fromUserText(QStringView text);
    // The day on which `instant` falls in `timeZone`.
    static PlainDate fromDate(const QDateTime &instant, const QTimeZone &timeZone);

    // The instant at the "H:mm" local time (midnight when absent or unreadable) of this day in
    // `timeZone`; nothing when no such instant can be formed.
    std::optional<QDateTime> date(const std::optional<QString> &time, const QTimeZone &timeZone) const;
    // "H:mm" as hour (0-23) and minute (0-59); empty pieces between colons are dropped; no trimming.
    static std::optional<std::pair<int, int>> parseTime(QStringView text);

    // The date `days` calendar days later (earlier when negative); daylight saving never shifts it.
    PlainDate adding(long days) const;
    // The same, but nothing when the result would leave the years 1 to 9999 that the stored text
    // form can hold (or this date is not valid).
    std::optional<PlainDate> addingWithinStoredRange(qint64 days) const;
    // Signed whole days from `from` to `to`.
    static long days(const PlainDate &from, const PlainDate &to);

    // "%04d-%02d-%02d".
    QString toString() const;

    // In JSON a date is one string in its text form.
    QJsonValue toJson() const;
    static tl::expected<PlainDate, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    bool operator==(const PlainDate &) const = default;
    auto operator<=>(const PlainDate &) const = default;
};

// A decimal integer of ASCII digits with an optional leading "+" or "-", as the platform's integer
// reading takes it; nothing for anything else (blanks included) or a value beyond 64 bits.
std::optional<long> readDecimalInteger(QStringView text);

// True when every character is numeric (also for the empty text).
bool isAllDigits(QStringView text);

size_t qHash(const PlainDate &date, size_t seed = 0);
