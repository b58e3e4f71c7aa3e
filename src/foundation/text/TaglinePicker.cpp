#include "foundation/text/TaglinePicker.h"

#include <QRandomGenerator>

#include <algorithm>

QString TaglinePicker::next()
{
    if (pool.isEmpty())
        return {};
    const QStringList avoided = recent.mid(std::max<qsizetype>(0, recent.size() - std::max(avoidLastN, 0)));
    QStringList candidates;
    for (const QString &entry : pool) {
        if (!avoided.contains(entry))
            candidates.append(entry);
    }
    const QStringList &from = candidates.isEmpty() ? pool : candidates;
    const QString pick = from.at(QRandomGenerator::global()->bounded(from.size()));
    recent.append(pick);
    return pick;
}
