#include "foundation/text/CountedNoun.h"

QString countedNoun(qint64 count, const QString &singular, const QString &plural)
{
    const QString noun = count == 1 ? singular : (plural.isEmpty() ? singular + QLatin1Char('s') : plural);
    return QString::number(count) + QLatin1Char(' ') + noun;
}
