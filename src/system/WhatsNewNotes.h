#pragma once

#include <QList>
#include <QString>

// The release notes' text: the HTML fragment of the feed turned into inline Markdown, and that into
// runs of plain and bold text for display.
namespace WhatsNewNotes {

// The HTML turned into inline Markdown: second-level headings dropped with their text, <strong> as
// "**", line breaks, paragraph and heading ends as one blank line, every other tag removed, the
// common entities decoded, trailing blanks of each line and runs of blank lines collapsed, and the
// ends trimmed.
QString markdownFromHTML(const QString &html);

// One run of the styled text; "\n" inside a run is a line break.
struct Run
{
    QString text;
    bool bold = false;
    bool operator==(const Run &) const = default;
};

// The inline Markdown as runs: text between "**" pairs is bold. Text whose "**" marks do not pair
// up is not valid and comes back as one plain run, marks included.
QList<Run> styledRuns(const QString &markdown);

// The runs as Qt rich text for a label: every character of the notes escaped, bold as <b>, line
// breaks as <br>. Nothing of the feed reaches the label as markup.
QString escapedRichText(const QList<Run> &runs);

} // namespace WhatsNewNotes
