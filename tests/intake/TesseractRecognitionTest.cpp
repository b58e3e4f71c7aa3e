/*
 * Draws pages with QPainter, saves them as JPEG, PNG or PDF in the fixture's folder, and runs them
 * through DocumentTextRecognizer to see whether the words come back. The pages cover a rotated
 * photograph, scanned PDFs, small type, dot-matrix print, ruled tables and light text on a dark
 * band. Type sizes follow from the dots per inch, as points times dots over 72, so the letters
 * have the pixel height a real scan would give. Painting has to finish before a file is saved or
 * read. The last test needs no picture: it passes word lists straight to
 * TesseractTextReader::confirmAgreedWords.
 */
#include "IntakeFixtures.h"
#include "intake/DocumentTextRecognizer.h"
#include "intake/TesseractTextReader.h"

#include <Await.h>
#include <TestEnvironment.h>

#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStringList>
#include <QTransform>

#include <cmath>

#include <gtest/gtest.h>

// Real readings with tesseract's English model; kept few, since each takes a moment.

namespace {

// Splits on runs of white space and drops empty pieces, so comparisons ignore line breaks and
// spacing and look at the words alone.
QStringList words(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// A page of white paper `width` by `height` pixels, scanned at `dots` to the inch.
QImage whitePage(int dots, int width, int height)
{
    QImage page(width, height, QImage::Format_Grayscale8);
    // A new QImage holds uninitialised pixels, so the paper has to be filled in before anything is
    // drawn on it.
    page.fill(255);
    // QImage keeps its resolution in dots per metre and an inch is 0.0254 m: 200 dots give 7874
    // and 300 give 11811 after rounding.
    page.setDotsPerMeterX(int(std::lround(dots / 0.0254)));
    page.setDotsPerMeterY(int(std::lround(dots / 0.0254)));
    return page;
}

} // namespace

using TesseractRecognitionTest = TempFolderTest;

TEST_F(TesseractRecognitionTest, APhotographTaggedAsTurnedReadsTheSameWordsAsItsUprightTwin)
{
    const QImage upright = IntakeFixtures::textPicture(QStringLiteral("PROBATE INTAKE"), QSize(900, 180));
    // Orientation 6: the stored picture is turned a quarter anticlockwise and shown turned back.
    const QImage stored = upright.transformed(QTransform().rotate(-90));
    writeFile(QStringLiteral("upright.jpg"), IntakeFixtures::jpegWithOrientation(upright, 1));
    writeFile(QStringLiteral("portrait.jpg"), IntakeFixtures::jpegWithOrientation(stored, 6));
    // The stored picture stands 180 wide by 900 high, so the sizes agree only if loadImage has
    // applied the orientation tag. This is checked apart from the reading, to tell a loading
    // failure from a recognition failure.
    EXPECT_EQ(DocumentTextRecognizer::loadImage(path(QStringLiteral("portrait.jpg"))).size(), upright.size());

    DocumentTextRecognizer recognizer;
    const QString uprightText = await(recognizer.boundedText(path(QStringLiteral("upright.jpg"))));
    const QString turnedText = await(recognizer.boundedText(path(QStringLiteral("portrait.jpg"))));
    EXPECT_EQ(words(uprightText), (QStringList{QStringLiteral("PROBATE"), QStringLiteral("INTAKE")}));
    // Compared with the upright reading, so the tag alone must make no difference to the words.
    EXPECT_EQ(words(turnedText), words(uprightText));
}

TEST_F(TesseractRecognitionTest, AScannedPdfPageIsDrawnAndRead)
{
    // A page that holds only a picture of its words: no text layer.
    QPdfWriter writer(path(QStringLiteral("scan.pdf")));
    // At 72 dots to the inch one painter unit is one point, so the 400 by 120 rectangle below
    // covers the 400 by 120 point page exactly. Another resolution would draw the picture at the
    // wrong size.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(400, 120), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    // The picture's 1000 by 300 pixels have the same 10 to 3 shape as the page, so the letters are
    // scaled without being stretched.
    painter.drawImage(QRectF(0, 0, 400, 120),
                      IntakeFixtures::textPicture(QStringLiteral("DEATH CERTIFICATE"), QSize(1000, 300)));
    // Ending the painter writes out the rest of the PDF; until then the file on disk is incomplete
    // and the recognizer could not open it.
    painter.end();

    DocumentTextRecognizer recognizer;
    const QString text = await(recognizer.boundedText(path(QStringLiteral("scan.pdf"))));
    EXPECT_EQ(words(text), (QStringList{QStringLiteral("DEATH"), QStringLiteral("CERTIFICATE")}));
    // Text from a PDF page is expected to end in a line break, which the comparison by words above
    // would not notice.
    EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
}

TEST_F(TesseractRecognitionTest, SmallLabelsOfA200DpiScanComeOutWholeAsAPictureAndAsAScannedPdf)
{
    // A form's labels in 8-point type at 200 dpi: capital letters some 16 pixels high.
    constexpr int kDots = 200;
    // Four inches by one and a half: 800 by 300 pixels.
    QImage page = whitePage(kDots, kDots * 4, kDots * 3 / 2);
    {
        // The inner block destroys the painter before the page is saved and drawn into the PDF, so
        // all painting on the image is done by then.
        QPainter painter(&page);
        QFont font(QStringLiteral("DejaVu Serif"));
        // Integer division: 8 * 200 / 72 gives 22 pixels.
        font.setPixelSize(8 * kDots / 72);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // Label and value share a baseline and are set apart by a wide gap, at x 40 and x 360. No
        // colon is drawn, yet the text expected below has one, so the recognizer must pair the two
        // and add it.
        painter.drawText(QPointF(40, 80), QStringLiteral("Date of death"));
        painter.drawText(QPointF(360, 80), QStringLiteral("12 March 2024"));
        painter.drawText(QPointF(40, 160), QStringLiteral("Usual occupation"));
        painter.drawText(QPointF(360, 160), QStringLiteral("Carpenter"));
    }
    ASSERT_TRUE(page.save(path(QStringLiteral("form.png"))));
    // Converts pixels to points so that the PDF page keeps the scan's real size: 800 pixels at 200
    // dpi make 288 points and 300 make 108. The picture then still has 200 dots to the inch on the
    // page.
    const QSizeF points(page.width() * 72.0 / kDots, page.height() * 72.0 / kDots);
    QPdfWriter writer(path(QStringLiteral("form.pdf")));
    writer.setResolution(72);
    writer.setPageSize(QPageSize(points, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.drawImage(QRectF(QPointF(0, 0), points), page);
    painter.end();

    DocumentTextRecognizer recognizer;
    // The same pixels go through the image route and the PDF route, and both must give the same
    // pairs.
    for (const QString &name : {QStringLiteral("form.png"), QStringLiteral("form.pdf")}) {
        SCOPED_TRACE(name.toStdString());
        const QString text = await(recognizer.boundedText(path(name)));
        EXPECT_TRUE(text.contains(QStringLiteral("Date of death: 12 March 2024"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Usual occupation: Carpenter"))) << text.toStdString();
    }
}

TEST_F(TesseractRecognitionTest, LettersPrintedInDotsAreRead)
{
    // A dot-matrix printer's 12-point letters at 300 dpi: dots three pixels across on a four-pixel
    // grid, a pixel of paper between neighbours.
    constexpr int kDots = 300;
    constexpr int kPitch = 4;
    const QStringList lines{QStringLiteral("MEMBER NUMBER: 55102938"),
                            QStringLiteral("FUND NAME: MALLEE WORKERS SUPER")};
    // The letters are first drawn solid on this sheet, which serves only as a stencil; the page
    // that gets read is built from it dot by dot.
    QImage glyphs(kDots * 6, kDots, QImage::Format_Grayscale8);
    glyphs.fill(255);
    {
        QPainter painter(&glyphs);
        QFont face(QStringLiteral("DejaVu Sans Mono"));
        face.setBold(true);
        // 12 * 300 / 72 gives 50 pixels, about twelve steps of the four-pixel grid to the em.
        face.setPixelSize(12 * kDots / 72);
        painter.setFont(face);
        painter.setPen(Qt::black);
        for (qsizetype line = 0; line < lines.size(); ++line)
            painter.drawText(QPointF(60, 120 + 90 * line), lines.at(line));
    }
    QImage page(glyphs.size(), QImage::Format_Grayscale8);
    page.fill(255);
    // Starting at 1 and stopping a pixel short of the edge keeps each three by three dot inside
    // the image, so the writes at y + dy and x + dx stay in bounds. Centres at 1, 5 and 9 blacken
    // 0 to 2, 4 to 6 and 8 to 10, leaving 3 and 7 as paper.
    for (int y = 1; y + 1 < page.height(); y += kPitch) {
        for (int x = 1; x + 1 < page.width(); x += kPitch) {
            // One pixel at the centre of the dot decides: 128 or lighter counts as paper and
            // leaves no dot, which also settles the grey edges of smoothed letters.
            if (glyphs.constScanLine(y)[x] >= 128)
                continue;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx)
                    page.scanLine(y + dy)[x + dx] = 0;
            }
        }
    }
    // This page is not made by whitePage, so its resolution has to be set here.
    page.setDotsPerMeterX(int(std::lround(kDots / 0.0254)));
    page.setDotsPerMeterY(int(std::lround(kDots / 0.0254)));
    ASSERT_TRUE(page.save(path(QStringLiteral("printout.png"))));

    DocumentTextRecognizer recognizer;
    const QString text = await(recognizer.boundedText(path(QStringLiteral("printout.png"))));
    // Looks for four whole words and leaves the layout of the lines open. A word with one wrong
    // letter fails, since the list is searched for exact matches.
    for (const QString &word :
         {QStringLiteral("MEMBER"), QStringLiteral("55102938"), QStringLiteral("MALLEE"), QStringLiteral("WORKERS")})
        EXPECT_TRUE(words(text).contains(word)) << word.toStdString() << "\n" << text.toStdString();
}

TEST_F(TesseractRecognitionTest, AScansRuledTableWithShadedLabelCellsIsReadCellByCell)
{
    // A statement's details in a ruled table, the labels bold in grey cells: read as one block of
    // lines, its rules swallow the words between them.
    constexpr int kDots = 300;
    // Eight inches by four: 2400 by 1200 pixels.
    QImage page = whitePage(kDots, kDots * 8, kDots * 4);
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Name"), QStringLiteral("Dorothy Example")},
        {QStringLiteral("Member ID"), QStringLiteral("77074006")},
        {QStringLiteral("As at"), QStringLiteral("12 Oct 2024")},
        {QStringLiteral("Total account balance"), QStringLiteral("$510,084.68")},
    };
    {
        QPainter painter(&page);
        QFont heading(QStringLiteral("DejaVu Serif"));
        // 20 * 300 / 72 gives 83 pixels for the heading; the cells' 10 points give 41.
        heading.setPixelSize(20 * kDots / 72);
        heading.setBold(true);
        painter.setFont(heading);
        painter.drawText(QPointF(200, 250), QStringLiteral("Example Workers Super"));
        QFont cell(QStringLiteral("DejaVu Serif"));
        cell.setPixelSize(10 * kDots / 72);
        const int top = 500;
        const int height = 95;
        // Rows follow each other without a gap, at tops 500, 595, 690 and 785, and the value cell
        // begins at x 1000 where the label cell ends, so neighbouring cells share their rules.
        for (int row = 0; row < int(rows.size()); ++row) {
            const QRect label(200, top + row * height, 800, height);
            const QRect value(1000, top + row * height, 1300, height);
            // The shading goes down first; filled in later it would cover the label and part of
            // its border.
            painter.fillRect(label, QColor(224, 224, 224));
            painter.setPen(QPen(Qt::black, 3));
            painter.drawRect(label);
            painter.drawRect(value);
            // QPainter keeps its own copy of the font, so each change of weight takes effect only
            // after another setFont.
            cell.setBold(true);
            painter.setFont(cell);
            painter.drawText(label.adjusted(15, 10, 0, 0), Qt::AlignLeft | Qt::AlignTop, rows.at(row).first);
            cell.setBold(false);
            painter.setFont(cell);
            painter.drawText(value.adjusted(15, 10, 0, 0), Qt::AlignLeft | Qt::AlignTop, rows.at(row).second);
        }
    }
    ASSERT_TRUE(page.save(path(QStringLiteral("table.png"))));

    DocumentTextRecognizer recognizer;
    const QString text = await(recognizer.boundedText(path(QStringLiteral("table.png"))));
    for (const auto &[label, value] : rows)
        EXPECT_TRUE(text.contains(label + QStringLiteral(": ") + value)) << text.toStdString();
}

TEST_F(TesseractRecognitionTest, AnIssuersNamePrintedLightOnADarkBandIsRead)
{
    // A letterhead's strip of dark grey across the page, the issuer's name in white on it, a letter's
    // lines in black below.
    constexpr int kDots = 300;
    QImage page = whitePage(kDots, kDots * 8, kDots * 4);
    {
        QPainter painter(&page);
        // The band runs from y 150 to 380, so the name's baseline at 320 lies well inside it and
        // the letters have dark grey all round them.
        painter.fillRect(QRect(0, 150, page.width(), 230), QColor(60, 60, 60));
        QFont heading(QStringLiteral("DejaVu Sans"));
        heading.setPixelSize(22 * kDots / 72);
        heading.setBold(true);
        painter.setFont(heading);
        painter.setPen(Qt::white);
        painter.drawText(QPointF(180, 320), QStringLiteral("Coastline Insurance"));
        QFont body(QStringLiteral("DejaVu Sans"));
        body.setPixelSize(11 * kDots / 72);
        painter.setFont(body);
        // Without the change back to black, the policy line would be white on white paper.
        painter.setPen(Qt::black);
        painter.drawText(QPointF(180, 600), QStringLiteral("Policy number: HCB-118-402-557"));
    }
    ASSERT_TRUE(page.save(path(QStringLiteral("band.png"))));

    DocumentTextRecognizer recognizer;
    const QString text = await(recognizer.boundedText(path(QStringLiteral("band.png"))));
    // Both lines must come from one reading of the page: the light name must not be gained at the
    // cost of the dark text below it.
    EXPECT_TRUE(text.contains(QStringLiteral("Coastline Insurance"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Policy number: HCB-118-402-557"))) << text.toStdString();
}

TEST_F(TesseractRecognitionTest, ATableRuledAboutItsCellsIsReadRowByRow)
{
    // A schedule's table at 300 dpi: labels in shaded cells, each cell boxed by lines of ink.
    constexpr int kDots = 300;
    QImage page = whitePage(kDots, kDots * 8, kDots * 4);
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Policy number"), QStringLiteral("74102638")},
        {QStringLiteral("Policy type"), QStringLiteral("Home and contents")},
        {QStringLiteral("Policy owner"), QStringLiteral("Shirley Alexander Lovejoy")},
        {QStringLiteral("Sum insured"), QStringLiteral("$380,000")},
    };
    {
        QPainter painter(&page);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(11 * kDots / 72);
        painter.setFont(font);
        painter.drawText(QPointF(200, 250), QStringLiteral("Harbour Mutual Insurance"));
        // A thick rule under the heading, clear of the table, adds ink that belongs to no cell.
        painter.fillRect(QRectF(200, 300, 2000, 6), Qt::black);
        constexpr double kTop = 500;
        constexpr double kRow = 110;
        for (qsizetype row = 0; row < rows.size(); ++row) {
            // Tops fall at 500, 610, 720 and 830, and each baseline lies 70 below its top, so the
            // first row's text sits at 570 in a cell that ends at 610.
            const double top = kTop + double(row) * kRow;
            // Shading, then border, then text: the fill would otherwise hide what was drawn before
            // it, including the rule shared with the row above.
            painter.fillRect(QRectF(200, top, 900, kRow), QColor(224, 224, 224));
            painter.setPen(QPen(Qt::black, 4));
            painter.drawRect(QRectF(200, top, 900, kRow));
            painter.drawRect(QRectF(1100, top, 1100, kRow));
            painter.drawText(QPointF(230, top + 70), rows.at(row).first);
            painter.drawText(QPointF(1130, top + 70), rows.at(row).second);
        }
    }
    ASSERT_TRUE(page.save(path(QStringLiteral("schedule.png"))));

    DocumentTextRecognizer recognizer;
    const QString text = await(recognizer.boundedText(path(QStringLiteral("schedule.png"))));
    for (const auto &[label, value] : rows)
        EXPECT_TRUE(text.contains(label + QStringLiteral(": ") + value)) << text.toStdString();
}

TEST(TesseractTextReaderTest, ADoubtfulWordIsSureOnlyWhereTheOtherReadingReadItAlike)
{
    using Word = PageLayout::Word;
    const QRectF place(500, 200, 220, 40);
    // A Word here is text, box, line number and doubt. The first case is shifted by 6 and 2
    // pixels, has another line number and is itself doubtful, yet still confirms. A shift of 180
    // leaves 40 of 220 pixels shared, which is too little. "0" against "O", three characters, or
    // letters without a figure do not confirm either.
    const struct
    {
        const char *name;
        Word kept;
        QList<Word> other;
        bool doubtful;
    } cases[] = {
        {"the same letters in the same place",
         {QStringLiteral("LF0810243"), place, 3, true},
         {{QStringLiteral("LF0810243"), place.translated(6, 2), 7, true}},
         false},
        {"other letters in the same place",
         {QStringLiteral("LF0810243"), place, 3, true},
         {{QStringLiteral("LFO810243"), place, 7, false}},
         true},
        {"the same letters elsewhere on the page",
         {QStringLiteral("LF0810243"), place, 3, true},
         {{QStringLiteral("LF0810243"), place.translated(0, 400), 9, false}},
         true},
        {"the same letters over a small part of it",
         {QStringLiteral("LF0810243"), place, 3, true},
         {{QStringLiteral("LF0810243"), place.translated(180, 0), 3, false}},
         true},
        {"a word too short to tell",
         {QStringLiteral("F08"), place, 3, true},
         {{QStringLiteral("F08"), place, 3, false}},
         true},
        {"letters alone, which noise is read as",
         {QStringLiteral("ssieaes"), place, 3, true},
         {{QStringLiteral("ssieaes"), place, 3, true}},
         true},
        {"nothing read there", {QStringLiteral("LF0810243"), place, 3, true}, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The second word starts out sure and has no partner in the other reading, which shows
        // that a missing partner does not make a sure word doubtful.
        QList<Word> kept{c.kept, {QStringLiteral("Policy"), QRectF(100, 200, 120, 40), 3, false}};
        // Changes the first list in place; the other reading serves only as evidence.
        TesseractTextReader::confirmAgreedWords(kept, c.other);
        EXPECT_EQ(kept.at(0).doubtful, c.doubtful);
        EXPECT_FALSE(kept.at(1).doubtful);
    }
}
