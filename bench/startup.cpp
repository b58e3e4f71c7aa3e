// bench-libs: vellox_app
// Start-up of the application over 5,000 and 50,000 synthetic matter folders (about 20 KB of
// metadata each): the time until the main window is on screen, the time until the first matter
// index is built, and the longest stall of the main thread on the way (a 2 ms watchdog timer
// measures how late it fires). Targets: main window within 1 s; no stall over 50 ms.
//
// The first start in a process pays once for what later starts find loaded (plugins, fonts, the TLS
// backend), as a real launch does: its longest stall is reported apart from the later starts'. It is
// the first repetition of the first case run (run one case alone to see it for that case).
//
// Each start-up is interleaved with its floor, the least any application must do to show its
// window: a bare main window put on screen and painted (its longest busy stall is reported too).
// Reports the medians of 5 repetitions (3 at 50,000) in CPU (every thread of the process) and wall
// time up to the main window, and their ratios.
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise; under a real X server:
//   QT_QPA_PLATFORM=xcb xvfb-run -a build/bench/bench_startup
#include "ApplicationBench.h"
#include "FloorRatio.h"
#include "StallWatchdog.h"
#include "SyntheticMatters.h"

#include "app/ShellApplication.h"
#include "app/services/AppServices.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/time/Clock.h"
#include "matters/MatterSearchService.h"
#include "ui/shell/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

namespace {

using ApplicationBench::exposed;
using ApplicationBench::waitUntil;
using ApplicationBench::waitUntilSettled;

void BM_StartUpToMainWindow(benchmark::State &state)
{
    const QString matters = SyntheticMatters::practice(int(state.range(0)));
    const int repetitions = state.range(0) >= 50000 ? 3 : 5;
    std::vector<double> settledCpuS;
    std::vector<double> indexCpuS;
    FloorRatio::Samples samples;
    std::vector<double> constructMs;
    std::vector<double> startMs;
    std::vector<double> indexMs;
    double longestStallMs = 0;
    double longestBusyStallMs = 0;
    // The first start in the process, and the later ones.
    static bool firstStartInProcess = true;
    std::optional<double> firstStartStallMs;
    std::optional<double> firstStartBusyStallMs;
    // The bare window's longest busy stall: its show and first paint (the first one in the process
    // also sets up the window system's side).
    double longestFloorBusyStallMs = 0;
    std::optional<double> firstFloorBusyStallMs;
    double laterBusyStallMs = 0;
    qsizetype indexed = 0;
    for (auto _ : state) {
        for (int repetition = 0; repetition < repetitions; ++repetition) {
            std::optional<StallWatchdog> floorWatchdog(std::in_place);
            const auto floor = FloorRatio::measure(FloorRatio::CpuOf::process, [] {
                QMainWindow bare;
                bare.resize(1280, 900);
                bare.show();
                waitUntil([&] { return exposed(&bare); });
            });
            const double floorBusyStallMs = floorWatchdog->longestBusyStallMs();
            floorWatchdog.reset();
            longestFloorBusyStallMs = std::max(longestFloorBusyStallMs, floorBusyStallMs);

            StallWatchdog watchdog;
            QElapsedTimer timer;
            ShellApplication::Options options;
            options.arguments = {QStringLiteral("vellox"),
                                 QStringLiteral("--test-server"),
                                 QStringLiteral("--no-notion"),
                                 QStringLiteral("--no-notifications"),
                                 QStringLiteral("--test-matters-root"),
                                 matters};
            std::optional<ShellApplication> shell;
            const double cpuBefore = FloorRatio::processCpuSeconds();
            const auto window = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
                timer.start();
                shell.emplace(options, Clock::shared(), NotificationHub::shared());
                constructMs.push_back(double(timer.nsecsElapsed()) / 1e6);
                shell->start();
                startMs.push_back(double(timer.nsecsElapsed()) / 1e6);
                waitUntil([&] { return exposed(shell->mainWindow()); });
            });
            samples.add(window, floor);
            MatterSearchService &search = shell->services().matterSearch();
            waitUntil([&] { return search.hasFinishedInitialIndex(); });
            indexMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            indexCpuS.push_back(FloorRatio::processCpuSeconds() - cpuBefore);
            indexed = search.indexedMatters().size();
            waitUntilSettled();
            settledCpuS.push_back(FloorRatio::processCpuSeconds() - cpuBefore);
            longestStallMs = std::max(longestStallMs, watchdog.longestStallMs());
            longestBusyStallMs = std::max(longestBusyStallMs, watchdog.longestBusyStallMs());
            if (std::exchange(firstStartInProcess, false)) {
                firstStartStallMs = watchdog.longestStallMs();
                firstStartBusyStallMs = watchdog.longestBusyStallMs();
                firstFloorBusyStallMs = floorBusyStallMs;
            } else {
                laterBusyStallMs = std::max(laterBusyStallMs, watchdog.longestBusyStallMs());
            }
            shell->shutdown();
        }
    }
    state.counters["matters"] = double(indexed);
    state.counters["built_ms"] = FloorRatio::median(constructMs);
    state.counters["started_ms"] = FloorRatio::median(startMs);
    state.counters["index_built_ms"] = FloorRatio::median(indexMs);
    // Processor time of every thread until the first index, and until the start-up work is over.
    state.counters["index_cpu_s"] = FloorRatio::median(indexCpuS);
    state.counters["settled_cpu_s"] = FloorRatio::median(settledCpuS);
    state.counters["peak_mib"] = FloorRatio::peakResidentMiB();
    state.counters["longest_stall_ms"] = longestStallMs;
    state.counters["longest_busy_stall_ms"] = longestBusyStallMs;
    if (firstStartBusyStallMs) {
        state.counters["first_start_stall_ms"] = *firstStartStallMs;
        state.counters["first_start_busy_stall_ms"] = *firstStartBusyStallMs;
        state.counters["first_floor_busy_stall_ms"] = *firstFloorBusyStallMs;
    }
    state.counters["later_starts_busy_stall_ms"] = laterBusyStallMs;
    state.counters["floor_busy_stall_ms"] = longestFloorBusyStallMs;
    samples.report(state, "main_window");
}
BENCHMARK(BM_StartUpToMainWindow)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    ApplicationBench::useOwnFolders();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
