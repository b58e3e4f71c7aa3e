/*
 * Walks text with Qt's grapheme boundary finder and counts, cuts or splits it at the boundaries
 * found, so a cut does not land inside a cluster. The finder's positions are UTF-16 offsets, which
 * is why they can index the view directly. The character tests take one cluster and judge it by
 * its first code point alone.
 */
#include "intake/GraphemeText.h"

#include <QChar>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace {

char32_t firstCodePoint(QStringView cluster)
{
    if (cluster.isEmpty())
        return 0;
    // A character beyond U+FFFF takes two UTF-16 units: D835 followed by DFCF joins to U+1D7CF, a
    // digit. A surrogate without its partner falls through and is returned as it stands.
    if (cluster.size() > 1 && cluster.at(0).isHighSurrogate() && cluster.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(cluster.at(0), cluster.at(1));
    return cluster.at(0).unicode();
}

} // namespace

namespace GraphemeText {

qsizetype count(QStringView text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype clusters = 0;
    while (finder.toNextBoundary() != -1)
        ++clusters;
    return clusters;
}

QString leading(QStringView text, qsizetype limit)
{
    if (limit <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype clusters = 0;
    // A UTF-16 offset, not a cluster count: for "e", a combining accent and "x", a limit of 1
    // leaves it at 2.
    qsizetype end = 0;
    while (clusters < limit) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            break;
        end = next;
        ++clusters;
    }
    return text.first(end).toString();
}

QString trailing(QStringView text, qsizetype limit)
{
    if (limit <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    finder.toEnd();
    qsizetype clusters = 0;
    qsizetype start = text.size();
    // Steps back from the end; once offset 0 is reached the next step gives -1, so a limit above
    // the cluster count yields the whole text.
    while (clusters < limit) {
        const qsizetype previous = finder.toPreviousBoundary();
        if (previous == -1)
            break;
        start = previous;
        ++clusters;
    }
    return text.sliced(start).toString();
}

QStringList clusters(QStringView text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype start = 0;
    for (qsizetype next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
        if (next > start)
            result.append(text.sliced(start, next - start).toString());
        start = next;
    }
    return result;
}

bool isDigit(QStringView cluster)
{
    return !cluster.isEmpty() && QChar::isNumber(firstCodePoint(cluster));
}

bool isUpper(QStringView cluster)
{
    return !cluster.isEmpty() && QChar::isUpper(firstCodePoint(cluster));
}

bool isLetterOrDigit(QStringView cluster)
{
    return !cluster.isEmpty() && QChar::isLetterOrNumber(firstCodePoint(cluster));
}

} // namespace GraphemeText
