#pragma once

#include <QString>

#include <optional>

// Whether a bill is one narrative fee or a list of itemised fees (each plus disbursements).
enum class BillType { lumpSumNarrative, itemised };

// "lump_sum_narrative", "itemised".
QString rawValue(BillType billType);
// The case of exactly that raw value, else none.
std::optional<BillType> billTypeFromRawValue(const QString &rawValue);
