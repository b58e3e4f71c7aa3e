/*
 * Checks the finished PDF from outside, by writing it to a temporary file and reading it back with
 * the poppler command line tools. Text, page size and fonts are each taken from a different tool,
 * so these tests need poppler in /usr/bin. The last test runs the statement generator and the PDF
 * writer together, because column alignment depends on both.
 */
#include "estate/pdf/AdjustmentStatementPdf.h"
#include "estate/AdjustmentStatementGenerator.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs a poppler tool on the PDF (its path after `options`, then `trailing`) and gives its output.
QString poppler(const char *tool, const QByteArray &pdf, const QStringList &options, const QStringList &trailing = {})
{
    // The folder and the PDF in it are removed when this object goes out of scope, so it must
    // outlive the process that reads the file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("statement.pdf"));
    QFile file(path);
    // Failures here and below give an empty string, which the callers notice as text they cannot
    // find.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    // Closing writes out what is still buffered; without it the tool could see a cut-off file.
    file.close();
    QProcess process;
    process.start(QStringLiteral("/usr/bin/") + QLatin1String(tool), QStringList(options) << path << trailing);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text with the layout kept.
QString readBack(const QByteArray &pdf)
{
    // The final dash makes pdftotext write to standard output instead of a text file beside the
    // PDF.
    return poppler("pdftotext", pdf, {QStringLiteral("-layout")}, {QStringLiteral("-")});
}

// "Page size: 595 x 842 pts (A4)".
QString pageSize(const QByteArray &pdf)
{
    for (const QString &line : poppler("pdfinfo", pdf, {}).split(QLatin1Char('\n'))) {
        // simplified turns the run of blanks after the colon into one, so the result can be
        // compared as a whole and split by single spaces.
        if (line.startsWith(QLatin1String("Page size:")))
            return line.simplified();
    }
    return {};
}

} // namespace

TEST(AdjustmentStatementPdfTest, OneA4PageInFixedPitchText)
{
    const QString text = QStringLiteral("                  ADJUSTMENT STATEMENT\n\n"
                                        "By sale price                                                  $850,000.00\n"
                                        "Less deposit                                       $85,000.00\n"
                                        "══════════════════════════════════════════════════════════════════════");
    const QByteArray pdf = AdjustmentStatementPdf::pdfData(text);
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    const QString readText = readBack(pdf);
    EXPECT_TRUE(readText.contains(QStringLiteral("ADJUSTMENT STATEMENT"))) << readText.toStdString();
    EXPECT_TRUE(readText.contains(QStringLiteral("$850,000.00")));
    // Fixed pitch keeps the columns: the two amounts end in the same column.
    const QStringList lines = readText.split(QLatin1Char('\n'));
    const auto lineWith = [&](const char *needle) {
        for (const QString &line : lines) {
            if (line.contains(QLatin1String(needle)))
                return line;
        }
        return QString();
    };
    // The distance is measured from the start of the row, so a left margin in the extracted text
    // does not matter. In the source the label takes 13 characters and the blanks 50, which puts
    // the amount at 63.
    EXPECT_EQ(lineWith("By sale price").indexOf(QLatin1String("$850,000.00"))
                  - lineWith("By sale price").indexOf(QLatin1String("By")),
              63);
    EXPECT_TRUE(readText.contains(QString(20, QChar(u'═'))));
    EXPECT_EQ(pageSize(pdf), QStringLiteral("Page size: 595 x 842 pts (A4)"));
    EXPECT_TRUE(poppler("pdffonts", pdf, {}).contains(QLatin1String("DejaVuSansMono")));
}

TEST(AdjustmentStatementPdfTest, ALongTextMakesOneTallerPage)
{
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines.append(QStringLiteral("Line %1").arg(i));
    const QByteArray pdf = AdjustmentStatementPdf::pdfData(lines.join(QLatin1Char('\n')));
    const QString readText = readBack(pdf);
    EXPECT_TRUE(readText.contains(QStringLiteral("Line 1\n")));
    EXPECT_TRUE(readText.contains(QStringLiteral("Line 200")));
    // pdftotext ends each page with a form feed, so one of them means one page.
    EXPECT_EQ(readText.count(QLatin1Char('\f')), 1); // one page
    const QString size = pageSize(pdf);
    ASSERT_TRUE(size.startsWith(QLatin1String("Page size: 595 x "))) << size.toStdString();
    // Counted from zero, field 4 is the height: Page, size:, 595, x, height. It must exceed the
    // 842 points of A4, while the width stays at 595.
    EXPECT_GT(size.section(QLatin1Char(' '), 4, 4).toDouble(), 842);
}

TEST(AdjustmentStatementPdfTest, MillionDollarColumnsStayStraightOnThePage)
{
    SettlementSnapshot snapshot;
    // The figures agree with each other: 12,500,000 less 1,250,000 leaves 11,250,000. Eight-digit
    // amounts are used because they fill the columns more than smaller ones.
    snapshot.settlementDate = {2026, 3, 5};
    snapshot.salePrice = Decimal::parse(QStringLiteral("12500000")).value();
    snapshot.deposit = Decimal::parse(QStringLiteral("1250000")).value();
    snapshot.balancePurchaseMoney = Decimal::parse(QStringLiteral("11250000")).value();
    snapshot.balance = snapshot.balancePurchaseMoney;
    snapshot.balanceLabel = QStringLiteral("to vendor");
    const QString readText =
        readBack(AdjustmentStatementPdf::pdfData(AdjustmentStatementGenerator::practitionerStatement(snapshot, {})));

    // pdftotext drops the blanks at the ends of lines: each amount ends under its heading.
    qsizetype toEnd = -1;
    qsizetype byEnd = -1;
    QStringList byRows;
    QStringList toRows;
    for (const QString &line : readText.split(QLatin1Char('\n'))) {
        // The heading row gives the right edges: To ends two characters after it starts, and By
        // ends with the line.
        if (line.trimmed().startsWith(QLatin1String("To ")) && line.endsWith(QLatin1String(" By"))) {
            toEnd = line.indexOf(QLatin1String("To")) + 2;
            byEnd = line.size();
        } else if (line.startsWith(QLatin1String("By ")) || line.startsWith(QLatin1String("Balance "))) {
            byRows.append(line);
        } else if (line.startsWith(QLatin1String("Less deposit"))) {
            toRows.append(line);
        }
    }
    // Without a heading both edges would stay at -1, and without the row counts the loop below
    // could pass by checking nothing.
    ASSERT_GT(toEnd, 0) << readText.toStdString();
    ASSERT_EQ(byRows.size(), 3) << readText.toStdString();
    ASSERT_EQ(toRows.size(), 1) << readText.toStdString();
    // With trailing blanks gone, the length of a row is the column where its amount ends.
    for (const QString &row : byRows)
        EXPECT_EQ(row.size(), byEnd) << row.toStdString();
    EXPECT_EQ(toRows.first().size(), toEnd) << toRows.first().toStdString();
}
