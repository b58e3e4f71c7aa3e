/*
 * Lays out plain text at a fixed width, measures it, then writes one PDF page of matching height
 * into memory. The order matters: the layout needs the writer's resolution and the wrap settings
 * before it is measured, and the page size must be set before painting begins.
 */
#include "estate/pdf/AdjustmentStatementPdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace {

QFont statementFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setWeight(QFont::Normal);
    font.setPointSizeF(AdjustmentStatementPdf::kPointSize);
    return font;
}

} // namespace

QByteArray AdjustmentStatementPdf::pdfData(const QString &text)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer before the buffer it writes to is closed.
        QPdfWriter writer(&buffer);
        writer.setResolution(72); // one device unit per point
        writer.setCreator(QStringLiteral("Vellox"));

        QTextDocument document;
        // Fonts are measured at the writer's 72 dpi instead of the screen's, so the constants in
        // points serve directly as layout units.
        document.documentLayout()->setPaintDevice(&writer);
        document.setDocumentMargin(0);
        document.setDefaultFont(statementFont());
        QTextOption option = document.defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document.setDefaultTextOption(option);
        document.setPlainText(text);
        document.setTextWidth(kTextWidth);

        // With a document margin of 0 the size is the text alone: 1000 units give a 1072 pt page,
        // 500 give the minimum of 842.
        const double height = std::max(kMinimumPageHeight, document.size().height() + 2 * kMargin);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(kPageWidth, height), QPageSize::Point), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Point));

        QPainter painter;
        if (painter.begin(&writer)) {
            // The page layout has zero margins, so this shift supplies the left and top ones.
            painter.translate(kMargin, kMargin);
            document.drawContents(&painter);
            painter.end();
        }
    }
    buffer.close();
    return bytes;
}
