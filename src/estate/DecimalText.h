#pragma once

#include "foundation/numbers/Decimal.h"

#include <QString>
#include <QStringView>

#include <optional>

// The one decimal-to-text routine of the settlement, statement and estate services: `places` digits
// after the point (rounded half to even), thousands separated by "," when `grouped`, no currency
// sign. A negative value keeps its "-" even when it rounds to zero (-0.004 reads "-0.00").
QString formatDecimal(const Decimal &value, int places, bool grouped);

// A digit text with "," between every three digits from the right; up to three digits unchanged.
QString groupWholeDigits(QStringView digits);

// A number as typed with "." as the point whatever the locale: an optional sign, digits and an
// optional fraction (".5" and "5." are read too); nothing for any other text, grouping included.
std::optional<Decimal> parsePosixDecimal(QStringView text);

// "$" and the amount rounded to cents (halves away from zero), 2 places, grouped: "$1,234.50",
// "$-12.50".
QString moneyText(const Decimal &value);
