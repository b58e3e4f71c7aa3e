/*
 * Renders summary snapshots to PDF bytes and reads them back to check text, page count and layout.
 * Qt's PDF module, through load() and LoadedPdf, answers for page count, page size and text; the
 * external pdftotext program, through boxesOf() and find(), answers for the place of single words
 * in points. The last test skips rendering and looks at the text document made from the same
 * snapshot, so a layout failure can be traced to the document or to the drawing of it. The tests
 * share no state beyond the fixed sample() snapshot.
 */
#include "matters/summarypdf/MatterSummaryPdf.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The document keeps reading from the buffer after loading, so both travel together. Members are
// destroyed in reverse order, which makes the document go before its buffer: keep the buffer
// declared first. Both are on the heap, so the document's pointer to the buffer stays valid when
// the struct is moved.
struct LoadedPdf
{
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QPdfDocument> document;

    QString text() const
    {
        QString all;
        // The line break after each page keeps the last word of one page from running into the
        // first word of the next.
        for (int page = 0; page < document->pageCount(); ++page)
            all += document->getAllText(page).text() + QLatin1Char('\n');
        return all;
    }
};

LoadedPdf load(const QByteArray &bytes)
{
    LoadedPdf pdf;
    pdf.buffer = std::make_unique<QBuffer>();
    // QBuffer ignores setData() once it is open, so the bytes go in before open().
    pdf.buffer->setData(bytes);
    pdf.buffer->open(QIODevice::ReadOnly);
    pdf.document = std::make_unique<QPdfDocument>();
    pdf.document->load(pdf.buffer.get());
    return pdf;
}

// The sections cover three cases: a filled row beside a blank one, a section with no rows, and a
// section whose only row is blank.
MatterSummaryPDFSnapshot sample()
{
    return {QStringLiteral("Matter Summary"),
            QStringLiteral("2025-00042 · Estate of the late Pia Ashby"),
            {{QStringLiteral("Clients"),
              {{QStringLiteral("Name"), QStringLiteral("Tom Brook")}, {QStringLiteral("Email"), QString()}}},
             {QStringLiteral("Empty section"), {}},
             {QStringLiteral("Blank values"), {{QStringLiteral("Phone"), QString()}}}},
            {QStringLiteral("Printed 4 March 2025"), QStringLiteral("Confidential")}};
}

TEST(MatterSummaryPdfTest, OnePageA4WithTheSnapshotText)
{
    const auto bytes = MatterSummaryPdf::pdfData(sample());
    ASSERT_TRUE(bytes.has_value());
    const LoadedPdf pdf = load(*bytes);
    ASSERT_EQ(pdf.document->status(), QPdfDocument::Status::Ready);
    ASSERT_EQ(pdf.document->pageCount(), 1);
    const QSizeF size = pdf.document->pagePointSize(0);
    // A4 is 210 x 297 mm, which is 595.28 x 841.89 pt; the tolerance of 1 covers the rounding.
    EXPECT_NEAR(size.width(), 595, 1);
    EXPECT_NEAR(size.height(), 842, 1);

    const QString text = pdf.text();
    for (const char *expected : {"Matter Summary", "Estate of the late Pia Ashby", "Clients", "Name", "Tom Brook",
                                 "Blank values", "Printed 4 March 2025", "Confidential"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
    // Sections without rows, and rows without values, show nothing.
    EXPECT_FALSE(text.contains(QStringLiteral("Empty section")));
    // The title "Blank values" is expected above although its only row is dropped: a section
    // disappears for having no rows, not for having no visible ones.
    EXPECT_FALSE(text.contains(QStringLiteral("Email")));
    EXPECT_FALSE(text.contains(QStringLiteral("Phone")));

    // Text starts at the 40 pt margin.
    const QPdfSelection title = pdf.document->getSelectionAtIndex(0, 0, 14);
    // "Matter Summary" has 14 characters, so the selection covers just the title while it is the
    // first text on the page.
    ASSERT_TRUE(title.isValid());
    EXPECT_NEAR(title.boundingRectangle().left(), 40, 3);
    EXPECT_NEAR(title.boundingRectangle().top(), 40, 8);
}

TEST(MatterSummaryPdfTest, LongSnapshotsContinueOnFurtherPages)
{
    MatterSummaryPDFSnapshot snapshot{QStringLiteral("Screening Report"), QStringLiteral("Subtitle"), {}, {}};
    MatterSummaryPDFSnapshot::Section section{QStringLiteral("Matches"), {}};
    for (int i = 0; i < 150; ++i)
        section.rows.append({QStringLiteral("Row %1").arg(i), QStringLiteral("Value %1").arg(i)});
    snapshot.sections.append(section);
    const auto bytes = MatterSummaryPdf::pdfData(snapshot);
    ASSERT_TRUE(bytes.has_value());
    const LoadedPdf pdf = load(*bytes);
    // The exact count depends on fonts, margins and row spacing together, so a change to one of
    // them can move it without any row being lost.
    EXPECT_EQ(pdf.document->pageCount(), 4);
    const QString text = pdf.text();
    // The tab between label and value may be extracted as a tab or as a space.
    EXPECT_TRUE(text.contains(QStringLiteral("Row 0\tValue 0")) || text.contains(QStringLiteral("Row 0 Value 0")));
    // The text reader splits later pages into single characters: compare without white space.
    QString compact = text;
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    // The last two rows, with their values and in order, show that nothing is cut off at the end.
    EXPECT_TRUE(compact.contains(QStringLiteral("Row148Value148Row149Value149")));

    const auto titleOnly = MatterSummaryPdf::pdfData({QStringLiteral("Title"), QString(), {}, {}});
    ASSERT_TRUE(titleOnly.has_value());
    EXPECT_EQ(load(*titleOnly).document->pageCount(), 1);
    // A snapshot with nothing in it gives no PDF at all, whereas a title alone is enough for a
    // page.
    EXPECT_EQ(MatterSummaryPdf::pdfData({}), std::nullopt);
}

// A word or a line as pdftotext places it on its page, in points from the top left.
struct Box
{
    QString text;
    QRectF rect;
};

struct PageBoxes
{
    QList<Box> words;
};

// The boxes of page 1 as `pdftotext -bbox-layout` reads them from the bytes.
PageBoxes boxesOf(const QByteArray &pdf)
{
    PageBoxes boxes;
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("summary.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return boxes;
    // Closing flushes the buffered bytes, so pdftotext finds the whole file.
    file.close();
    QProcess process;
    // The final "-" sends the result to standard output, where it is read below.
    process.start(QStringLiteral("/usr/bin/pdftotext"),
                  {QStringLiteral("-bbox-layout"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                   QStringLiteral("1"), file.fileName(), QStringLiteral("-")});
    // waitForFinished() is also false when the program could not be started, so a missing
    // pdftotext is reported here too.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << process.readAllStandardError().toStdString();
        return boxes;
    }
    QXmlStreamReader xml(process.readAllStandardOutput());
    const auto rectOf = [&xml] {
        const QXmlStreamAttributes a = xml.attributes();
        const QPointF topLeft(a.value(QLatin1StringView("xMin")).toDouble(),
                              a.value(QLatin1StringView("yMin")).toDouble());
        return QRectF(
            topLeft,
            QPointF(a.value(QLatin1StringView("xMax")).toDouble(), a.value(QLatin1StringView("yMax")).toDouble()));
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"word") {
            // The rectangle is taken first, because readElementText() moves the reader on to the
            // end tag, which has no attributes.
            const QRectF rect = rectOf();
            boxes.words.append({xml.readElementText(), rect});
        }
    }
    return boxes;
}

// Returns the first box whose text matches exactly, or null. The pointer leads into the list given
// and holds only while that list lives unchanged.
const Box *find(const QList<Box> &boxes, const QString &text)
{
    for (const Box &box : boxes) {
        if (box.text == text)
            return &box;
    }
    return nullptr;
}

TEST(MatterSummaryPdfTest, MarginsAndTabStopsAreDrawnInPoints)
{
    const QString longValue = QStringLiteral("A value long enough to wrap onto a second line of the value column, "
                                             "which is all the space that is left right of it");
    const MatterSummaryPDFSnapshot snapshot{
        QStringLiteral("Matter Summary"),
        QStringLiteral("Subtitle"),
        {{QStringLiteral("Parties"),
          {{QStringLiteral("Name"), QStringLiteral("Tom Brook")},
           {QStringLiteral("Address"), longValue},
           {QStringLiteral("Phone"), QStringLiteral("0400 000 000")},
           {QStringLiteral("A label far wider than the column"), QStringLiteral("Pushed")}}}},
        {QStringLiteral("Confidential")}};
    const auto bytes = MatterSummaryPdf::pdfData(snapshot);
    ASSERT_TRUE(bytes.has_value());
    const PageBoxes page = boxesOf(*bytes);

    // Labels at the 40 pt margin, values in the column 125 pt further in; a wider label pushes its
    // value to the next default tab stop, 250 pt in.
    const QList<std::pair<const char *, double>> columns = {{"Matter", 40},  {"Name", 40},  {"Tom", 165},
                                                            {"Address", 40}, {"0400", 165}, {"Pushed", 290}};
    // The expected places are 40 + 125 = 165 and 40 + 250 = 290. Only first words are looked up,
    // since each box holds a single word.
    for (const auto &[word, x] : columns) {
        const Box *box = find(page.words, QString::fromUtf8(word));
        ASSERT_TRUE(box) << word;
        EXPECT_NEAR(box->rect.left(), x, 1.5) << word;
    }
    // The loop has already asserted that "Matter" and "0400" are on the page, so find() does not
    // return null for them.
    EXPECT_NEAR(find(page.words, QStringLiteral("Matter"))->rect.top(), 40, 8);

    // A row's spacing after is 4 pt: rows stand 4 pt further apart than the lines within a row.
    const double phoneTop = find(page.words, QStringLiteral("0400"))->rect.top();
    const QStringList valueWords = longValue.split(QLatin1Char(' '));
    QList<double> tops; // of the long value's lines
    // Collects one top for each line of the long value; tops less than 1 pt apart count as the
    // same line. The bound at phoneTop matters because "A" and "the" also occur in the wide label
    // below the phone row.
    for (const Box &word : page.words) {
        if (valueWords.contains(word.text) && word.rect.top() < phoneTop
            && std::none_of(tops.begin(), tops.end(), [&](double top) { return std::abs(top - word.rect.top()) < 1; }))
            tops.append(word.rect.top());
    }
    std::sort(tops.begin(), tops.end());
    // With fewer than two lines the value has not wrapped and tops[1] would not exist.
    ASSERT_GE(tops.size(), 2);
    // If lines stood 15 pt apart, the next row would start 19 pt below the last line, and the
    // difference is the 4 pt of spacing.
    const double withinRow = tops[1] - tops[0];
    const double betweenRows = phoneTop - tops.last();
    EXPECT_NEAR(betweenRows - withinRow, 4, 0.5);
}

TEST(MatterSummaryPdfTest, RowsLineUpInTheValueColumn)
{
    const auto document = MatterSummaryPdf::attributedText(sample());
    const QTextBlock row = document->findBlock(0).next().next().next(); // title, subtitle, section title, row
    EXPECT_EQ(row.text(), QStringLiteral("Name\tTom Brook"));
    // One explicit stop only: a label that has passed it falls through to the default stops, as
    // "Pushed" does in the test above.
    ASSERT_EQ(row.blockFormat().tabPositions().size(), 1);
    EXPECT_EQ(row.blockFormat().tabPositions().at(0).position, 125);
    EXPECT_EQ(row.blockFormat().bottomMargin(), 4);
}

} // namespace
