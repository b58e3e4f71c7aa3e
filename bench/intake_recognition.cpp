// bench-libs: vellox_intake
// Text recognition of a 12-page scan (every page drawn and read by tesseract) while the main
// thread's event loop turns: the longest the loop was kept from turning, measured as how late a 2 ms
// timer fires. Target: no wait over 50 ms, since the reading runs on a worker.
//
// Each reading is followed by its floor: the same timer over an idle loop for as long as the reading
// took. Reports the medians of 3 repetitions of the longest wait with and without the reading, their
// ratio, and the reading's wall time.
#include "FloorRatio.h"

#include "intake/DocumentTextRecognizer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kPages = 12;

// A scan: A4 pages holding only a picture of six lines of text each.
QString writeScan(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("scan.pdf"));
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (int page = 1; page <= kPages; ++page) {
        if (page > 1)
            writer.newPage();
        QImage picture(1240, 1754, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter text(&picture);
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(36);
        text.setFont(font);
        for (int line = 0; line < 6; ++line)
            text.drawText(100, 150 + line * 70,
                          QStringLiteral("Page %1, line %2: the estate of the late Jane Citizen").arg(page).arg(line));
        text.end();
        painter.drawImage(QRectF(0, 0, 595, 842), picture);
    }
    painter.end();
    return path;
}

// The longest gap between two firings of a 2 ms timer while the loop runs until `done`.
double longestWaitMs(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(2);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    timer.start();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return double(longest) / 1e6;
}

void BM_RecognizeScanWhileTheLoopTurns(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString scan = writeScan(dir);
    DocumentTextRecognizer recognizer;
    std::vector<double> readingWaits, idleWaits, readingWall;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const QFuture<QString> text = recognizer.boundedText(scan);
        readingWaits.push_back(longestWaitMs([&text] { return text.isFinished(); }));
        const qint64 tookMs = wall.elapsed();
        readingWall.push_back(double(tookMs));
        benchmark::DoNotOptimize(text.result());

        QElapsedTimer idle;
        idle.start();
        idleWaits.push_back(longestWaitMs([&idle, tookMs] { return idle.elapsed() >= tookMs; }));
    }
    state.counters["reading_longest_wait_ms"] = FloorRatio::median(readingWaits);
    state.counters["floor_longest_wait_ms"] = FloorRatio::median(idleWaits);
    state.counters["wait_ratio"] = FloorRatio::median(readingWaits) / FloorRatio::median(idleWaits);
    state.counters["reading_wall_ms"] = FloorRatio::median(readingWall);
}
BENCHMARK(BM_RecognizeScanWhileTheLoopTurns)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
