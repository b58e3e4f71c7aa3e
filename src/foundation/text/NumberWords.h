#pragma once

#include <array>

// The English words of the numbers below twenty, by value, and of the tens, by tens (none for zero and
// ten): what numbers written out in words, and numbers read from words, are made of.
inline constexpr std::array<const char16_t *, 20> kSmallNumberWords = {
    u"zero",     u"one",     u"two",     u"three",     u"four",     u"five",    u"six",
    u"seven",    u"eight",   u"nine",    u"ten",       u"eleven",   u"twelve",  u"thirteen",
    u"fourteen", u"fifteen", u"sixteen", u"seventeen", u"eighteen", u"nineteen"};
inline constexpr std::array<const char16_t *, 10> kTensWords = {u"",      u"",      u"twenty",  u"thirty", u"forty",
                                                                u"fifty", u"sixty", u"seventy", u"eighty", u"ninety"};
