/*
 * Each draw advances the caller's state by a fixed step and mixes a copy, so results depend only
 * on that state.
 */
#include "foundation/numbers/SplitMix64Random.h"

namespace {

quint64 draw(quint64 &state)
{
    state += 0x9E3779B97F4A7C15ULL;
    quint64 z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace

quint64 splitMix64Random(quint64 below, quint64 &state)
{
    using Product = unsigned __int128;
    Product product = Product(draw(state)) * below;
    if (quint64(product) < below) {
        // This is 2^64 mod below through unsigned wrap-around: for below = 10 it is 6, and low
        // halves under 6 are redrawn to keep results equally likely.
        const quint64 threshold = (0 - below) % below;
        while (quint64(product) < threshold)
            product = Product(draw(state)) * below;
    }
    return quint64(product >> 64);
}
