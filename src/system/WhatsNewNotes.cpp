/*
 * Takes release notes from an HTML fragment to label text in three steps, each fed by the one
 * before: HTML to inline Markdown, Markdown to plain and bold runs, runs to escaped rich text.
 * Bold is the only styling that survives, carried between the first two steps as "**".
 */
#include "system/WhatsNewNotes.h"

#include <QRegularExpression>

namespace WhatsNewNotes {

QString markdownFromHTML(const QString &html)
{
    // The lazy match ends at the first closing tag, so text between two headings is kept.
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
    // Must follow the replacements above, or bold marks and breaks would vanish with their tags.
    text.remove(tags);
    // Decoded after the tags are gone, so an escaped "&lt;b&gt;" stays as visible text.
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    // Goes before the blank-line collapse, which matches only line ends that directly follow each
    // other.
    text.replace(trailingBlanks, QStringLiteral("\n"));
    text.replace(blankRuns, QStringLiteral("\n\n"));
    return text.trimmed();
}

QList<Run> styledRuns(const QString &markdown)
{
    // "a **b** c" splits into "a ", "b" and " c", so odd positions are bold.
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
        // After the escaping, which would otherwise turn the inserted tag into text.
        escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        rich += run.bold ? QStringLiteral("<b>") + escaped + QStringLiteral("</b>") : escaped;
    }
    return rich;
}

} // namespace WhatsNewNotes
