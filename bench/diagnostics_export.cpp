// bench-libs: vellox_system
// Exporting a diagnostics bundle of 6 logs of 10 MB and 44 stored reports (30 diagnostic, 14 metric):
// staging the copies, the manifest, the README and the ZIP written beside its destination.
//
// Each export is interleaved with its floor: copying the same log and report bytes once into a
// fresh folder, which no bundle of those files can undercut. Reports the medians of 3 repetitions
// in CPU and wall time and their ratios (target: at most 3). While the export runs on its worker the
// main thread turns its event loop under the application's own hang watchdog at a 50 ms threshold;
// "stalls_over_50ms" must stay 0.
#include "FloorRatio.h"
#include "foundation/files/AppPaths.h"
#include "foundation/logging/FileLogger.h"
#include "foundation/logging/Logger.h"
#include "foundation/time/Clock.h"
#include "system/DiagnosticReportStore.h"
#include "system/DiagnosticsBundleService.h"
#include "system/HangWatchdog.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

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

bool copyTree(const QString &from, const QString &to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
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

    std::atomic<int> stalls{0};
    HangWatchdog watchdog(std::chrono::milliseconds(10), std::chrono::milliseconds(50), {},
                          [&stalls](const HangWatchdog::Stall &) { ++stalls; });
    watchdog.start();

    const QString archive = dir.filePath(QStringLiteral("bundle.zip"));
    FloorRatio::Samples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < 3; ++repetition) {
            const QString copy = dir.filePath(QStringLiteral("floor-%1").arg(repetition));
            bool copied = false;
            bool exported = false;
            const auto floor = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
                copied = copyTree(folder + QStringLiteral("/Logs"), copy + QStringLiteral("/Logs"))
                    && copyTree(reports.rootDirectory(), copy + QStringLiteral("/MetricKit"));
            });
            QDir(copy).removeRecursively();
            const auto work = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
                auto future = bundle.exportBundle(archive);
                while (!future.isFinished()) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                    QThread::usleep(500);
                }
                exported = future.result().has_value();
            });
            if (!copied || !exported) {
                state.SkipWithError(copied ? "the export failed" : "the floor could not copy the files");
                return;
            }
            samples.add(work, floor);
        }
    }
    // Lets the last ping be answered before counting.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    watchdog.stop();
    samples.report(state, "export");
    state.counters["archive_mb"] = double(QFileInfo(archive).size()) / (1024 * 1024);
    state.counters["stalls_over_50ms"] = stalls.load();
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
