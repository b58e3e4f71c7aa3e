#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QModelIndex>

#include <algorithm>
#include <utility>

// A flat item model (`Base`: QAbstractListModel or QAbstractTableModel) that takes a new list of
// rows as a whole: when the rows' identities change (rows added, removed or reordered) views are
// reset; when only values change, each changed row reports dataChanged across all its columns, so
// that selection and scroll position survive a refresh.
template <typename Base>
class RowReplacingModel : public Base
{
public:
    using Base::Base;

protected:
    // Replaces `rows` with `next`. `sameIdentity(a, b)` tells whether two rows stand for the same
    // thing; nothing is reported when the lists are equal.
    template <typename Row, typename SameIdentity>
    void replaceRows(QList<Row> &rows, QList<Row> next, SameIdentity sameIdentity)
    {
        if (next == rows)
            return;
        const bool sameRows =
            next.size() == rows.size() && std::equal(next.cbegin(), next.cend(), rows.cbegin(), sameIdentity);
        if (!sameRows) {
            this->beginResetModel();
            rows = std::move(next);
            this->endResetModel();
            return;
        }
        // A list model hides columnCount(); every model answers it as an item model.
        const int lastColumn = static_cast<const QAbstractItemModel *>(this)->columnCount() - 1;
        for (int row = 0; row < int(next.size()); ++row) {
            if (next.at(row) == rows.at(row))
                continue;
            rows[row] = next.at(row);
            emit this->dataChanged(this->index(row, 0), this->index(row, lastColumn));
        }
    }
};
