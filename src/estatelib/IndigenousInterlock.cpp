#include "estatelib/IndigenousInterlock.h"

IndigenousInterlock::Outcome IndigenousInterlock::outcome(IndigenousDistributionStatus status)
{
    switch (status) {
    case IndigenousDistributionStatus::none:
        return Outcome::proceed;
    case IndigenousDistributionStatus::applicationOrNoticePending:
        return Outcome::pause;
    case IndigenousDistributionStatus::orderInForce:
        break;
    }
    return Outcome::refuse;
}
