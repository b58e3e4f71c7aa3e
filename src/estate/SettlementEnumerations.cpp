#include "estate/SettlementEnumerations.h"

#include <QHashFunctions>

// Hashed by raw text, so that a value hashes like its stored form.
size_t qHash(AdjustmentKind kind, size_t seed)
{
    return qHash(rawValue(kind), seed);
}

size_t qHash(PaidStatus status, size_t seed)
{
    return qHash(rawValue(status), seed);
}

size_t qHash(PensionRebateConvention convention, size_t seed)
{
    return qHash(rawValue(convention), seed);
}
