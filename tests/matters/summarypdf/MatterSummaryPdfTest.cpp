#include "matters/summarypdf/MatterSummaryPdf.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

struct LoadedPdf
{
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QPdfDocument> document;

    QString text() const
    {
        QString all;
        for (int page = 0; page < document->pageCount(); ++page)
            all += document->getAllText(page).text() + QLatin1Char('\n');
        return all;
    }
};

LoadedPdf load(const QByteArray &bytes)
{
    LoadedPdf pdf;
    pdf.buffer = std::make_unique<QBuffer>();
    pdf.buffer->setData(bytes);
    pdf.buffer->open(QIODevice::ReadOnly);
    pdf.document = std::make_unique<QPdfDocument>();
    pdf.document->load(pdf.buffer.get());
    return pdf;
}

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
    EXPECT_NEAR(size.width(), 595, 1);
    EXPECT_NEAR(size.height(), 842, 1);

    const QString text = pdf.text();
    for (const char *expected : {"Matter Summary", "Estate of the late Pia Ashby", "Clients", "Name", "Tom Brook",
                                 "Blank values", "Printed 4 March 2025", "Confidential"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
    // Sections without rows, and rows without values, show nothing.
    EXPECT_FALSE(text.contains(QStringLiteral("Empty section")));
    EXPECT_FALSE(text.contains(QStringLiteral("Email")));
    EXPECT_FALSE(text.contains(QStringLiteral("Phone")));

    // Text starts at the 40 pt margin.
    const QPdfSelection title = pdf.document->getSelectionAtIndex(0, 0, 14);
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
    EXPECT_EQ(pdf.document->pageCount(), 4);
    const QString text = pdf.text();
    EXPECT_TRUE(text.contains(QStringLiteral("Row 0\tValue 0")) || text.contains(QStringLiteral("Row 0 Value 0")));
    // The text reader splits later pages into single characters: compare without white space.
    QString compact = text;
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(compact.contains(QStringLiteral("Row148Value148Row149Value149")));

    const auto titleOnly = MatterSummaryPdf::pdfData({QStringLiteral("Title"), QString(), {}, {}});
    ASSERT_TRUE(titleOnly.has_value());
    EXPECT_EQ(load(*titleOnly).document->pageCount(), 1);
    EXPECT_EQ(MatterSummaryPdf::pdfData({}), std::nullopt);
}

TEST(MatterSummaryPdfTest, RowsLineUpInTheValueColumn)
{
    const auto document = MatterSummaryPdf::attributedText(sample());
    const QTextBlock row = document->findBlock(0).next().next().next(); // title, subtitle, section title, row
    EXPECT_EQ(row.text(), QStringLiteral("Name\tTom Brook"));
    ASSERT_EQ(row.blockFormat().tabPositions().size(), 1);
    EXPECT_EQ(row.blockFormat().tabPositions().at(0).position, 125);
    EXPECT_EQ(row.blockFormat().bottomMargin(), 4);
}

} // namespace
