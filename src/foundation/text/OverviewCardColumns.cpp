#include "foundation/text/OverviewCardColumns.h"

#include <algorithm>

QList<QList<int>> OverviewCardColumns::assign(int count, int columns)
{
    if (count < 1)
        return {};
    QList<QList<int>> buckets(std::max(columns, 1));
    for (int i = 0; i < count; ++i)
        buckets[i % buckets.size()].append(i);
    buckets.removeIf([](const QList<int> &bucket) { return bucket.isEmpty(); });
    return buckets;
}
