#include "foundation/numbers/AmountCeiling.h"

namespace AmountCeiling {

bool exceeded(QStringView number)
{
    if (number.startsWith(u'-'))
        number = number.mid(1);
    if (const qsizetype point = number.indexOf(u'.'); point >= 0)
        number = number.left(point);
    qsizetype start = 0;
    while (start < number.size() && number.at(start) == u'0')
        ++start;
    return number.size() - start > kIntegerDigits;
}

QString message()
{
    return QStringLiteral("Amounts are limited to %1 digits before the decimal point.").arg(kIntegerDigits);
}

} // namespace AmountCeiling
