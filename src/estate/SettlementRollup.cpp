/*
 * Compares rollups member by member, optional ones included, and stops at the first difference. A
 * member newly added to the struct takes no part in equality until it joins this chain.
 */
#include "estate/SettlementRollup.h"

bool operator==(const SettlementRollup &a, const SettlementRollup &b)
{
    return a.effective == b.effective && a.computed == b.computed && a.overridden == b.overridden
        && a.notAdjusted == b.notAdjusted && a.periodDays == b.periodDays && a.buyerDays == b.buyerDays
        && a.explanation == b.explanation && a.direction == b.direction && a.kinds == b.kinds
        && a.componentCount == b.componentCount && a.components == b.components && a.overrideReason == b.overrideReason
        && a.overriddenAt == b.overriddenAt && a.overriddenBy == b.overriddenBy && a.drifted == b.drifted
        && a.driftFields == b.driftFields;
}
