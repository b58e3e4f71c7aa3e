#pragma once

#include <QByteArray>
#include <QString>

// Draws an adjustment statement text as a one-page PDF: DejaVu Sans Mono 11 pt, 595 pt wide with
// 36 pt margins, as tall as the text needs but never less than A4's 842 pt. Long lines wrap at the
// 523 pt text width; the text is never split over pages. Safe on a worker thread.
class AdjustmentStatementPdf final
{
public:
    static QByteArray pdfData(const QString &text);

    static constexpr double kPageWidth = 595;
    static constexpr double kMinimumPageHeight = 842;
    static constexpr double kMargin = 36;
    static constexpr double kTextWidth = 523;
    static constexpr double kPointSize = 11;

    AdjustmentStatementPdf() = delete;
};
