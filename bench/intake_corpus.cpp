// bench-libs: vellox_intake
// Document intake over a folder of scans with sidecars (scripts/make-intake-corpus writes one):
// every picture or PDF that has a `<file>.expected.json` beside it is read through the pipeline the
// application runs (text recognition with tesseract, the classification, the kind's extractor and
// its proposal) and its proposed fields are compared with the sidecar's, after the kind's own
// normalisation: dates as dates, other values by their letters and digits, ignoring case.
//
// Prints, for the working designs and apart for the held-out ones (the sidecar's "set"), per kind,
// per print (the file name's last part: 300dpi, 200dpi, scan (PDF), photo, photo48) and overall:
// the pages, the kinds told right, the fields expected, found (recall), wrong values proposed, and
// the seconds of one core per page. Page-by-page misses and wrong values are shown for the working
// designs only; the held-out ones are counted, never shown. Pages are read side by side, each reader on one
// core (tesseract's threads limited to one). The floor: tesseract's plain transcript of the first
// page of each kind, on one core, against the same page's full reading; the ratio is reported.
// Targets on the held-out designs: recall of 85 % on 300 dpi scans, 75 % on photographs and 60 % on
// 200 dpi scans and image-only PDFs; no wrong value on 300 dpi scans and at most 0.5 % of the fields
// overall; at most 5 s of one core per page.
//
//   bench_intake_corpus [FOLDER] [--jobs N]     (FOLDER defaults to build/intake-corpus)
#include "intake/DocumentKind.h"
#include "intake/DocumentKindCues.h"
#include "intake/DocumentTextRecognizer.h"
#include "intake/IntakeDates.h"
#include "intake/IntakeDocumentType.h"
#include "intake/RuleBasedDocumentReader.h"
#include "intake/TesseractTextReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <tesseract/baseapi.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Tesseract's own transcript of a picture, with its defaults: the least a reading of the page does.
class PlainReader final : public ImageTextReader
{
public:
    QString read(const QImage &image, int dotsPerInch) override
    {
        tesseract::TessBaseAPI engine;
        if (engine.Init(nullptr, "eng") != 0)
            return {};
        const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        engine.SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
        if (dotsPerInch >= 70)
            engine.SetSourceResolution(dotsPerInch);
        char *text = engine.GetUTF8Text();
        const QString result = QString::fromUtf8(text);
        delete[] text;
        engine.End();
        return result;
    }
};

struct Page
{
    QString path;
    QString expectedKind;
    QJsonObject expected;
    bool heldOut = false;
    bool floor = false;
    // Filled by the reading.
    QString text;
    double seconds = 0;
    double floorSeconds = 0;
};

struct Tally
{
    int pages = 0;
    int kindsRight = 0;
    int expected = 0;
    int found = 0;
    int wrong = 0;
    double seconds = 0;
};

QString comparable(const QString &value)
{
    if (const std::optional<QDate> date = parseIntakeDate(value))
        return date->toString(Qt::ISODate);
    QString kept;
    for (const QChar c : value.toCaseFolded()) {
        if (c.isLetterOrNumber())
            kept.append(c);
    }
    return kept;
}

QString printOf(const QString &path)
{
    const QString stem = QFileInfo(path).completeBaseName();
    const qsizetype dash = stem.lastIndexOf(QLatin1Char('-'));
    return dash == -1 ? QStringLiteral("other") : stem.sliced(dash + 1);
}

void printRow(const QString &name, const Tally &tally)
{
    const double recall = tally.expected ? 100.0 * tally.found / tally.expected : 100.0;
    const double wrong = tally.expected ? 100.0 * tally.wrong / tally.expected : 0.0;
    std::printf("%-18s %5d %6d %8d %6d %7.1f%% %6d %6.2f%% %8.2f\n", qPrintable(name), tally.pages, tally.kindsRight,
                tally.expected, tally.found, recall, tally.wrong, wrong,
                tally.pages ? tally.seconds / tally.pages : 0.0);
}

void printTable(const QString &heading, const QMap<QString, Tally> &rows)
{
    std::printf("\n%-18s %5s %6s %8s %6s %8s %6s %7s %8s\n", qPrintable(heading), "pages", "kind", "expected", "found",
                "recall", "wrong", "wrong%", "s/page");
    for (auto row = rows.cbegin(); row != rows.cend(); ++row)
        printRow(row.key(), row.value());
}

} // namespace

int main(int argc, char **argv)
{
    // Each reader on one core: tesseract's threads are OpenMP's, limited before the runtime starts.
    setenv("OMP_THREAD_LIMIT", "1", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);

    QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../intake-corpus"));
    int jobs = 4;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        if (arguments.at(index) == QLatin1String("--jobs") && index + 1 < arguments.size())
            jobs = std::max(1, arguments.at(++index).toInt());
        else
            folder = arguments.at(index);
    }

    QList<Page> pages;
    QSet<QString> floorKinds;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        if (name.endsWith(QLatin1String(".expected.json")))
            continue;
        QFile sidecar(dir.filePath(name + QStringLiteral(".expected.json")));
        if (!sidecar.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject expected = QJsonDocument::fromJson(sidecar.readAll()).object();
        Page page;
        page.path = dir.filePath(name);
        page.expectedKind = expected.value(QStringLiteral("kind")).toString();
        page.expected = expected.value(QStringLiteral("fields")).toObject();
        page.heldOut = expected.value(QStringLiteral("set")).toString() == QLatin1String("held-out");
        page.floor = !floorKinds.contains(page.expectedKind);
        floorKinds.insert(page.expectedKind);
        pages.append(page);
    }
    if (pages.isEmpty()) {
        std::fprintf(stderr, "No scans with sidecars in %s (scripts/make-intake-corpus writes a corpus).\n",
                     qPrintable(QDir::cleanPath(folder)));
        return 1;
    }
    std::printf("Reading %lld pages of %s, %d at a time, each on one core\n", qlonglong(pages.size()),
                qPrintable(QDir::cleanPath(folder)), jobs);
    std::fflush(stdout);

    QThreadPool pool;
    pool.setMaxThreadCount(jobs);
    QMutex progress;
    int done = 0;
    QtConcurrent::blockingMap(&pool, pages, [&progress, &done, total = pages.size()](Page &page) {
        const CancellationToken never;
        TesseractTextReader reader(intakeLabels(), intakeLabelConcepts());
        const double start = threadCpuSeconds();
        page.text = DocumentTextRecognizer::bounded(DocumentTextRecognizer::recognizedText(page.path, reader, never));
        page.seconds = threadCpuSeconds() - start;
        if (page.floor) {
            PlainReader plain;
            const double floorStart = threadCpuSeconds();
            (void)DocumentTextRecognizer::recognizedText(page.path, plain, never);
            page.floorSeconds = threadCpuSeconds() - floorStart;
        }
        const QMutexLocker lock(&progress);
        std::fprintf(stderr, "\r%d/%lld", ++done, qlonglong(total));
    });
    std::fprintf(stderr, "\n");

    // Classification and extraction as the application makes them, on the main thread.
    RuleBasedDocumentReader model;
    // Index 0: the working designs; 1: the held-out ones.
    QMap<QString, Tally> byKind[2];
    QMap<QString, Tally> byPrint[2];
    Tally overall[2];
    double floorSeconds = 0;
    double floorReadSeconds = 0;
    const bool verbose = qEnvironmentVariableIsSet("INTAKE_BENCH_VERBOSE");
    for (const Page &page : pages) {
        const DocumentKind kind = DocumentKindCues::classify(page.text);
        QHash<QString, QString> proposed;
        if (const IntakeDocumentType *type = intakeDocumentType(kind)) {
            const IntakeDocumentType::Result result = type->extract(model, page.text, {}, {}).result();
            if (result) {
                for (const IntakeField &field : result->fields) {
                    if (!field.proposedValue.isEmpty())
                        proposed.insert(field.key, field.proposedValue);
                }
            }
        }
        const bool shown = !page.heldOut;
        Tally tally;
        tally.pages = 1;
        tally.kindsRight = rawValue(kind) == page.expectedKind ? 1 : 0;
        tally.seconds = page.seconds;
        for (auto field = page.expected.constBegin(); field != page.expected.constEnd(); ++field) {
            ++tally.expected;
            const auto value = proposed.constFind(field.key());
            if (value == proposed.constEnd()) {
                if (verbose && shown)
                    std::printf("%s: missed %s\n", qPrintable(QFileInfo(page.path).fileName()),
                                qPrintable(field.key()));
            } else if (comparable(*value) == comparable(field.value().toString())) {
                ++tally.found;
            } else {
                ++tally.wrong;
                if (shown)
                    std::printf("%s: wrong %s = \"%s\" (expected \"%s\")\n",
                                qPrintable(QFileInfo(page.path).fileName()), qPrintable(field.key()),
                                qPrintable(*value), qPrintable(field.value().toString()));
            }
        }
        if (!tally.kindsRight && shown)
            std::printf("%s: read as %s\n", qPrintable(QFileInfo(page.path).fileName()), qPrintable(rawValue(kind)));
        if (verbose && shown)
            std::printf("---- %s\n%s\n", qPrintable(QFileInfo(page.path).fileName()), qPrintable(page.text));
        const auto add = [&tally](Tally &into) {
            into.pages += tally.pages;
            into.kindsRight += tally.kindsRight;
            into.expected += tally.expected;
            into.found += tally.found;
            into.wrong += tally.wrong;
            into.seconds += tally.seconds;
        };
        const int set = page.heldOut ? 1 : 0;
        add(byKind[set][page.expectedKind]);
        add(byPrint[set][printOf(page.path)]);
        add(overall[set]);
        if (page.floor) {
            floorSeconds += page.floorSeconds;
            floorReadSeconds += page.seconds;
        }
    }
    for (const int set : {0, 1}) {
        std::printf("\n== %s designs ==\n", set == 0 ? "working" : "held-out");
        printTable(QStringLiteral("kind"), byKind[set]);
        printTable(QStringLiteral("print"), byPrint[set]);
        printTable(QStringLiteral("overall"), {{QStringLiteral("all"), overall[set]}});
    }
    std::printf("\nfloor (tesseract's plain transcript, %lld pages): %.2f s/page; reading %.2f s/page; ratio %.2f\n",
                qlonglong(floorKinds.size()), floorSeconds / double(floorKinds.size()),
                floorReadSeconds / double(floorKinds.size()), floorSeconds > 0 ? floorReadSeconds / floorSeconds : 0.0);
    return 0;
}
