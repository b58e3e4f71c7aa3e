// The texts of a search field as a user types a query and erases it again, one a keystroke.
#pragma once

#include <QString>
#include <QStringList>

inline QStringList typedAndErased(const QString &typed)
{
    QStringList texts;
    for (qsizetype length = 1; length <= typed.size(); ++length)
        texts.append(typed.left(length));
    for (qsizetype length = typed.size() - 1; length >= 0; --length)
        texts.append(typed.left(length));
    return texts;
}
