#include "matters/MatterNumberOrder.h"

#include <algorithm>
#include <numeric>

namespace {

// Before: by number, then by position.
auto byNumberThenPosition(const QList<MatterSearchResult> &entries)
{
    return [&entries](qsizetype one, qsizetype other) {
        const int compared = QString::compare(entries.at(one).matterNumber, entries.at(other).matterNumber);
        return compared != 0 ? compared < 0 : one < other;
    };
}

} // namespace

MatterNumberOrder MatterNumberOrder::of(const QList<MatterSearchResult> &entries)
{
    MatterNumberOrder made;
    made.m_order.resize(size_t(entries.size()));
    std::iota(made.m_order.begin(), made.m_order.end(), qsizetype(0));
    std::sort(made.m_order.begin(), made.m_order.end(), byNumberThenPosition(entries));
    return made;
}

QList<qsizetype> MatterNumberOrder::positions(const QString &number, const QList<MatterSearchResult> &entries) const
{
    auto first = std::lower_bound(m_order.cbegin(), m_order.cend(), number, [&entries](qsizetype at, const QString &n) {
        return QString::compare(entries.at(at).matterNumber, n) < 0;
    });
    QList<qsizetype> found;
    for (; first != m_order.cend() && entries.at(*first).matterNumber == number; ++first)
        found.append(*first);
    return found;
}

void MatterNumberOrder::erase(qsizetype position, bool shift)
{
    m_order.erase(std::remove(m_order.begin(), m_order.end(), position), m_order.end());
    if (!shift)
        return;
    for (qsizetype &at : m_order) {
        if (at > position)
            --at;
    }
}

void MatterNumberOrder::insert(qsizetype position, const QList<MatterSearchResult> &entries)
{
    m_order.insert(std::lower_bound(m_order.begin(), m_order.end(), position, byNumberThenPosition(entries)), position);
}
