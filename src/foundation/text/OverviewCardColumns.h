#pragma once

#include <QList>

// Spreads overview cards over columns, round robin.
class OverviewCardColumns final
{
public:
    // Card i goes to column i modulo max(columns, 1); empty columns are left out. A count below 1
    // gives no columns.
    static QList<QList<int>> assign(int count, int columns);

    OverviewCardColumns() = delete;
};
