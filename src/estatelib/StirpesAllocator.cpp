#include "estatelib/StirpesAllocator.h"

QList<Money> StirpesAllocator::equalShares(const Money &amount, qsizetype count)
{
    QList<Money> shares;
    if (count < 1)
        return shares;
    const Decimal share =
        amount.amount.divide(Decimal(static_cast<long long>(count)), 2, Decimal::Rounding::HalfAwayFromZero)
            .value_or(Decimal());
    const Decimal residue = share.multiply(Decimal(static_cast<long long>(count)))
                                .and_then([&amount](const Decimal &shared) { return amount.amount.subtract(shared); })
                                .value_or(Decimal());
    shares.reserve(count);
    shares.append(Money(share.add(residue).value_or(Decimal())));
    for (qsizetype index = 1; index < count; ++index)
        shares.append(Money(share));
    return shares;
}

QList<StirpesAllocation> StirpesAllocator::allocate(const Money &amount, const QList<IssueLine> &lines,
                                                    const QString &sectionCite)
{
    QList<StirpesAllocation> allocations;
    const QList<Money> lineAmounts = equalShares(amount, lines.size());
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const IssueLine &line = lines.at(index);
        switch (line.kind) {
        case IssueLine::Kind::alive:
        case IssueLine::Kind::posthumous:
            allocations.append(StirpesAllocation{line.id, lineAmounts.at(index), sectionCite});
            break;
        case IssueLine::Kind::predeceased:
            allocations.append(allocate(lineAmounts.at(index), line.descendants, sectionCite));
            break;
        case IssueLine::Kind::stillborn:
            // Never passed by the engine: the sweep drops stillborn lines.
            break;
        }
    }
    return allocations;
}
