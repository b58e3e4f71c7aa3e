#include "ui/design/LineLimitedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QSizePolicy>
#include <QStringList>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>

LineLimitedLabel::LineLimitedLabel(const QString &text, int maxLines, QWidget *parent)
    : QLabel(parent), m_fullText(text), m_maxLines(std::max(1, maxLines))
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The width comes from the layout; the text follows it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setText(text);
}

void LineLimitedLabel::setFullText(const QString &text)
{
    if (text == m_fullText)
        return;
    m_fullText = text;
    m_laidOutWidth = -1;
    setText(text);
    relayout();
}

QSize LineLimitedLabel::minimumSizeHint() const
{
    return {0, QFontMetrics(font()).lineSpacing()};
}

void LineLimitedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (event->size().width() != m_laidOutWidth)
        relayout();
}

void LineLimitedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_laidOutWidth = -1;
        relayout();
    }
}

LineLimitedLabel::Limited LineLimitedLabel::limitToLines(const QString &fullText, const QFont &font, int width,
                                                         int maxLines)
{
    const QFontMetrics metrics(font);
    // Line breaks in the text end a line too.
    QString text = fullText;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    bool cut = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() + 1 == std::max(1, maxLines)) {
            // The last line shown takes the rest of the text, cut with an ellipsis when too long.
            const QString rest = text.mid(line.textStart()).simplified();
            lines << metrics.elidedText(rest, Qt::ElideRight, width);
            cut = lines.last() != rest;
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return {lines.join(QLatin1Char('\n')), cut};
}

void LineLimitedLabel::relayout()
{
    const int width = contentsRect().width();
    if (width <= 0)
        return;
    m_laidOutWidth = this->width();
    const Limited limited = limitToLines(m_fullText, font(), width, m_maxLines);
    m_isCut = limited.cut;
    setToolTip(m_isCut ? m_fullText : QString());
    setText(limited.text);
}
