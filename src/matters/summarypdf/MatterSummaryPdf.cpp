#include "matters/summarypdf/MatterSummaryPdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

namespace {

// The label colours of the system appearance: near-black text and its grey secondary form.
const QColor kPrimary(0, 0, 0, 217);
const QColor kSecondary(60, 60, 67, 153);

QTextCharFormat characters(double pointSize, QFont::Weight weight, const QColor &colour)
{
    QTextCharFormat format;
    QFont font;
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    format.setFont(font);
    format.setForeground(colour);
    return format;
}

QTextBlockFormat paragraph(double before, double after)
{
    QTextBlockFormat format;
    format.setTopMargin(before);
    format.setBottomMargin(after);
    return format;
}

class Writer
{
public:
    explicit Writer(QTextDocument &document) : m_cursor(&document) { }

    void piece(const QString &text, const QTextBlockFormat &block, const QTextCharFormat &chars)
    {
        startBlock(block);
        m_cursor.insertText(text, chars);
    }

    void row(const QString &label, const QString &value)
    {
        QTextBlockFormat block = paragraph(0, 4);
        block.setTabPositions({QTextOption::Tab(MatterSummaryPdf::kValueColumn, QTextOption::LeftTab)});
        startBlock(block);
        m_cursor.insertText(label + QLatin1Char('\t'), characters(11, QFont::Normal, kSecondary));
        m_cursor.insertText(value, characters(11, QFont::Normal, kPrimary));
    }

private:
    void startBlock(const QTextBlockFormat &block)
    {
        if (m_first) {
            m_cursor.setBlockFormat(block);
            m_first = false;
        } else {
            m_cursor.insertBlock(block);
        }
    }

    QTextCursor m_cursor;
    bool m_first = true;
};

// How Qt's text layout scales block margins, tab positions and the default tab distance on
// `device`: it takes them as pixels of the screen's resolution and converts them to the device's
// (72/96 on a 72-dpi PDF writer), while font sizes are points. Measured on a probe document, so
// that the compensation follows whatever the layout does.
struct LayoutScale
{
    double margins = 1;
    double tabPositions = 1;
    double tabDistance = 1;
};

LayoutScale measureLayoutScale(QPaintDevice *device)
{
    constexpr double kProbe = 100;
    QTextDocument probe;
    probe.setDocumentMargin(0);
    probe.documentLayout()->setPaintDevice(device);
    QTextOption option = probe.defaultTextOption();
    option.setTabStopDistance(kProbe);
    probe.setDefaultTextOption(option);
    QTextCursor cursor(&probe);
    QTextBlockFormat withTab;
    withTab.setBottomMargin(kProbe);
    withTab.setTabPositions({QTextOption::Tab(kProbe, QTextOption::LeftTab)});
    cursor.setBlockFormat(withTab);
    cursor.insertText(QStringLiteral("\tx"));
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("\tx"));
    probe.setPageSize(QSizeF(10 * kProbe, 10 * kProbe));
    probe.pageCount(); // finishes the layout

    LayoutScale scale;
    const QTextBlock first = probe.begin();
    const QTextBlock second = first.next();
    const auto ratio = [](double measured) { return measured > 0 ? measured / kProbe : 1.0; };
    if (first.layout()->lineCount() > 0 && second.layout()->lineCount() > 0) {
        const QTextLine firstLine = first.layout()->lineAt(0);
        // The gap between the first block's line and the second block is the scaled margin.
        const double firstBottom = first.layout()->position().y() + firstLine.y() + firstLine.height();
        scale.margins = ratio(second.layout()->position().y() - firstBottom);
        scale.tabPositions = ratio(firstLine.cursorToX(1));
        scale.tabDistance = ratio(second.layout()->lineAt(0).cursorToX(1));
    }
    return scale;
}

// Undoes the layout's scaling, so that margins and tab stops come out in points like the fonts.
void compensate(QTextDocument &document, const LayoutScale &scale)
{
    QTextOption option = document.defaultTextOption();
    option.setTabStopDistance(option.tabStopDistance() / scale.tabDistance);
    document.setDefaultTextOption(option);
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        format.setTopMargin(format.topMargin() / scale.margins);
        format.setBottomMargin(format.bottomMargin() / scale.margins);
        QList<QTextOption::Tab> tabs = format.tabPositions();
        for (QTextOption::Tab &tab : tabs)
            tab.position /= scale.tabPositions;
        format.setTabPositions(tabs);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
}

bool hasText(const MatterSummaryPDFSnapshot &snapshot)
{
    if (!snapshot.title.isEmpty() || !snapshot.subtitle.isEmpty() || !snapshot.footer.isEmpty())
        return true;
    return std::any_of(snapshot.sections.begin(), snapshot.sections.end(),
                       [](const MatterSummaryPDFSnapshot::Section &section) { return !section.rows.isEmpty(); });
}

} // namespace

std::unique_ptr<QTextDocument> MatterSummaryPdf::attributedText(const MatterSummaryPDFSnapshot &snapshot)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    QTextOption option = document->defaultTextOption();
    option.setTabStopDistance(kValueColumn);
    document->setDefaultTextOption(option);
    if (!hasText(snapshot))
        return document;

    Writer writer(*document);
    writer.piece(snapshot.title, paragraph(0, 8), characters(24, QFont::Bold, kPrimary));
    writer.piece(snapshot.subtitle, paragraph(0, 22), characters(10, QFont::Normal, kSecondary));
    for (const auto &section : snapshot.sections) {
        if (section.rows.isEmpty())
            continue;
        writer.piece(section.title, paragraph(8, 6), characters(14, QFont::DemiBold, kPrimary));
        for (const auto &row : section.rows) {
            if (!row.value.isEmpty())
                writer.row(row.label, row.value);
        }
        writer.piece(QString(), paragraph(0, 10), characters(5, QFont::Normal, kPrimary));
    }
    for (qsizetype i = 0; i < snapshot.footer.size(); ++i)
        writer.piece(snapshot.footer.at(i), paragraph(i == 0 ? 16 : 0, 2), characters(9, QFont::Normal, kSecondary));
    return document;
}

std::optional<QByteArray> MatterSummaryPdf::pdfData(const MatterSummaryPDFSnapshot &snapshot)
{
    if (!hasText(snapshot))
        return std::nullopt;
    const std::unique_ptr<QTextDocument> document = attributedText(snapshot);
    const QSizeF body(kPageWidth - 2 * kMargin, kPageHeight - 2 * kMargin);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72); // one device unit per point
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(kPageWidth, kPageHeight), QPageSize::Point),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        // Lay the text out for the writer, so that point sizes are points on the page, and the
        // margins and tab stops too.
        compensate(*document, measureLayoutScale(&writer));
        document->documentLayout()->setPaintDevice(&writer);
        document->setPageSize(body);
        QPainter painter;
        if (!painter.begin(&writer))
            return std::nullopt;
        // Each laid-out line on the page it starts on (pagination never lets a line straddle two).
        const int pages = std::max(1, document->pageCount()); // also finishes the layout
        QMap<int, QList<std::pair<QTextLine, QPointF>>> linesByPage;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QTextLayout *layout = block.layout();
            const QPointF origin = layout->position();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int page = int((origin.y() + line.y() + 0.5) / body.height());
                linesByPage[page].append({line, origin});
            }
        }
        for (int page = 0; page < pages; ++page) {
            if (page > 0 && !writer.newPage())
                return std::nullopt;
            painter.save();
            painter.translate(kMargin, kMargin);
            for (const auto &[line, origin] : linesByPage.value(page))
                line.draw(&painter, origin - QPointF(0, page * body.height()));
            painter.restore();
        }
        if (!painter.end())
            return std::nullopt;
    }
    buffer.close();
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}
