#pragma once

#include "foundation/json/JsonDecodeError.h"
#include "foundation/json/JsonEncodeError.h"
#include "foundation/numbers/Decimal.h"

#include <QJsonValue>
#include <QStringList>

#include <tl/expected.hpp>

// Amounts of money are JSON numbers in the record files. A number is read through its shortest
// decimal text, so 0.1 reads as exactly 0.1; a whole amount is written as an integer and any
// other as the nearest double, whose shortest text gives the same decimal back. An amount beyond
// the range of a double has no JSON number and is an error, never a null.
tl::expected<Decimal, JsonDecodeError> decodeDecimal(const QJsonValue &value, const QStringList &path = {});
tl::expected<QJsonValue, JsonEncodeError> decimalJsonValue(const Decimal &value);
