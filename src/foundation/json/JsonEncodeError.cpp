#include "foundation/json/JsonEncodeError.h"

QString JsonEncodeError::description() const
{
    if (codingPath.isEmpty())
        return detail;
    return QStringLiteral("Cannot write '") + codingPath.join(QLatin1Char('.')) + QStringLiteral("': ") + detail;
}
