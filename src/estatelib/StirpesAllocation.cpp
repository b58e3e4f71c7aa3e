#include "estatelib/StirpesAllocation.h"

#include <QHash>

size_t qHash(const StirpesAllocation &value, size_t seed)
{
    return qHashMulti(seed, value.personID, value.amount, value.sectionCite);
}
