#pragma once

#include "matters/MatterSearchResult.h"

#include <QList>
#include <QString>

#include <vector>

// The positions of an index's entries ordered by matter number (then by position), so that the
// entries of one number are found without a pass over the whole index. Made with the index on a
// worker, and kept in step by the single-entry changes the index takes on the main thread.
class MatterNumberOrder
{
public:
    MatterNumberOrder() = default;
    static MatterNumberOrder of(const QList<MatterSearchResult> &entries);

    // The positions in `entries` (the list this order is of) of the entries numbered exactly
    // `number`, in index order.
    QList<qsizetype> positions(const QString &number, const QList<MatterSearchResult> &entries) const;
    // The entry at `position` leaves the order; with `shift`, the entries after it have moved down
    // by one (it was removed from the list).
    void erase(qsizetype position, bool shift);
    // The entry at `position` of `entries` comes into the order; the others are in place already.
    void insert(qsizetype position, const QList<MatterSearchResult> &entries);
    qsizetype size() const { return qsizetype(m_order.size()); }
    bool empty() const { return m_order.empty(); }

private:
    std::vector<qsizetype> m_order;
};
