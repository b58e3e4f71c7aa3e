#include "system/WhatsNewNotes.h"

#include <QRegularExpression>

namespace WhatsNewNotes {

QString markdownFromHTML(const QString &html)
{
    static const QRegularExpression heading(QStringLiteral("<h2[^>]*>[\\s\\S]*?</h2>"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression breaks(QStringLiteral("<br\\s*/?>|</p>|</h[1-6]>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    static const QRegularExpression trailingBlanks(QStringLiteral("[ \\t]+\\n"));
    static const QRegularExpression blankRuns(QStringLiteral("\\n{3,}"));

    QString text = html;
    text.remove(heading);
    text.replace(QStringLiteral("<strong>"), QStringLiteral("**"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("</strong>"), QStringLiteral("**"), Qt::CaseInsensitive);
    text.replace(breaks, QStringLiteral("\n\n"));
    text.remove(tags);
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(trailingBlanks, QStringLiteral("\n"));
    text.replace(blankRuns, QStringLiteral("\n\n"));
    return text.trimmed();
}

QList<Run> styledRuns(const QString &markdown)
{
    const QStringList parts = markdown.split(QStringLiteral("**"));
    // An odd number of marks leaves an even number of parts: a bold run that never ends.
    if (parts.size() % 2 == 0)
        return {Run{markdown, false}};
    QList<Run> runs;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool bold = i % 2 == 1;
        if (bold && parts.at(i).isEmpty())
            return {Run{markdown, false}}; // "****" is no bold text
        if (!parts.at(i).isEmpty())
            runs.append(Run{parts.at(i), bold});
    }
    return runs;
}

QString escapedRichText(const QList<Run> &runs)
{
    QString rich;
    for (const Run &run : runs) {
        QString escaped = run.text.toHtmlEscaped();
        escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        rich += run.bold ? QStringLiteral("<b>") + escaped + QStringLiteral("</b>") : escaped;
    }
    return rich;
}

int compareVersions(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit() && a.at(i).unicode() < 128 && b.at(j).unicode() < 128) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a.at(endA).unicode() < 128 && a.at(endA).isDigit())
                ++endA;
            while (endB < b.size() && b.at(endB).unicode() < 128 && b.at(endB).isDigit())
                ++endB;
            // Compare by value without overflow: leading zeros off, then length, then digits.
            QStringView digitsA = QStringView(a).mid(i, endA - i);
            QStringView digitsB = QStringView(b).mid(j, endB - j);
            while (digitsA.size() > 1 && digitsA.front() == QLatin1Char('0'))
                digitsA = digitsA.mid(1);
            while (digitsB.size() > 1 && digitsB.front() == QLatin1Char('0'))
                digitsB = digitsB.mid(1);
            if (digitsA.size() != digitsB.size())
                return digitsA.size() < digitsB.size() ? -1 : 1;
            if (const int order = digitsA.compare(digitsB); order != 0)
                return order < 0 ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i).unicode() < b.at(j).unicode() ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

} // namespace WhatsNewNotes
