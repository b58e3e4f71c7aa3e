#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QSizeF>
#include <QString>

#include <memory>

// Lays out one report top to bottom on A4 pages in points: text blocks wrapped to the content
// width, each placed below the last, and a new page whenever the next block would cross the
// bottom margin. A footer line is drawn just below the bottom margin of every page.
class PdfReportWriter final
{
public:
    enum class Weight {
        regular,
        semibold,
        bold
    };

    PdfReportWriter(const QSizeF &pageSize, double margin, const QString &footer);
    ~PdfReportWriter();
    PdfReportWriter(const PdfReportWriter &) = delete;
    PdfReportWriter &operator=(const PdfReportWriter &) = delete;

    bool isActive() const { return m_painter.isActive(); }

    // Lowers the cursor by `points`.
    void skip(double points) { m_cursor += points; }
    // A block of text at the cursor, `indent` points in; the cursor moves to its bottom. With
    // `keepWithNext`, the page breaks before the block unless that much more room follows it (so
    // that a heading stays with its first line).
    void text(const QString &text, Weight weight, double size, double indent = 0, double keepWithNext = 0);
    // The height text() gives the block.
    double blockHeight(const QString &text, Weight weight, double size);
    // A label on the left and an amount aligned to the right margin on one row `advance` points high.
    void row(const QString &label, const QString &amount, Weight weight, double size, double advance);
    // A thin grey rule across the content width at the cursor.
    void rule();
    // Text placed just below the bottom margin of the current page; the font of the blocks is
    // left as it was.
    void bottomLine(const QString &text, double size);

    // Ends the document and gives its bytes.
    QByteArray finish();

private:
    static QFont font(Weight weight, double size);
    // Ends the page (with its footer) unless `height` more fits above the bottom margin.
    void ensureRoom(double height);

    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    QSizeF m_pageSize;
    double m_margin;
    QString m_footer;
    double m_cursor;
};
