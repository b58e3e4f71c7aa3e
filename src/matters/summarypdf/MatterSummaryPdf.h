#pragma once

#include "matters/MatterSummaryPDFSnapshot.h"

#include <QByteArray>

#include <memory>
#include <optional>

class QTextDocument;

// Draws a MatterSummaryPDFSnapshot as an A4 PDF with 40 pt margins on every side, continuing on as
// many pages as the text needs. Safe on a worker thread.
class MatterSummaryPdf final
{
public:
    MatterSummaryPdf() = delete;

    // The PDF bytes; none for a snapshot without text or when no PDF could be written.
    static std::optional<QByteArray> pdfData(const MatterSummaryPDFSnapshot &snapshot);

    // The styled text: title 24 pt bold, subtitle 10 pt, section titles 14 pt semibold, rows as
    // "label<tab>value" in 11 pt with values in a column 125 pt in, footer lines 9 pt. Empty
    // (no blocks with text) for an empty snapshot.
    static std::unique_ptr<QTextDocument> attributedText(const MatterSummaryPDFSnapshot &snapshot);

    static constexpr double kPageWidth = 595;
    static constexpr double kPageHeight = 842;
    static constexpr double kMargin = 40;
    static constexpr double kValueColumn = 125;
};
