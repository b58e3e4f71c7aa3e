#include "foundation/json/JsonNumber.h"

#include <cmath>

QJsonValue jsonNumber(double value)
{
    constexpr double kInt64Bound = 9223372036854775808.0; // 2^63
    if (std::isfinite(value) && std::trunc(value) == value && value > -kInt64Bound && value < kInt64Bound)
        return QJsonValue(static_cast<qint64>(value));
    return QJsonValue(value);
}
