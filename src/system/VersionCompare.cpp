#include "system/VersionCompare.h"

#include <QVersionNumber>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// Text with runs of digits compared by their value.
int compareSuffixes(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Compare the runs by value: leading zeros skipped, then the longer run is larger.
            while (i < a.size() && a[i] == QLatin1Char('0'))
                ++i;
            while (j < b.size() && b[j] == QLatin1Char('0'))
                ++j;
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && isDigit(a[i]))
                ++i;
            while (j < b.size() && isDigit(b[j]))
                ++j;
            const qsizetype lengthA = i - startA;
            const qsizetype lengthB = j - startB;
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            if (const int digits = a.mid(startA, lengthA).compare(b.mid(startB, lengthB)); digits != 0)
                return sign(digits);
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

// The suffix after the numbers, without the separator that introduces it ("-rc1" gives "rc1") and
// without build information ("+5"), which does not rank.
QStringView suffixAfter(const QString &version, qsizetype numbersEnd)
{
    QStringView suffix = QStringView(version).mid(numbersEnd);
    if (const qsizetype build = suffix.indexOf(QLatin1Char('+')); build >= 0)
        suffix = suffix.first(build);
    if (suffix.startsWith(QLatin1Char('-')) || suffix.startsWith(QLatin1Char('.')))
        suffix = suffix.mid(1);
    return suffix;
}

} // namespace

int compareVersions(const QString &a, const QString &b)
{
    qsizetype endA = 0;
    qsizetype endB = 0;
    const QVersionNumber numbersA = QVersionNumber::fromString(a, &endA);
    const QVersionNumber numbersB = QVersionNumber::fromString(b, &endB);
    if (const int numbers = QVersionNumber::compare(numbersA, numbersB); numbers != 0)
        return sign(numbers);
    const QStringView suffixA = suffixAfter(a, endA);
    const QStringView suffixB = suffixAfter(b, endB);
    // A release ranks above its own pre-releases.
    if (suffixA.isEmpty() != suffixB.isEmpty())
        return suffixA.isEmpty() ? 1 : -1;
    return compareSuffixes(suffixA, suffixB);
}
