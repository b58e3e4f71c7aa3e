#pragma once

#include "screening/ScreeningStaleness.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// How old the screening lists are, from the `lastUpdated` texts their files declare.
namespace ScreeningListAge {

// Lists count as stale from this many whole days.
constexpr qint64 kStaleDays = 15;

// An ISO 8601 internet date-time, with or without a fraction of a second ("2025-06-30T00:00:00Z",
// "2025-06-30T00:00:00.250+10:00"), in UTC; nothing for anything else, a bare date included.
std::optional<QDateTime> parseDate(QStringView text);

// The age of the oldest readable date: unknown when none reads, stale with the whole days (counted
// in periods of 86,400 seconds) from 15 days on, with a warning logged, otherwise fresh (a date in
// the future included).
ScreeningStaleness classify(const QList<std::optional<QString>> &dates, const QDateTime &now);

} // namespace ScreeningListAge
