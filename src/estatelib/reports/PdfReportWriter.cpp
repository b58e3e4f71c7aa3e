#include "estatelib/reports/PdfReportWriter.h"

#include <QPageLayout>
#include <QPageSize>

#include <cmath>

namespace {

constexpr int kFooterSize = 9;

} // namespace

PdfReportWriter::PdfReportWriter(const QSizeF &pageSize, double margin, const QString &footer)
    : m_buffer(&m_bytes), m_pageSize(pageSize), m_margin(margin), m_footer(footer), m_cursor(margin)
{
    if (!m_buffer.open(QIODevice::WriteOnly))
        return;
    m_writer = std::make_unique<QPdfWriter>(&m_buffer);
    m_writer->setResolution(72); // one unit a point
    m_writer->setPageLayout(QPageLayout(QPageSize(pageSize, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    m_writer->setCreator(QString());
    m_painter.begin(m_writer.get());
}

PdfReportWriter::~PdfReportWriter()
{
    if (m_painter.isActive())
        m_painter.end();
}

QFont PdfReportWriter::font(Weight weight, double size)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(size);
    font.setWeight(weight == Weight::bold ? QFont::Bold : weight == Weight::semibold ? QFont::DemiBold : QFont::Normal);
    return font;
}

void PdfReportWriter::ensureRoom(double height)
{
    const double bottom = m_pageSize.height() - m_margin;
    if (m_cursor + height <= bottom || m_cursor <= m_margin)
        return;
    bottomLine(m_footer, kFooterSize);
    m_writer->newPage();
    m_cursor = m_margin;
}

double PdfReportWriter::blockHeight(const QString &text, Weight weight, double size)
{
    const double width = m_pageSize.width() - 2 * m_margin;
    m_painter.save();
    m_painter.setFont(font(weight, size));
    const QRectF bounds = m_painter.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text);
    m_painter.restore();
    return std::ceil(bounds.height());
}

void PdfReportWriter::text(const QString &text, Weight weight, double size, double indent, double keepWithNext)
{
    const double width = m_pageSize.width() - 2 * m_margin;
    const double height = blockHeight(text, weight, size);
    ensureRoom(height + keepWithNext);
    // Set after any page break, whose footer has its own font.
    m_painter.setFont(font(weight, size));
    m_painter.drawText(QRectF(m_margin + indent, m_cursor, width, height), Qt::TextWordWrap, text);
    m_cursor += height;
}

void PdfReportWriter::row(const QString &label, const QString &amount, Weight weight, double size, double advance)
{
    const double width = m_pageSize.width() - 2 * m_margin;
    ensureRoom(advance);
    m_painter.setFont(font(weight, size));
    m_painter.drawText(QRectF(m_margin, m_cursor, width, advance * 4), Qt::TextWordWrap, label);
    const double amountWidth = m_painter.fontMetrics().horizontalAdvance(amount);
    m_painter.drawText(QRectF(m_pageSize.width() - m_margin - amountWidth, m_cursor, width, advance * 4), 0, amount);
    m_cursor += advance;
}

void PdfReportWriter::rule()
{
    m_painter.save();
    m_painter.setPen(QPen(QColor::fromRgbF(0.6f, 0.6f, 0.6f), 0.5));
    m_painter.drawLine(QPointF(m_margin, m_cursor), QPointF(m_pageSize.width() - m_margin, m_cursor));
    m_painter.restore();
}

void PdfReportWriter::bottomLine(const QString &text, double size)
{
    const double width = m_pageSize.width() - 2 * m_margin;
    m_painter.save();
    m_painter.setFont(font(Weight::regular, size));
    m_painter.drawText(QRectF(m_margin, m_pageSize.height() - m_margin, width, m_margin), Qt::TextWordWrap, text);
    m_painter.restore();
}

QByteArray PdfReportWriter::finish()
{
    if (m_painter.isActive())
        m_painter.end();
    m_buffer.close();
    return m_bytes;
}
