#pragma once

#include <QString>
#include <QStringView>

// The largest amount of money a field takes: 15 digits before the point, far above any figure a
// practice deals in and still exact in a spreadsheet cell.
namespace AmountCeiling {

inline constexpr int kIntegerDigits = 15;

// Whether a number's text (a "-", digits, "." and digits; leading zeros ignored) has more digits
// before its point than an amount may.
bool exceeded(QStringView number);
// What a field says when an amount goes past the ceiling.
QString message();

} // namespace AmountCeiling
