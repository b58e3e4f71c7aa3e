#pragma once

#include "estatelib/IndigenousDistributionStatus.h"

// How the state of an indigenous-distribution application or order steers the engine: none
// proceeds, a pending application or notice pauses, an order in force refuses.
class IndigenousInterlock final
{
public:
    IndigenousInterlock() = delete;

    enum class Outcome {
        proceed,
        pause,
        refuse
    };

    static Outcome outcome(IndigenousDistributionStatus status);
};
