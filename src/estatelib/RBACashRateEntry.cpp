#include "estatelib/RBACashRateEntry.h"

#include <QHash>

size_t qHash(const RBACashRateEntry &value, size_t seed)
{
    return qHashMulti(seed, value.year, value.cashRatePctBeforeJan1, value.rbaPublicationDate, value.interestRatePct);
}
