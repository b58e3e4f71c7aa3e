// bench-libs: vellox_system z
// Exporting a diagnostics bundle of 6 logs of 10 MB and 44 stored reports (30 diagnostic, 14 metric):
// staging the copies, the manifest, the README and the compressed ZIP written beside its destination.
//
// Each export is interleaved with its floor: reading the same log and report bytes once, deflating
// each file with zlib at the archive's level and writing the compressed bytes to one file. The
// bundle is a compressed archive (these logs shrink to about a sixteenth), so no bundle of those files
// can do less; copying them plainly is not a floor of it. Reports the medians of 3 repetitions in
// CPU and wall time and their ratios (target: at most 3). While the export runs on its worker the
// main thread turns its event loop under the application's own hang watchdog at a 50 ms threshold
// (started for each export, not over the floor, which runs on the main thread); "stalls_over_50ms"
// must stay 0.
#include "FloorRatio.h"
#include "PlainDeflate.h"
#include "foundation/files/AppPaths.h"
#include "foundation/logging/FileLogger.h"
#include "foundation/logging/Logger.h"
#include "foundation/time/Clock.h"
#include "matters/MatterZipExporter.h"
#include "system/DiagnosticReportStore.h"
#include "system/DiagnosticsBundleService.h"
#include "system/HangWatchdog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>

namespace {

constexpr int kLogCount = 6;
constexpr qint64 kLogBytes = 10LL * 1024 * 1024;

// Log-like lines drawn from a fixed vocabulary, as the application's log holds them.
bool writeLog(const QString &file, std::mt19937 &random)
{
    static const char *const words[] = {"Saved",    "matter", "metadata", "Opened", "folder",  "lock",
                                        "released", "render", "template", "index",  "rebuilt", "2026-00042"};
    std::uniform_int_distribution<int> pick(0, int(std::size(words)) - 1);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    qint64 written = 0;
    while (written < kLogBytes) {
        chunk.clear();
        while (chunk.size() < 1024 * 1024) {
            chunk.append("[2026-03-05 08:00:00.000] [INFO] [session:1a2b3c4d] [MatterStore.cpp:120] ");
            for (int i = 0; i < 8; ++i)
                chunk.append(words[pick(random)]).append(' ');
            chunk.append('\n');
        }
        if (out.write(chunk) != chunk.size())
            return false;
        written += chunk.size();
    }
    return true;
}

// The floor: the logs' and reports' bytes deflated the plainest way into the file `output`.
bool deflateInto(const QStringList &files, const QString &output)
{
    QFile sink(output);
    return sink.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && PlainDeflate::deflateFiles(files, MatterZipExporter::kCompressionLevel, &sink) && sink.flush();
}

void BM_DiagnosticsExport(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("VelloxDevoz"));
    AppPaths::setPrivateTempDirectoryOverride(dir.filePath(QStringLiteral("tmp")));
    QDir().mkpath(folder + QStringLiteral("/Logs"));
    std::mt19937 random(20261214);
    SystemClock clock;
    auto logger =
        std::make_unique<Logger>(std::make_unique<FileLogger>(folder + QStringLiteral("/Logs"), 100'000'000, 5, clock));
    for (int i = 0; i < kLogCount; ++i) {
        const QString name = i == 0 ? QStringLiteral("app.log") : QStringLiteral("app_%1.log").arg(1700000000 + i);
        if (!writeLog(folder + QStringLiteral("/Logs/") + name, random)) {
            state.SkipWithError("the synthetic logs could not be written");
            return;
        }
    }
    DiagnosticReportStore reports(folder);
    for (int i = 0; i < 44; ++i) {
        const DiagnosticReportKind kind = i < 30 ? DiagnosticReportKind::diagnostic : DiagnosticReportKind::metric;
        QByteArray report = R"({"type":"crash","signal":11,"frames":[)";
        for (int frame = 0; frame < 40; ++frame)
            report.append(QByteArray("\"/usr/bin/vellox(+0x") + QByteArray::number(i * 100 + frame, 16) + ")\",");
        report.append("\"end\"]}");
        (void)reports.save(report, kind).result();
    }
    DiagnosticsBundleService bundle(DiagnosticsBundleService::Dependencies{.applicationFolder = folder,
                                                                           .reports = reports,
                                                                           .logger = *logger,
                                                                           .clock = clock,
                                                                           .facts = {},
                                                                           .pythonReady = [] { return true; }});

    // Lets the last ping be answered before the watchdog stops.
    const auto answerLastPing = [] {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
    };

    // Started for each export only: the floor runs on the main thread itself.
    std::atomic<int> stalls{0};
    std::atomic<qint64> longestStallMs{0};
    HangWatchdog watchdog(std::chrono::milliseconds(10), std::chrono::milliseconds(50), {},
                          [&stalls, &longestStallMs](const HangWatchdog::Stall &stall) {
                              ++stalls;
                              longestStallMs = std::max<qint64>(longestStallMs, stall.duration.count());
                          });
    // The same event loop with no export running, as long as an export: the stalls this machine
    // gives any main thread meanwhile (a loaded machine does not run it on time).
    const auto idleStalls = [&](double seconds) {
        const int before = stalls;
        const qint64 longestBefore = longestStallMs;
        watchdog.start();
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < qint64(seconds * 1000)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::usleep(500);
        }
        answerLastPing();
        watchdog.stop();
        const int found = stalls - before;
        stalls = before;
        longestStallMs = longestBefore;
        return found;
    };
    int idleStallCount = 0;
    const QString archive = dir.filePath(QStringLiteral("bundle.zip"));
    FloorRatio::Samples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < 3; ++repetition) {
            const QString deflated = dir.filePath(QStringLiteral("floor-%1.deflate").arg(repetition));
            bool floorDone = false;
            bool exported = false;
            const auto floor = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
                floorDone = deflateInto(PlainDeflate::filesBelow(folder + QStringLiteral("/Logs"))
                                            + PlainDeflate::filesBelow(reports.rootDirectory()),
                                        deflated);
            });
            QFile::remove(deflated);
            watchdog.start();
            const auto work = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
                auto future = bundle.exportBundle(archive);
                while (!future.isFinished()) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                    QThread::usleep(500);
                }
                exported = future.result().has_value();
            });
            answerLastPing();
            watchdog.stop();
            if (!floorDone || !exported) {
                state.SkipWithError(floorDone ? "the export failed" : "the floor could not deflate the files");
                return;
            }
            samples.add(work, floor);
            idleStallCount += idleStalls(work.wall);
        }
    }
    samples.report(state, "export");
    state.counters["archive_mb"] = double(QFileInfo(archive).size()) / (1024 * 1024);
    state.counters["stalls_over_50ms"] = stalls.load();
    state.counters["longest_stall_ms"] = double(longestStallMs.load());
    state.counters["idle_stalls_over_50ms"] = idleStallCount;
}
BENCHMARK(BM_DiagnosticsExport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    setenv("VELLOX_UNIT_TEST", "1", 1);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
