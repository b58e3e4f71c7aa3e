#include "estatelib/reports/DistributionPDFRenderer.h"

#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

Money money(const char *text)
{
    return Money(Decimal::parse(QString::fromLatin1(text)).value());
}

QDateTime utc(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC);
}

// The PDF's text as pdftotext reads it, and its page count.
struct PdfText
{
    QString text;
    int pages = 0;
};

// What pdftotext with `options` writes for the PDF.
QString pdftotext(const QByteArray &pdf, const QStringList &options)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"report.pdf"_s);
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(pdf);
    out.close();
    QProcess process;
    process.start(u"/usr/bin/pdftotext"_s, QStringList(options) << file << u"-"_s);
    EXPECT_TRUE(process.waitForFinished(30'000));
    return QString::fromUtf8(process.readAllStandardOutput());
}

PdfText readBack(const QByteArray &pdf)
{
    // Compatibility normalisation undoes the typesetter's ligatures ("ﬁ" in "Confirm").
    const QString text = pdftotext(pdf, {}).normalized(QString::NormalizationForm_KC);
    return {text, int(text.count(u'\f'))};
}

// One word of the PDF as pdftotext places it: its page (from 1), text and box in points.
struct PdfWord
{
    int page = 0;
    QString text;
    double top = 0;
    double height = 0;
};

QList<PdfWord> readWords(const QByteArray &pdf)
{
    const QString html = pdftotext(pdf, {u"-bbox"_s});
    static const QRegularExpression tag(
        uR"re(<page |<word xMin="[0-9.]+" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]*)</word>)re"_s);
    QList<PdfWord> words;
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(0) == u"<page "_s) {
            ++page;
            continue;
        }
        const double top = match.captured(1).toDouble();
        // Compatibility normalisation undoes the typesetter's ligatures ("ﬁ" in "Beneficiary").
        words.append({page, match.captured(3).normalized(QString::NormalizationForm_KC), top,
                      match.captured(2).toDouble() - top});
    }
    return words;
}

// Each of `lines` appears in `text`, in this order.
void expectInOrder(const QString &text, const QStringList &lines)
{
    qsizetype from = 0;
    for (const QString &line : lines) {
        const qsizetype at = text.indexOf(line, from);
        ASSERT_GE(at, 0) << "missing or out of order: " << qPrintable(line) << "\n" << qPrintable(text);
        from = at + line.size();
    }
}

Entitlement taker(const QString &label, const char *amount, const QString &capacity, const QString &cite)
{
    return Entitlement{Person{PersonID(), label, std::nullopt},
                       label,
                       {EntitlementCapacity{capacity, money(amount), cite}},
                       money(amount)};
}

Distribution spouseAndIssue()
{
    Distribution distribution;
    distribution.netIntestateEstate = money("1000000");
    distribution.deathDate = utc(2024, 3, 15);
    distribution.entitlements = {taker(u"Surviving spouse"_s, "763575", u"Surviving spouse"_s, u"s 113"_s),
                                 taker(u"Issue"_s, "236425", u"Per stirpes share"_s, u"s 127"_s)};
    distribution.infoNotes = {DistributionNote(DistributionNote::Kind::s115to121SpousePreferentialAcquisition),
                              DistributionNote(DistributionNote::Kind::s140NoHotchpot),
                              DistributionNote::offsetApplied(u"Victoria"_s, money("10000"))};
    distribution.calculatedAt = utc(2026, 1, 2);
    distribution.scheduleRefs = ScheduleRefs::notApplicable(distribution.deathDate);
    distribution.scheduleRefs.cpiQuarter = u"2023-Q4"_s;
    distribution.scheduleRefs.rbaCashRatePct = Decimal::parse(u"4.35").value();
    distribution.scheduleRefs.interestRatePct = Decimal(7);
    distribution.scheduleRefs.interestBeginYear = 2025;
    return distribution;
}

TEST(PdfReportTest, DistributionOnOnePageInOrder)
{
    const auto pdf = DistributionPDFRenderer().render(spouseAndIssue());
    ASSERT_TRUE(pdf.has_value());
    const PdfText read = readBack(*pdf);
    EXPECT_EQ(read.pages, 1);
    expectInOrder(read.text,
                  {u"Intestacy Distribution Estimate"_s, u"Net intestate estate: $1,000,000.00"_s,
                   u"Surviving spouse \u2014 $763,575.00"_s, u"\u2022 Surviving spouse (s 113) \u2014 $763,575.00"_s,
                   u"Issue \u2014 $236,425.00"_s, u"\u2022 Per stirpes share (s 127) \u2014 $236,425.00"_s,
                   u"Sources"_s,
                   u"ss 115\u2013121 \u2014 Spouse may elect to acquire estate property at market value"_s,
                   u"s 140 \u2014 Lifetime gifts do not affect distribution"_s,
                   u"s 106(3) \u2014 statutory legacy offset by Victoria payment of $10,000.00"_s,
                   u"CPI: 2023-Q4; RBA cash rate 4.35% \u2192 interest 7% (year 2025)"_s,
                   u"Estimate only. Confirm against the Succession Act 2006 (NSW) before quoting."_s});
}

TEST(PdfReportTest, ALargeDistributionContinuesOnFurtherPages)
{
    Distribution distribution = spouseAndIssue();
    distribution.entitlements.clear();
    QStringList labels;
    for (int index = 1; index <= 60; ++index) {
        labels.append(u"Beneficiary %1 \u2014 $100.00"_s.arg(index));
        distribution.entitlements.append(
            taker(u"Beneficiary %1"_s.arg(index), "100", u"First cousin share"_s, u"s 131(3)"_s));
    }
    const PdfText read = readBack(DistributionPDFRenderer().render(distribution).value());
    EXPECT_GE(read.pages, 2);
    expectInOrder(read.text, labels + QStringList{u"Sources"_s, u"CPI: 2023-Q4"_s});
    // Every page closes with the disclaimer.
    EXPECT_EQ(read.text.count(u"Estimate only. Confirm against"_s), read.pages);
}

TEST(PdfReportTest, ContinuationPagesKeepTheFontsAndEachTakersHeadingWithItsLine)
{
    Distribution distribution = spouseAndIssue();
    distribution.entitlements.clear();
    for (int index = 1; index <= 40; ++index)
        distribution.entitlements.append(
            taker(u"Beneficiary %1"_s.arg(index), "100", u"First cousin share"_s, u"s 131(3)"_s));
    // Page heights a few points apart move the page breaks across every place in a taker's block.
    for (double height = 420; height < 480; height += 3) {
        DistributionPDFRenderer renderer;
        renderer.pageSize = QSizeF(595.28, height);
        const QList<PdfWord> words = readWords(renderer.render(distribution).value());
        const int pages = words.isEmpty() ? 0 : words.last().page;
        ASSERT_GE(pages, 3) << height;

        // Each kind of line is drawn at one size on every page: headings, capacity lines, footers.
        QHash<QString, QList<double>> heights;
        QHash<int, int> headingsOnPage;
        QHash<int, int> linesOnPage;
        for (const PdfWord &word : words) {
            if (word.text == u"Beneficiary"_s || word.text == u"First"_s || word.text == u"Succession"_s)
                heights[word.text].append(word.height);
            if (word.text == u"Beneficiary"_s)
                ++headingsOnPage[word.page];
            if (word.text == u"First"_s)
                ++linesOnPage[word.page];
        }
        for (auto it = heights.cbegin(); it != heights.cend(); ++it) {
            const auto [lowest, highest] = std::minmax_element(it->cbegin(), it->cend());
            EXPECT_LT(*highest - *lowest, 0.5) << height << " " << qPrintable(it.key());
        }
        EXPECT_GT(heights.value(u"Beneficiary"_s).value(0), heights.value(u"Succession"_s).value(0) + 1) << height;
        EXPECT_GT(heights.value(u"First"_s).value(0), heights.value(u"Succession"_s).value(0) + 1) << height;
        EXPECT_EQ(heights.value(u"Succession"_s).size(), pages) << height;
        // No heading ends a page without its line.
        EXPECT_EQ(headingsOnPage, linesOnPage) << height;
    }
}

TEST(PdfReportTest, QuoteRowsWithAndWithoutGst)
{
    Quote quote;
    quote.input = EstateInput{money("300000"), u"M-2026-0042"_s, true, utc(2026, 12, 11), Jurisdiction::nsw};
    quote.professionalFee = money("1234.55");
    quote.professionalFeeGST = money("123.46");
    quote.filingFee = money("1000");
    quote.total = money("2358.01");
    quote.citations.professionalSchedule.sourceCitation = u"Professional costs instrument"_s;
    quote.citations.filingSchedule.sourceCitation = u"Filing fees instrument"_s;
    quote.calculatedAt = QDateTime(QDate(2026, 12, 11), QTime(1, 0), Qt::UTC);
    const QuotePDFRenderer renderer{QSizeF(595.28, 841.89), 56};

    PdfText read = readBack(renderer.render(quote).value());
    EXPECT_EQ(read.pages, 1);
    expectInOrder(read.text,
                  {u"Probate Cost Estimate"_s, u"M-2026-0042"_s, u"Estate value: $300,000.00"_s, u"Professional fee"_s,
                   u"GST (10%)"_s, u"Filing fee (GST exempt)"_s, u"Total"_s, u"Sources"_s,
                   u"Professional costs instrument"_s, u"Filing fees instrument"_s,
                   u"Estimate only. Actual costs may vary"_s, u"Calculated 11 December 2026"_s});
    for (const char *amount : {"$1,234.55", "$123.46", "$1,000.00", "$2,358.01"})
        EXPECT_TRUE(read.text.contains(QString::fromLatin1(amount))) << amount;

    quote.input.includeGST = false;
    quote.input.matterReference = u""_s;
    read = readBack(renderer.render(quote).value());
    EXPECT_FALSE(read.text.contains(u"GST (10%)"_s));
    EXPECT_FALSE(read.text.contains(u"M-2026"_s));
}

} // namespace
