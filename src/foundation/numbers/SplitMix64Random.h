#pragma once

#include <QtGlobal>

// A repeatable seeded choice: draws from a SplitMix64 generator whose state the caller keeps, and
// maps the draws to an unbiased integer in [0, below) with Lemire's nearly divisionless method.
// The same state and bound always give the same result and the same next state. `below` must be
// at least 1 (0 gives 0).
quint64 splitMix64Random(quint64 below, quint64 &state);
