#pragma once

#include <QByteArray>
#include <QString>

// Prints a PDF the caller has drawn. The window implements it: a window-modal print dialog, then
// every page rendered onto a printer of its own with zero margins, fitted to the page and turned to
// its orientation. It returns at once; what the user then chooses is not reported back.
class PdfPrinter
{
public:
    virtual ~PdfPrinter() = default;

    // `pdf` is a readable PDF; `jobName` names the print job.
    virtual void printPdf(const QByteArray &pdf, const QString &jobName) = 0;
};
