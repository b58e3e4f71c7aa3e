#pragma once

#include <QHashFunctions>

#include <optional>

// Hashes an optional member as records do: whether it is present, then its value.
template <typename T>
size_t hashOptional(size_t seed, const std::optional<T> &value)
{
    seed = qHash(value.has_value(), seed);
    return value ? qHash(*value, seed) : seed;
}
