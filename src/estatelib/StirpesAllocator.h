#pragma once

#include "estatelib/IssueLine.h"
#include "estatelib/StirpesAllocation.h"

#include <QList>

// Division among lines of descent: equally among the lines of one generation, and the line of
// someone who died first equally among that person's own lines, down to the living takers.
class StirpesAllocator final
{
public:
    StirpesAllocator() = delete;

    // Equal shares of `amount` among `count` (>= 1) takers: the share is amount / count rounded to
    // cents (halves away from zero) and the first taker also takes the residue (amount - count x
    // share, possibly negative), so the parts always add up to `amount` exactly.
    static QList<Money> equalShares(const Money &amount, qsizetype count);

    // Per stirpes allocations among qualified lines (none stillborn, every predeceased line with
    // descendants), in line order and depth first, each carrying `sectionCite`.
    static QList<StirpesAllocation> allocate(const Money &amount, const QList<IssueLine> &lines,
                                             const QString &sectionCite);
};
