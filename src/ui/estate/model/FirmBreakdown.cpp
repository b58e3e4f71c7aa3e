#include "ui/estate/model/FirmBreakdown.h"

#include <QMap>

#include <algorithm>
#include <cmath>

QList<FirmBreakdownEntry> firmBreakdown(const QList<MatterSearchResult> &matters)
{
    QMap<QString, int> counts;
    int total = 0;
    for (const MatterSearchResult &matter : matters) {
        if (matter.isFinalised)
            continue;
        ++counts[matter.matterType];
        ++total;
    }
    QList<FirmBreakdownEntry> entries;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        entries.append({it.key(), it.value(), int(std::round(double(it.value()) * 100.0 / double(total)))});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FirmBreakdownEntry &a, const FirmBreakdownEntry &b) { return a.count > b.count; });
    return entries;
}

int activeMatterCount(const QList<MatterSearchResult> &matters)
{
    return int(std::count_if(matters.cbegin(), matters.cend(),
                             [](const MatterSearchResult &matter) { return !matter.isFinalised; }));
}
