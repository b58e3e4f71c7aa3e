#include "intake/DocumentTextRecognizer.h"
#include "IntakeFixtures.h"
#include "foundation/files/ImageFileTypes.h"
#include "intake/GraphemeText.h"

#include <Await.h>
#include <TestEnvironment.h>

#include <QColor>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QTransform>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// What the fake reader saw of each picture it was given.
struct SeenPictures
{
    std::mutex mutex;
    QList<QSize> sizes;
    QList<int> dotsPerInch;
    QList<bool> onWhite;
    QList<QThread *> threads;
};

// Reads every picture as its size ("372x250"), or as a fixed text, noting what it was given.
class FakeImageTextReader final : public ImageTextReader
{
public:
    FakeImageTextReader(std::shared_ptr<SeenPictures> seen, QString fixedText)
        : m_seen(std::move(seen)), m_fixedText(std::move(fixedText))
    { }

    QString read(const QImage &image, int dotsPerInch) override
    {
        const std::lock_guard lock(m_seen->mutex);
        m_seen->sizes.append(image.size());
        m_seen->dotsPerInch.append(dotsPerInch);
        m_seen->onWhite.append(image.pixelColor(image.width() - 1, image.height() - 1) == QColor(Qt::white));
        m_seen->threads.append(QThread::currentThread());
        return m_fixedText.isNull() ? QStringLiteral("%1x%2").arg(image.width()).arg(image.height()) : m_fixedText;
    }

private:
    std::shared_ptr<SeenPictures> m_seen;
    QString m_fixedText;
};

// Reads every picture as "page", one at a time as the test lets it: `begun` runs (on the worker)
// and `in` is released as a page is begun, and the page ends once `go` is acquired.
class HeldReader final : public ImageTextReader
{
public:
    HeldReader(QSemaphore &in, QSemaphore &go, std::function<void()> begun = {})
        : m_in(in), m_go(go), m_begun(std::move(begun))
    { }

    QString read(const QImage &, int) override
    {
        if (m_begun)
            m_begun();
        m_in.release();
        m_go.acquire();
        return QStringLiteral("page");
    }

private:
    QSemaphore &m_in;
    QSemaphore &m_go;
    std::function<void()> m_begun;
};

// Reads the pictures it is given as the texts it holds, in turn, noting the shade of each one's
// top left corner and of its bottom right, and keeping each in grey with the resolution it was told.
class TurnReader final : public ImageTextReader
{
public:
    explicit TurnReader(QStringList texts) : m_texts(std::move(texts)) { }

    QString read(const QImage &image, int dotsPerInch) override
    {
        const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        shades.append({grey.pixelColor(2, 2).value(), grey.pixelColor(grey.width() - 3, grey.height() - 3).value()});
        pictures.append({grey, dotsPerInch});
        return m_texts.isEmpty() ? QString() : m_texts.takeFirst();
    }

    QList<std::pair<int, int>> shades;
    QList<std::pair<QImage, int>> pictures;

private:
    QStringList m_texts;
};

class DocumentTextRecognizerTest : public TempFolderTest
{
protected:
    // A recognizer whose pictures are read by the fake reader.
    std::unique_ptr<DocumentTextRecognizer> fakeRecognizer(QString fixedText = {})
    {
        return std::make_unique<DocumentTextRecognizer>(
            [seen = m_seen, fixedText] { return std::make_unique<FakeImageTextReader>(seen, fixedText); });
    }

    std::shared_ptr<SeenPictures> m_seen = std::make_shared<SeenPictures>();
};

// The mean shade of the grey picture over `area`.
double meanShade(const QImage &grey, const QRect &area)
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            sum += grey.constScanLine(y)[x];
    }
    return sum / (double(area.width()) * area.height());
}

QString letters(qsizetype count)
{
    QString text;
    for (qsizetype i = 0; i < count; ++i)
        text += QLatin1Char(char('a' + i % 26));
    return text;
}

} // namespace

TEST_F(DocumentTextRecognizerTest, APdfTextLayerOf201ClustersIsReturnedAsItIsAndOf200IsRecognised)
{
    const QString long201 = letters(201);
    const QString short200 = letters(200);
    IntakeFixtures::writeTextPdf(path(QStringLiteral("long.pdf")), long201);
    IntakeFixtures::writeTextPdf(path(QStringLiteral("short.pdf")), short200);
    const auto recognizer = fakeRecognizer(QStringLiteral("recognised"));

    EXPECT_EQ(await(recognizer->boundedText(path(QStringLiteral("long.pdf")))), long201);
    EXPECT_TRUE(m_seen->sizes.isEmpty());

    EXPECT_EQ(await(recognizer->boundedText(path(QStringLiteral("short.pdf")))), QStringLiteral("recognised\n"));
    ASSERT_EQ(m_seen->sizes.size(), 1);
    constexpr double scale = DocumentTextRecognizer::kRenderScale;
    EXPECT_EQ(m_seen->sizes.at(0), QSize(int(3000 * scale), int(200 * scale)));
}

TEST_F(DocumentTextRecognizerTest, AScanReadsItsFirst12PagesEachFollowedByALineFeedAndPartedByAPageBreak)
{
    // Page n is 100 + n points wide, so each picture says which page it was.
    QList<QSizeF> pages;
    QString expected;
    for (int page = 1; page <= 30; ++page) {
        pages.append(QSizeF(100 + page, 100));
        if (page > 1 && page <= 12)
            expected += QStringLiteral("\f\n");
        if (page <= 12)
            expected += QStringLiteral("%1x%2\n")
                            .arg(int((100 + page) * DocumentTextRecognizer::kRenderScale))
                            .arg(int(100 * DocumentTextRecognizer::kRenderScale));
    }
    IntakeFixtures::writeScannedPdf(path(QStringLiteral("scan.pdf")), pages);
    const auto recognizer = fakeRecognizer();

    EXPECT_EQ(await(recognizer->boundedText(path(QStringLiteral("scan.pdf")))), expected);
    ASSERT_EQ(m_seen->onWhite.size(), 12);
    EXPECT_EQ(m_seen->onWhite.count(true), 12); // drawn on opaque white
}

TEST_F(DocumentTextRecognizerTest, AScannedPageIsDrawnAtItsScansOwnPixelsAndResolution)
{
    // Pages of `points` filled by a picture of `dots` per inch: drawn at the picture's own pixels, the
    // reader told its resolution. A scan longer than pictures are read is drawn at most that long.
    const struct
    {
        const char *why;
        QSizeF points;
        int dots;
        QSize drawn;
        int told;
    } cases[] = {
        // 1653 x 2339 pixels, one row and column more than kRenderScale gives the page.
        {"an A4 scan at 200 dpi", QSizeF(595, 842), 200, QSize(1653, 2339), 200},
        {"a scan at 300 dpi", QSizeF(240, 336), 300, QSize(1000, 1400), 300},
        {"a scan at 150 dpi", QSizeF(240, 336), 150, QSize(500, 700), 150},
        {"a landscape scan", QSizeF(336, 240), 300, QSize(1400, 1000), 300},
        {"a scan at 600 dpi", QSizeF(432, 612), 600, QSize(2476, 3508), 413},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        QImage scan(int(std::lround(c.points.width() * c.dots / 72)), int(std::lround(c.points.height() * c.dots / 72)),
                    QImage::Format_Grayscale8);
        scan.fill(200);
        QPdfWriter writer(path(QStringLiteral("scan.pdf")));
        writer.setResolution(72);
        writer.setPageSize(QPageSize(c.points, QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.drawImage(QRectF(QPointF(0, 0), c.points), scan);
        painter.end();
        m_seen->sizes.clear();
        m_seen->dotsPerInch.clear();

        const auto recognizer = fakeRecognizer(QStringLiteral("page"));
        EXPECT_EQ(await(recognizer->boundedText(path(QStringLiteral("scan.pdf")))), QStringLiteral("page\n"));
        EXPECT_EQ(m_seen->sizes, QList<QSize>{c.drawn});
        EXPECT_EQ(m_seen->dotsPerInch, QList<int>{c.told});
    }
}

TEST_F(DocumentTextRecognizerTest, APageWithoutWidthAddsNothing)
{
    // The PDF reader gives a page with an empty media box the default letter size, so a page without
    // width reaches the recognizer as one narrower than a pixel at the scale pages are drawn at.
    IntakeFixtures::writeRawPdf(path(QStringLiteral("pages.pdf")), {"0 0 0.3 100", "0 0 100 100"});
    const auto recognizer = fakeRecognizer();
    const int side = int(100 * DocumentTextRecognizer::kRenderScale);
    EXPECT_EQ(await(recognizer->boundedText(path(QStringLiteral("pages.pdf")))), QStringLiteral("%1x%1\n").arg(side));
}

TEST_F(DocumentTextRecognizerTest, TheExtensionIsComparedInLowerCase)
{
    const QString layer = letters(250);
    IntakeFixtures::writeTextPdf(path(QStringLiteral("SCAN.PDF")), layer);
    const auto recognizer = fakeRecognizer();
    EXPECT_EQ(await(recognizer->boundedText(path(QStringLiteral("SCAN.PDF")))), layer);
}

TEST_F(DocumentTextRecognizerTest, TheLinesOfATextLayerEndWithALineFeed)
{
    const auto recognizer = fakeRecognizer();
    const QString text = await(recognizer->boundedText(fixturePath(QStringLiteral("intake/death-certificate.pdf"))));
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));
    EXPECT_TRUE(text.contains(QStringLiteral("\nFull name Margaret Anne ELLIS\nGiven names Margaret Anne\n")));
}

TEST_F(DocumentTextRecognizerTest, EveryPictureTypeIntakeTakesIsLoaded)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    for (const QString &extension : intakeImageExtensions()) {
        SCOPED_TRACE(extension.toStdString());
        const QString file = path(QStringLiteral("photo.") + extension.toUpper());
        if (extension == QLatin1String("heic") || extension == QLatin1String("heif")) {
            if (!IntakeFixtures::writeHeic(picture, file))
                GTEST_SKIP() << "libheif has no HEVC encoder here";
        } else {
            ASSERT_TRUE(
                picture.save(file, extension == QLatin1String("jpg") ? "jpeg" : extension.toLatin1().constData()));
        }
        EXPECT_EQ(DocumentTextRecognizer::loadImage(file).size(), picture.size());
    }
}

TEST_F(DocumentTextRecognizerTest, PicturesAreDecodedAtABoundedSizeAndOnesTooLargeToDecodeSaySo)
{
    // A phone's 48-megapixel photograph: decoded at most 3508 pixels long, its shape kept.
    QImage photograph(8000, 6000, QImage::Format_Grayscale8);
    photograph.fill(200);
    ASSERT_TRUE(photograph.save(path(QStringLiteral("phone.jpg")), "jpeg", 60));
    EXPECT_EQ(DocumentTextRecognizer::loadImage(path(QStringLiteral("phone.jpg"))).size(), QSize(3508, 2631));
    EXPECT_EQ(DocumentTextRecognizer::oversizedPicture(path(QStringLiteral("phone.jpg"))), std::nullopt);
    const auto recognizer = fakeRecognizer(QStringLiteral("read"));
    EXPECT_EQ(await(recognizer->boundedText(path(QStringLiteral("phone.jpg")))), QStringLiteral("read"));
    // A photograph is read twice (evenly lit and as taken), each time at most as long.
    ASSERT_EQ(m_seen->sizes.size(), 2);
    for (const QSize &size : std::as_const(m_seen->sizes))
        EXPECT_LE(std::max(size.width(), size.height()), 3508);

    // A scan made smaller keeps stating the resolution of what it became.
    QImage scan(5000, 7000, QImage::Format_Grayscale8);
    scan.fill(255);
    scan.setDotsPerMeterX(23622); // 600 dpi
    scan.setDotsPerMeterY(23622);
    ASSERT_TRUE(scan.save(path(QStringLiteral("scan.png"))));
    const QImage smaller = DocumentTextRecognizer::loadImage(path(QStringLiteral("scan.png")));
    EXPECT_EQ(smaller.height(), 3508);
    EXPECT_NEAR(smaller.width(), 2506, 1);
    EXPECT_NEAR(smaller.dotsPerMeterX(), 23622 * 3508 / 7000, 2);

    // A format that only decodes whole, too large to: nothing decoded, and the reason at hand.
    QImage huge(12000, 12000, QImage::Format_Mono);
    huge.fill(1);
    ASSERT_TRUE(huge.save(path(QStringLiteral("huge.png"))));
    EXPECT_TRUE(DocumentTextRecognizer::loadImage(path(QStringLiteral("huge.png"))).isNull());
    EXPECT_EQ(DocumentTextRecognizer::oversizedPicture(path(QStringLiteral("huge.png"))), QSize(12000, 12000));
}

TEST_F(DocumentTextRecognizerTest, APhotographIsReadEvenlyLitAndAsTakenTheSurerKeptWithTheOtherReadingsDoubts)
{
    // Paper lit from the left: white there, a third darker at the right.
    QImage photograph(900, 1200, QImage::Format_Grayscale8);
    for (int y = 0; y < photograph.height(); ++y) {
        uchar *row = photograph.scanLine(y);
        for (int x = 0; x < photograph.width(); ++x)
            row[x] = uchar(250 - 80 * x / photograph.width());
    }
    ASSERT_TRUE(photograph.save(path(QStringLiteral("photo.png"))));
    const QString doubt(QChar(0xFFFD));
    const struct
    {
        const char *name;
        QString lit;
        QString asTaken;
        QString kept;
    } cases[] = {
        {"the same reading", QStringLiteral("Surname: LOVEJOY\nGiven names: Malcolm Anne"),
         QStringLiteral("Surname: LOVEJOY\nGiven names: Malcolm Anne"),
         QStringLiteral("Surname: LOVEJOY\nGiven names: Malcolm Anne")},
        {"a word read two ways is doubted in the reading kept, a word read once is not",
         QStringLiteral("Surname: LOVEJOY\nGiven names: Maicolm Anne\nDate of birth: 18/09/1983"),
         QStringLiteral("Surname: LOVEJOY\nGiven names: Malcolm Anne\nDate of birth: 18/09/1988\nClass: C"),
         QStringLiteral("Surname: LOVEJOY\nGiven names: Maicolm") + doubt
             + QStringLiteral(" Anne\nDate of birth: 18/09/1983") + doubt},
        {"the reading as taken reads more words surely",
         QStringLiteral("Surname:") + doubt + QStringLiteral(" LOVEJOY") + doubt,
         QStringLiteral("Surname: LOVEJOY\nGiven names: Malcolm Anne\nLicence No.: 79595349"),
         QStringLiteral("Surname: LOVEJOY\nGiven names: Malcolm Anne\nLicence No.: 79595349")},
        {"a line one reading misses entirely is left as the other reads it",
         QStringLiteral("Surname: LOVEJOY\nGiven names: Malcolm Anne"), QStringLiteral("Surname: LOVEJOY\nqq"),
         QStringLiteral("Surname: LOVEJOY\nGiven names: Malcolm Anne")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TurnReader reader({c.lit, c.asTaken});
        EXPECT_EQ(DocumentTextRecognizer::recognizedText(path(QStringLiteral("photo.png")), reader, {}), c.kept);
        // Evenly lit first: its right as white as its left; then as taken, darker at the right.
        ASSERT_EQ(reader.shades.size(), 2);
        EXPECT_GE(reader.shades.at(0).second, 240);
        EXPECT_LT(reader.shades.at(1).second, 200);
    }
}

TEST_F(DocumentTextRecognizerTest, AScanThatReadsAsDoubtedMarksIsReadTurnedAndAReadingOfSureWordsKept)
{
    // A scanned page with a mark near its bottom right corner: turned half round, near its top left.
    QImage page(600, 800, QImage::Format_Grayscale8);
    page.fill(255);
    QPainter painter(&page);
    painter.fillRect(QRect(530, 730, 20, 20), Qt::black);
    painter.end();
    page.setDotsPerMeterX(11811); // 300 dpi
    page.setDotsPerMeterY(11811);
    ASSERT_TRUE(page.save(path(QStringLiteral("scan.png"))));
    const QString marks = QStringLiteral("aq\uFFFD Hb\uFFFD mot\uFFFD 4\uFFFD ").repeated(8);
    const QString print = QStringLiteral("Surname CITIZEN\nGiven names JANE MARY\nDate of birth 01/02/1980\n");
    const QString fewMarks = QStringLiteral("aq\uFFFD Hb\uFFFD Page 2");
    const struct
    {
        const char *what;
        QStringList readings;
        QString kept;
        qsizetype reads;
        int turned; // degrees the kept reading's picture was turned
    } cases[] = {
        {"upright: read once", {print}, print, 1, 0},
        {"fed upside down", {marks, print}, print, 2, 180},
        {"stored on its side", {marks, marks, print}, print, 3, 90},
        {"no turn reads surely: as it lies", {marks, marks, marks, marks}, marks, 4, 0},
        {"nearly blank: read once", {fewMarks}, fewMarks, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TurnReader reader(c.readings);
        EXPECT_EQ(DocumentTextRecognizer::recognizedText(path(QStringLiteral("scan.png")), reader, {}), c.kept);
        ASSERT_EQ(reader.pictures.size(), c.reads);
        const QImage &kept = reader.pictures.at(c.turned == 0 ? 0 : c.reads - 1).first;
        const QImage expected =
            page.transformed(QTransform().rotate(c.turned)).convertToFormat(QImage::Format_Grayscale8);
        EXPECT_EQ(kept.size(), expected.size());
        EXPECT_EQ(kept, expected);
    }
}

TEST_F(DocumentTextRecognizerTest, APhotographInAPdfIsReadAsAPhotographWhereverItIsPlaced)
{
    // A sheet of print, photographed on a desk with the light falling off to the right.
    QImage sheet(800, 1000, QImage::Format_Grayscale8);
    sheet.fill(245);
    QPainter painter(&sheet);
    for (int line = 0; line < 25; ++line)
        painter.fillRect(QRect(80, 80 + line * 34, 420 + (line % 3) * 90, 12), Qt::black);
    painter.end();
    const QImage photograph = IntakeFixtures::photographedPage(sheet, QSize(900, 1200));
    const struct
    {
        const char *why;
        QImage picture;
        QSizeF page;
        QRectF placed;
        bool photographed;
    } cases[] = {
        {"filling its page at a camera's 72 pixels per inch", photograph, QSizeF(900, 1200), QRectF(0, 0, 900, 1200),
         true},
        {"filling its page at a scanner's 300", photograph, QSizeF(216, 288), QRectF(0, 0, 216, 288), true},
        {"placed on an A4 page within margins", photograph, QSizeF(595, 842), QRectF(60, 70, 450, 600), true},
        {"a scan filling its page at 200 dpi", sheet, QSizeF(288, 360), QRectF(0, 0, 288, 360), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        IntakeFixtures::writePicturePdf(path(QStringLiteral("page.pdf")), c.picture, c.page, c.placed);
        TurnReader reader({QStringLiteral("lit"), QStringLiteral("as taken")});
        EXPECT_EQ(DocumentTextRecognizer::recognizedText(path(QStringLiteral("page.pdf")), reader, {}),
                  QStringLiteral("lit\n"));
        if (!c.photographed) {
            // Read once as it was scanned.
            ASSERT_EQ(reader.pictures.size(), 1);
            EXPECT_EQ(reader.pictures.at(0).first.size(), sheet.size());
            EXPECT_EQ(reader.pictures.at(0).second, 200);
            continue;
        }
        // Read twice, evenly lit first: the sheet alone, drawn square-on (no desk along its edges),
        // its right as light as its left.
        ASSERT_EQ(reader.pictures.size(), 2);
        const QImage &lit = reader.pictures.at(0).first;
        const int rim = std::max(2, lit.width() / 100);
        for (const QRect &edge : {QRect(0, 0, lit.width(), rim), QRect(0, lit.height() - rim, lit.width(), rim),
                                  QRect(0, 0, rim, lit.height()), QRect(lit.width() - rim, 0, rim, lit.height())})
            EXPECT_GT(meanShade(lit, edge), 200) << edge.x() << "," << edge.y();
        // Paper without print at the sheet's left and right.
        const QRect left(lit.width() * 3 / 100, lit.height() / 3, lit.width() / 20, lit.height() / 3);
        const QRect right(lit.width() * 90 / 100, lit.height() / 3, lit.width() / 20, lit.height() / 3);
        EXPECT_NEAR(meanShade(lit, left), meanShade(lit, right), 12);
        EXPECT_LT(meanShade(reader.pictures.at(1).first, right), meanShade(reader.pictures.at(1).first, left) - 30);
    }
}

TEST_F(DocumentTextRecognizerTest, UnreadableFilesGiveEmptyText)
{
    writeFile(QStringLiteral("photo.jpg"), QByteArray("\xFF\xD8\xFF\xE0 not really a photograph"));
    writeFile(QStringLiteral("broken.pdf"), QByteArray("%PDF-1.4 and nothing else"));
    DocumentTextRecognizer recognizer; // tesseract's reader: never reached
    for (const QString &name :
         {QStringLiteral("photo.jpg"), QStringLiteral("broken.pdf"), QStringLiteral("gone.png")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(await(recognizer.boundedText(path(name))), QString());
    }
}

TEST_F(DocumentTextRecognizerTest, LongTextKeepsItsFirst5000AndLast2995ClustersAroundTheMarker)
{
    // An emoji of two code units counts once.
    const QString emoji = QStringLiteral("\U0001F600");
    const QString head = emoji + letters(4999);
    const QString tail = letters(2995);
    const QString text = head + QStringLiteral("XYZ") + letters(3) + tail;
    ASSERT_EQ(GraphemeText::count(text), 8001);

    const QString bounded = DocumentTextRecognizer::bounded(text);
    EXPECT_EQ(bounded, head + QStringLiteral("\n[\u2026]\n") + tail);
    EXPECT_EQ(GraphemeText::count(bounded), 8000);
    const QString exact = emoji + letters(7999);
    EXPECT_EQ(DocumentTextRecognizer::bounded(exact), exact);

    // The bound applies to what the reader of pictures gave.
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(path(QStringLiteral("page.png"))));
    const auto recognizer = fakeRecognizer(text);
    EXPECT_EQ(await(recognizer->boundedText(path(QStringLiteral("page.png")))), bounded);
}

TEST_F(DocumentTextRecognizerTest, ReadingRunsOffTheMainThreadWhileTheEventLoopGoesOn)
{
    QSemaphore entered;
    QSemaphore proceed;
    QList<QThread *> threads;
    DocumentTextRecognizer recognizer([&entered, &proceed, &threads] {
        return std::make_unique<HeldReader>(entered, proceed, [&threads] { threads.append(QThread::currentThread()); });
    });
    QList<QSizeF> pages(12, QSizeF(100, 100));
    IntakeFixtures::writeScannedPdf(path(QStringLiteral("scan.pdf")), pages);

    const QFuture<QString> text = recognizer.boundedText(path(QStringLiteral("scan.pdf")));
    // The reading of page 1 has begun and is held; the main thread still runs its events meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([&entered] { return entered.tryAcquire(); }, 60000));
    bool timerRan = false;
    QTimer::singleShot(0, [&timerRan] { timerRan = true; });
    EXPECT_TRUE(QTest::qWaitFor([&timerRan] { return timerRan; }, 60000));
    EXPECT_FALSE(text.isFinished());

    proceed.release(12);
    EXPECT_EQ(await(text), QStringLiteral("page\n") + QString(QStringLiteral("\f\npage\n")).repeated(11));
    ASSERT_EQ(threads.size(), 12);
    EXPECT_EQ(threads.count(QThread::currentThread()), 0);
}

TEST_F(DocumentTextRecognizerTest, AScansFutureReportsThePageBeingRead)
{
    QSemaphore entered;
    QSemaphore proceed;
    DocumentTextRecognizer recognizer([&entered, &proceed] { return std::make_unique<HeldReader>(entered, proceed); });
    // Fifteen pages, of which the first twelve are read.
    IntakeFixtures::writeScannedPdf(path(QStringLiteral("scan.pdf")), QList<QSizeF>(15, QSizeF(100, 100)));
    const QFuture<QString> text = recognizer.boundedText(path(QStringLiteral("scan.pdf")));
    for (int page = 1; page <= 12; ++page) {
        ASSERT_TRUE(QTest::qWaitFor([&entered] { return entered.tryAcquire(); }, 60000)) << page;
        EXPECT_EQ(text.progressMaximum(), 12);
        EXPECT_EQ(text.progressValue(), page);
        proceed.release();
    }
    EXPECT_EQ(await(text), QStringLiteral("page\n") + QString(QStringLiteral("\f\npage\n")).repeated(11));

    // A text layer and a picture are not read by pages.
    IntakeFixtures::writeTextPdf(path(QStringLiteral("letter.pdf")), letters(300));
    const QFuture<QString> layer = recognizer.boundedText(path(QStringLiteral("letter.pdf")));
    EXPECT_FALSE(await(layer).isEmpty());
    EXPECT_EQ(layer.progressMaximum(), 0);
}

TEST_F(DocumentTextRecognizerTest, DestroyingTheRecognizerStopsAScanBetweenPages)
{
    QSemaphore entered;
    QSemaphore proceed;
    auto pagesRead = std::make_shared<std::atomic<int>>(0);
    auto recognizer = std::make_unique<DocumentTextRecognizer>([&entered, &proceed, pagesRead] {
        return std::make_unique<HeldReader>(entered, proceed, [pagesRead] { ++*pagesRead; });
    });
    IntakeFixtures::writeScannedPdf(path(QStringLiteral("scan.pdf")), QList<QSizeF>(12, QSizeF(100, 100)));
    const QFuture<QString> text = recognizer->boundedText(path(QStringLiteral("scan.pdf")));
    ASSERT_TRUE(QTest::qWaitFor([&entered] { return entered.tryAcquire(); }, 60000));

    std::thread destroyer([&recognizer] { recognizer.reset(); });
    // Once the destructor has cancelled the reading, let page 1 finish.
    ASSERT_TRUE(QTest::qWaitFor([&text] { return text.isCanceled(); }, 60000));
    proceed.release(12);
    destroyer.join();
    EXPECT_EQ(pagesRead->load(), 1);
}
