#pragma once

#include <QString>
#include <QStringList>

// Picks a text at random from `pool`, avoiding the last `avoidLastN` picks while anything else is left.
struct TaglinePicker final
{
    QStringList pool;
    int avoidLastN = 0;
    QStringList recent; // every pick so far, oldest first

    // An empty pool gives empty text and changes nothing; otherwise the pick is appended to `recent`.
    QString next();
};
