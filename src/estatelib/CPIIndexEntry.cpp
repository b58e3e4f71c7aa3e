/*
 * Hashes an index entry over the same four fields that its equality compares.
 */
#include "estatelib/CPIIndexEntry.h"

#include "estatelib/EstateJson.h"

size_t qHash(const CPIIndexEntry &value, size_t seed)
{
    return qHashMulti(seed, value.quarter, value.value, value.publishedOn, qHashOptional(value.convertedFromBase));
}
