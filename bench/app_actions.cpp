// bench-libs: vellox_app vellox_testsupport_app
// The running application over 5,000 and 50,000 synthetic matters, driven as a user drives it:
// the whole application is started in this process (the control socket's client waits on the same
// event loop), and a 2 ms watchdog on the main thread records how long the loop was kept from
// turning during each action (wall, and the main thread's own processor time: "busy").
//
// Test mode (--test-server), driven through the control socket:
//   start          from making the application to the main window on screen (the first show)
//   palette.key    each key of "smith" typed into the command palette, to idle
//   matters.open   Go > Matters, to idle
//   filter.key     each key of "smith" typed into the matters filter, to idle
//   rebuild.table  ten index rebuilds with the matters table showing, each to idle
//   dashboard      Go > Dashboard, to idle (three returns, each from the matters page)
//   window         a matter window opened and its Documents tab chosen, to idle
// Normal mode (the desktop search's index is kept, no control socket):
//   start, and ten rebuilds with the dashboard showing.
// The process's resident size is reported once the start has settled and after the ten rebuilds
// (memory a rebuild leaves behind shows there: an index of 50,000 matters is some 40 MiB).
// Each row gives p50/p95/max of the longest stretch (wall and busy, in ms) and the process's
// processor time per action (every thread, in seconds, from the action to idle).
//
// Floors, the same work with the index already in memory, measured in the same run:
//   palette.key    ranking the index's matters for the query (PaletteSearch over its list)
//   filter.key     one pass of the index's folded texts for the query
//
// Offscreen unless QT_QPA_PLATFORM says otherwise; under a real X server:
//   QT_QPA_PLATFORM=xcb xvfb-run -a build/bench/bench_app_actions
// VELLOX_BENCH_REPETITIONS sets the starts per case (default 3 at 5,000, 1 at 50,000).
#include "ApplicationBench.h"
#include "ControlSocketClient.h"
#include "FloorRatio.h"
#include "StallWatchdog.h"
#include "SyntheticMatters.h"

#include "app/ShellApplication.h"
#include "app/TestControlServer.h"
#include "app/services/AppServices.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/text/FoldedTextFields.h"
#include "foundation/text/SearchFolding.h"
#include "foundation/time/Clock.h"
#include "matters/MatterSearchService.h"
#include "matters/PaletteSearch.h"
#include "ui/shell/MainWindow.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using ApplicationBench::exposed;
using ApplicationBench::waitUntil;

constexpr auto kQuery = "smith";

// The samples of one action over every repetition.
struct ActionSamples
{
    std::vector<double> wallMs, busyMs, cpuS;
};

constexpr int kRebuilds = 10;

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

class Recorder
{
public:
    // Runs `action`, then waits for the process to be idle (under 5 ms of processor time in 100 ms),
    // and records the longest stretch and the processor time under `name`.
    template <typename Action>
    void measure(const std::string &name, Action &&action)
    {
        StallWatchdog watchdog;
        const double cpuBefore = FloorRatio::processCpuSeconds();
        action();
        ApplicationBench::waitUntilQuiet(100, 5);
        record(name, watchdog.longestStallMs(), watchdog.longestBusyStallMs(),
               FloorRatio::processCpuSeconds() - cpuBefore);
    }
    void record(const std::string &name, double wallMs, double busyMs, double cpuS)
    {
        ActionSamples &samples = m_actions[name];
        samples.wallMs.push_back(wallMs);
        samples.busyMs.push_back(busyMs);
        samples.cpuS.push_back(cpuS);
    }
    // The resident size once the work before it is over.
    void recordResident(const std::string &name) { m_residentMiB[name].push_back(FloorRatio::residentMiB()); }
    void report(benchmark::State &state, const std::string &mode) const
    {
        std::printf("\n%-8s %-8s %-15s %6s | %27s | %27s | %9s\n", "matters", "mode", "action", "n",
                    "wall ms p50 / p95 / max", "busy ms p50 / p95 / max", "cpu s p50");
        for (const auto &[name, samples] : m_actions) {
            std::printf("%-8lld %-8s %-15s %6zu | %8.1f / %8.1f / %7.1f | %8.1f / %8.1f / %7.1f | %9.3f\n",
                        (long long)state.range(0), mode.c_str(), name.c_str(), samples.wallMs.size(),
                        percentile(samples.wallMs, 0.5), percentile(samples.wallMs, 0.95),
                        percentile(samples.wallMs, 1.0), percentile(samples.busyMs, 0.5),
                        percentile(samples.busyMs, 0.95), percentile(samples.busyMs, 1.0),
                        percentile(samples.cpuS, 0.5));
            state.counters[name + "_busy_p50_ms"] = percentile(samples.busyMs, 0.5);
            state.counters[name + "_busy_max_ms"] = percentile(samples.busyMs, 1.0);
            state.counters[name + "_wall_max_ms"] = percentile(samples.wallMs, 1.0);
            state.counters[name + "_cpu_s"] = percentile(samples.cpuS, 0.5);
        }
        // Each action with a floor: the ratio of their medians, busy time.
        for (const auto &[work, floor] :
             {std::pair{"palette.key", "palette.floor"}, std::pair{"filter.key", "filter.floor"}}) {
            const auto worked = m_actions.find(work);
            const auto floored = m_actions.find(floor);
            if (worked == m_actions.end() || floored == m_actions.end())
                continue;
            const double ratio = percentile(worked->second.busyMs, 0.5) / percentile(floored->second.busyMs, 0.5);
            std::printf("%-8lld %-8s %-15s busy p50 against its floor: %.2f\n", (long long)state.range(0), mode.c_str(),
                        work, ratio);
            state.counters[std::string(work) + "_ratio"] = ratio;
        }
        for (const auto &[name, mib] : m_residentMiB) {
            std::printf("%-8lld %-8s %-15s resident MiB p50 / max: %.0f / %.0f\n", (long long)state.range(0),
                        mode.c_str(), name.c_str(), percentile(mib, 0.5), percentile(mib, 1.0));
            state.counters[name + "_resident_mib"] = percentile(mib, 1.0);
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, ActionSamples> m_actions;
    std::map<std::string, std::vector<double>> m_residentMiB;
};

ShellApplication::Options options(const QString &matters, bool testMode)
{
    ShellApplication::Options made;
    made.arguments = {QStringLiteral("vellox"), QStringLiteral("--no-notion"), QStringLiteral("--no-notifications")};
    if (testMode) {
        made.arguments << QStringLiteral("--test-server") << QStringLiteral("--test-matters-root") << matters;
        ApplicationBench::practice().setMattersRoot({});
    } else {
        ApplicationBench::practice().setMattersRoot(matters);
    }
    return made;
}

// Starts the application into `shell` and records its first show; returns once the first index is
// built and the start-up work has settled.
void start(std::optional<ShellApplication> &shell, Recorder &recorder, const QString &matters, bool testMode)
{
    StallWatchdog watchdog;
    const double cpuBefore = FloorRatio::processCpuSeconds();
    shell.emplace(options(matters, testMode), Clock::shared(), NotificationHub::shared());
    shell->start();
    waitUntil([&] { return exposed(shell->mainWindow()); });
    recorder.record("start.show", watchdog.longestStallMs(), watchdog.longestBusyStallMs(),
                    FloorRatio::processCpuSeconds() - cpuBefore);
    MatterSearchService &search = shell->services().matterSearch();
    waitUntil([&] { return search.hasFinishedInitialIndex(); });
    const double indexCpu = FloorRatio::processCpuSeconds() - cpuBefore;
    ApplicationBench::waitUntilSettled();
    recorder.record("start.settled", watchdog.longestStallMs(), watchdog.longestBusyStallMs(),
                    FloorRatio::processCpuSeconds() - cpuBefore);
    recorder.record("start.index", 0, 0, indexCpu);
    recorder.recordResident("start.settled");
}

void typeKeys(Recorder &recorder, ControlSocketClient &control, const QString &id, const std::string &action)
{
    for (const char key : std::string(kQuery)) {
        recorder.measure(action, [&] {
            if (!control.type(id, QString(QLatin1Char(key))))
                std::fprintf(stderr, "typing into %s failed\n", qPrintable(id));
        });
    }
}

// The floors: the same work over the index in memory.
void measureFloors(Recorder &recorder, const MatterSearchService &search)
{
    const QList<PaletteMatterInput> offered = search.paletteMatters();
    QList<FoldedTextFields> folded;
    folded.reserve(offered.size());
    for (const PaletteMatterInput &matter : offered)
        folded.append(matter.foldedFields);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::string query(kQuery);
    for (size_t length = 1; length <= query.size(); ++length) {
        const QString typed = QString::fromStdString(query.substr(0, length));
        const FloorRatio::Cost palette = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
            benchmark::DoNotOptimize(PaletteSearch::search(typed, offered, {}, 8, now));
        });
        recorder.record("palette.floor", palette.wall * 1e3, palette.cpu * 1e3, palette.cpu);
        const FloorRatio::Cost filter = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
            const QString folded0 = foldedForSearch(typed);
            int found = 0;
            for (const FoldedTextFields &fields : std::as_const(folded))
                found += fields.anyContains(folded0) ? 1 : 0;
            benchmark::DoNotOptimize(found);
        });
        recorder.record("filter.floor", filter.wall * 1e3, filter.cpu * 1e3, filter.cpu);
    }
}

void driveTestMode(Recorder &recorder, ShellApplication &shell)
{
    ControlSocketClient control(TestControlServer::defaultSocketPath());
    if (!control.connectToServer()) {
        std::fprintf(stderr, "the control socket did not answer\n");
        return;
    }
    MatterSearchService &search = shell.services().matterSearch();
    measureFloors(recorder, search);

    recorder.measure("palette.open", [&] { control.invoke(QStringLiteral("menu.file.command_palette")); });
    control.wait(QStringLiteral("palette.query"));
    typeKeys(recorder, control, QStringLiteral("palette.query"), "palette.key");
    control.invoke(QStringLiteral("menu.file.command_palette")); // closes it
    ApplicationBench::waitUntilQuiet(100, 5);

    for (int round = 0; round < 3; ++round) {
        recorder.measure("matters.open", [&] {
            control.invoke(QStringLiteral("menu.go.matters"));
            control.wait(QStringLiteral("matters.filter"));
        });
        if (round == 0) {
            typeKeys(recorder, control, QStringLiteral("matters.filter"), "filter.key");
            for (int rebuild = 0; rebuild < kRebuilds; ++rebuild)
                recorder.measure("rebuild.table", [&] { (void)search.buildIndex(); });
            recorder.recordResident("after.rebuilds");
        }
        recorder.measure("dashboard", [&] { control.invoke(QStringLiteral("menu.go.dashboard")); });
    }

    const QString window = QStringLiteral("matter:2025-00001");
    recorder.measure("window", [&] {
        control.ask({{QStringLiteral("command"), QStringLiteral("open")}, {QStringLiteral("window"), window}});
        control.wait(QStringLiteral("matter.sidebar.documents"), 60000, window);
        control.invoke(QStringLiteral("matter.sidebar.documents"), window);
    });
    control.ask({{QStringLiteral("command"), QStringLiteral("close")}, {QStringLiteral("window"), window}});
    ApplicationBench::waitUntilQuiet(100, 5);
    control.hangUp();
}

void run(benchmark::State &state, bool testMode)
{
    const QString matters = SyntheticMatters::practice(int(state.range(0)));
    const int repetitions = qEnvironmentVariableIsSet("VELLOX_BENCH_REPETITIONS")
        ? qEnvironmentVariableIntValue("VELLOX_BENCH_REPETITIONS")
        : (state.range(0) >= 50000 ? 1 : 3);
    Recorder recorder;
    for (auto _ : state) {
        for (int repetition = 0; repetition < repetitions; ++repetition) {
            std::optional<ShellApplication> shell;
            start(shell, recorder, matters, testMode);
            if (testMode) {
                driveTestMode(recorder, *shell);
            } else {
                for (int rebuild = 0; rebuild < kRebuilds; ++rebuild)
                    recorder.measure("rebuild.dashboard", [&] { (void)shell->services().matterSearch().buildIndex(); });
                recorder.recordResident("after.rebuilds");
            }
            shell->shutdown();
            shell.reset();
            ApplicationBench::waitUntilQuiet(100, 5);
        }
    }
    state.counters["peak_mib"] = FloorRatio::peakResidentMiB();
    state.counters["resident_mib"] = FloorRatio::residentMiB();
    recorder.report(state, testMode ? "test" : "normal");
}

void BM_TestMode(benchmark::State &state)
{
    run(state, true);
}
void BM_NormalMode(benchmark::State &state)
{
    run(state, false);
}
BENCHMARK(BM_TestMode)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_NormalMode)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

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
