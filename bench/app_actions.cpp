// bench-libs: vellox_app vellox_testsupport_app
// The running application over 5,000 and 50,000 synthetic matters, driven as a user drives it:
// the whole application is started in this process (the control socket's client waits on the same
// event loop), and a 2 ms watchdog on the main thread records how long the loop was kept from
// turning during each action (wall, and the main thread's own processor time: "busy").
//
// Test mode (--test-server), driven through the control socket:
//   launch.show    from launching the vellox program (a process of its own, on the same matters)
//                  to its main window exposed: the time a user waits; its processor time to then
//   launch.settled the same process until its start-up work is over (processor time)
//   palette.key    each key of "smith" typed into the command palette, to idle
//   palette.arrow  Down pressed over the palette's rows, to idle
//   matters.open   Go > Matters, to idle
//   matters.sort   a click on each sortable column's header, twice (both orders), to idle
//   filter.key     each key of "smith" typed into the matters filter, to idle
//   rebuild.table  ten index rebuilds with the matters table showing, each to idle
//   dashboard      Go > Dashboard, to idle (three returns, each from the matters page)
//   matters.leave  Go > Dashboard 0, 100, 200, 300 and 400 ms after Go > Matters (the first visit
//                  and visits just after a rebuild, while the table reads the index)
//   search.key     each key of "smith" typed into the dashboard's search, to idle
//   window         a matter window opened, to idle (a conveyancing and a probate matter)
//   tab.<section>  each tab of the matter window chosen, to idle
// Normal mode (the desktop search's index is kept, no control socket):
//   start, and ten rebuilds with the dashboard showing.
// The process's resident size is reported once the start has settled and after the ten rebuilds
// (memory a rebuild leaves behind shows there: an index of 50,000 matters is some 40 MiB).
// Each row gives p50/p95/max of the longest stretch (wall and busy, in ms) and the process's
// processor time per action (every thread, in seconds, from the action to idle).
//
// Floors, the least work the same method must do, measured in the same run:
//   palette.key    ranking the index's matters for the query with PaletteSearch, on the same
//                  threads: the whole index for the first key, after it a narrowed search over the
//                  previous key's matches
//   filter.key     one pass of the index's folded texts for the query
//   launch         the index built alone, in a process of its own (this program, --index-only):
//                  launch.settled's processor time is divided by it
//
// Offscreen unless QT_QPA_PLATFORM says otherwise; under a real X server:
//   QT_QPA_PLATFORM=xcb xvfb-run -a build/bench/bench_app_actions
// VELLOX_BENCH_REPETITIONS sets the starts per case (default 5). VELLOX_BENCH_ACTIONS, a comma-separated
// list of launch, palette, matters, search and window, runs only those groups (default all). VELLOX_BENCH_LOAD=1 keeps
// every processor this process may use busy with a load generator (one spinning process per processor, at the
// normal priority) for the whole run; VELLOX_BENCH_LOAD=session runs that generator in a session of its own, as
// other programs' load is. On two processors: taskset -c 0,1 build/bench/bench_app_actions.
// VELLOX_BENCH_STALL_BUSY_MS lowers the busy time from which VELLOX_BENCH_STALLS prints a gap (16 ms);
// VELLOX_BENCH_SLEEPS=1 prints what the main thread sleeps on whenever it sleeps over 20 ms outside the
// event loop's wait (SleepSampler.h).
// On a virtual machine, bench_processor_holds run beside it tells which stretches the host caused by
// not running a processor at all: the stall lines and its lines carry the same monotonic clock.
#include "ApplicationBench.h"
#include "ControlSocketClient.h"
#include "FloorRatio.h"
#include "StallWatchdog.h"
#include "SyntheticMatters.h"

#include "RunningApplication.h"
#include "SleepSampler.h"

#include "app/ShellApplication.h"
#include "app/TestControlServer.h"
#include "app/services/AppServices.h"
#include "foundation/concurrency/FreeOnWorker.h"
#include "foundation/concurrency/WorkerPool.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/text/FoldedTextFields.h"
#include "foundation/text/SearchFolding.h"
#include "foundation/time/Clock.h"
#include "matters/MatterSearchService.h"
#include "matters/MatterSpotlightIndexer.h"
#include "matters/PaletteSearch.h"
#include "ui/home/MattersTableView.h"
#include "ui/home/model/HomeMatterSearch.h"
#include "ui/home/model/MattersTableModel.h"
#include "ui/shell/MainWindow.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QJsonObject>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
constexpr int kArrowKeys = 10;
constexpr int kRebuilds = 10;
constexpr int kLeaveDelaysMs[] = {0, 100, 200, 300, 400};
// The matters whose windows are opened: a land purchase (its settlement tab) and an estate (its
// institutions and estate tabs), kept in a finalised root of their own beside the synthetic ones.
constexpr const char *kWindowMatters[] = {"2026-90001", "2026-90002"};
constexpr const char *kSections[] = {"details",   "settlement", "institutions", "estate",
                                     "documents", "invoices",   "overview"};

// The samples of one action over every repetition.
struct ActionSamples
{
    std::vector<double> wallMs, busyMs, cpuS;
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

// Lets the event loop run for `ms`.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Whether the group of actions `group` runs (VELLOX_BENCH_ACTIONS names those that do; unset, all).
bool runs(const char *group)
{
    static const QStringList chosen =
        qEnvironmentVariable("VELLOX_BENCH_ACTIONS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    return chosen.isEmpty() || chosen.contains(QLatin1String(group));
}

// Whether the load generator runs in a session of its own (VELLOX_BENCH_LOAD=session): the load of
// other programs, started elsewhere, as a build in another terminal is. The kernel shares the
// processors between sessions first, so such load takes less from this process's main thread than
// spinning processes of its own session (VELLOX_BENCH_LOAD=1 or any other value), which compete with
// it within its own share.
bool loadFromOtherSession()
{
    return qEnvironmentVariable("VELLOX_BENCH_LOAD") == QLatin1String("session");
}

// How the machine is set for this run: loaded or idle, and the processors this process may use.
std::string machineMode()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
    const char *load = !qEnvironmentVariableIsSet("VELLOX_BENCH_LOAD") ? "idle"
        : loadFromOtherSession()                                       ? "loaded-elsewhere"
                                                                       : "loaded";
    return std::string(load) + "/" + std::to_string(processors) + "cpu";
}

class Recorder
{
public:
    // Runs `action`, then waits for the process to be idle (under 5 ms of processor time in 100 ms),
    // and records the longest stretch and the processor time under `name`.
    template <typename Action>
    void measure(const std::string &name, Action &&action)
    {
        StallWatchdog watchdog(name.c_str());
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
    // The resident size once the work before it is over, the release of what it freed included.
    void recordResident(const std::string &name)
    {
        waitForFreedMemoryRelease();
        m_residentMiB[name].push_back(FloorRatio::residentMiB());
    }
    void report(benchmark::State &state, const std::string &mode) const
    {
        const std::string machine = machineMode();
        std::printf("\n%-8s %-6s %-12s %-15s %4s | %27s | %27s | %19s\n", "matters", "mode", "machine", "action", "n",
                    "wall ms p50 / p95 / max", "busy ms p50 / p95 / max", "cpu s p50 / max");
        for (const auto &[name, samples] : m_actions) {
            std::printf(
                "%-8lld %-6s %-12s %-15s %4zu | %8.1f / %8.1f / %7.1f | %8.1f / %8.1f / %7.1f | %8.3f / %8.3f\n",
                (long long)state.range(0), mode.c_str(), machine.c_str(), name.c_str(), samples.wallMs.size(),
                percentile(samples.wallMs, 0.5), percentile(samples.wallMs, 0.95), percentile(samples.wallMs, 1.0),
                percentile(samples.busyMs, 0.5), percentile(samples.busyMs, 0.95), percentile(samples.busyMs, 1.0),
                percentile(samples.cpuS, 0.5), percentile(samples.cpuS, 1.0));
            state.counters[name + "_busy_p50_ms"] = percentile(samples.busyMs, 0.5);
            state.counters[name + "_busy_max_ms"] = percentile(samples.busyMs, 1.0);
            state.counters[name + "_wall_max_ms"] = percentile(samples.wallMs, 1.0);
            state.counters[name + "_cpu_s"] = percentile(samples.cpuS, 0.5);
        }
        // Each action with a floor: the ratio of their medians, busy time (processor time for the
        // launch, whose floor is a process of its own).
        struct Floor
        {
            const char *work;
            const char *floor;
            bool cpu;
        };
        for (const Floor &pair :
             {Floor{"palette.key", "palette.floor", false}, Floor{"filter.key", "filter.floor", false},
              Floor{"launch.settled", "index.floor", true}}) {
            const auto worked = m_actions.find(pair.work);
            const auto floored = m_actions.find(pair.floor);
            if (worked == m_actions.end() || floored == m_actions.end())
                continue;
            const auto &work = pair.cpu ? worked->second.cpuS : worked->second.busyMs;
            const auto &floor = pair.cpu ? floored->second.cpuS : floored->second.busyMs;
            const double ratio = percentile(work, 0.5) / std::max(1e-9, percentile(floor, 0.5));
            std::printf("%-8lld %-6s %-12s %-15s %s p50 against its floor: %.2f\n", (long long)state.range(0),
                        mode.c_str(), machine.c_str(), pair.work, pair.cpu ? "cpu" : "busy", ratio);
            state.counters[std::string(pair.work) + "_ratio"] = ratio;
        }
        for (const auto &[name, mib] : m_residentMiB) {
            std::printf("%-8lld %-6s %-12s %-15s resident MiB p50 / max: %.0f / %.0f\n", (long long)state.range(0),
                        mode.c_str(), machine.c_str(), name.c_str(), percentile(mib, 0.5), percentile(mib, 1.0));
            state.counters[name + "_resident_mib"] = percentile(mib, 1.0);
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, ActionSamples> m_actions;
    std::map<std::string, std::vector<double>> m_residentMiB;
};

// ---- A process of its own ----

// Seconds since boot, the clock a process's start time in /proc is counted on.
double bootSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A process's start (seconds since boot) and processor time (seconds), from /proc/<pid>/stat.
struct ProcessTimes
{
    double started = 0;
    double cpu = 0;
};

std::optional<ProcessTimes> processTimes(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The fields after the command's name (which may hold spaces) in parentheses.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return std::nullopt;
    const double tick = double(sysconf(_SC_CLK_TCK));
    // utime, stime and starttime are fields 14, 15 and 22 of the line, 12, 13 and 20 here.
    return ProcessTimes{fields.at(19).toDouble() / tick, (fields.at(11).toDouble() + fields.at(12).toDouble()) / tick};
}

// The vellox program launched on `matters` until its main window is exposed, then until its
// start-up work is over.
void measureLaunch(Recorder &recorder, const QString &matters)
{
    RunningApplication application;
    application.useMattersRoot(matters);
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && qEnvironmentVariableIsSet("DISPLAY"))
        application.useDisplay(qEnvironmentVariable("DISPLAY"));
    if (!application.layOutPractice() || !application.start()) {
        std::fprintf(stderr, "launching vellox failed: %s\n", qPrintable(application.error()));
        return;
    }
    const qint64 pid = application.process().processId();
    // Answered once the window is on screen: shown, and exposed by the window system.
    const QJsonObject opened = application.control().ask(
        {{QStringLiteral("command"), QStringLiteral("open")}, {QStringLiteral("window"), QStringLiteral("main")}},
        120000);
    const double exposedAt = bootSeconds();
    const std::optional<ProcessTimes> shown = processTimes(pid);
    if (!opened.value(QStringLiteral("ok")).toBool() || !shown) {
        std::fprintf(stderr, "the launched main window did not show\n");
        return;
    }
    recorder.record("launch.show", (exposedAt - shown->started) * 1e3, 0, shown->cpu);
    // Settled: under 10 ms of processor time in 250 ms.
    double before = shown->cpu;
    for (int i = 0; i < 480; ++i) {
        runFor(250);
        const std::optional<ProcessTimes> now = processTimes(pid);
        if (!now)
            break;
        const bool quiet = (now->cpu - before) * 1e3 < 10;
        before = now->cpu;
        if (quiet)
            break;
    }
    recorder.record("launch.settled", (bootSeconds() - shown->started) * 1e3, 0, before);
    (void)application.quit();
}

// The floor of the launch: this program with --index-only, a process that only builds the index of
// `matters` as the application does and ends; its whole processor time, as it tells it when it ends
// (the children this process reaps meanwhile would count in its own figure for them).
void measureIndexAlone(Recorder &recorder, const QString &matters)
{
    QProcess alone;
    alone.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto startedAt = std::chrono::steady_clock::now();
    alone.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--index-only"), matters});
    bool read = false;
    const double cpu = alone.waitForFinished(600000) && alone.exitCode() == 0
        ? QString::fromUtf8(alone.readAllStandardOutput()).trimmed().toDouble(&read)
        : 0;
    if (!read) {
        std::fprintf(stderr, "the index alone failed\n");
        return;
    }
    recorder.record("index.floor",
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startedAt).count(), 0,
                    cpu);
}

int buildIndexAlone(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir support;
    ConfigurationService configuration(support.path(), ConfigurationEnvironment{.unitTestHost = false});
    if (!configuration.setMattersRootPath(QString::fromLocal8Bit(argv[2])))
        return 2;
    class NoDesktopIndex final : public MatterSpotlightIndexer
    {
    public:
        void refresh(const QList<MatterSearchResult> &) override { }
    } indexer;
    MatterSearchService search(configuration, MatterMetadataSource::metadataFile(), indexer);
    const QFuture<void> built = search.buildIndex();
    waitUntil([&] { return built.isFinished(); });
    if (search.indexedMatters().isEmpty())
        return 1;
    workerPool().waitForDone(); // the replaced lists freed on workers count too
    std::printf("%.6f\n", FloorRatio::processCpuSeconds());
    return 0;
}

// ---- The application in this process ----

// The finalised root of the matters whose windows are opened.
QString windowMatters()
{
    static QTemporaryDir dir;
    static const QString root = [] {
        const QString made = dir.filePath(QStringLiteral("Finalised"));
        SyntheticMatters::write(made, int(std::size(kWindowMatters)), [](int index, QJsonObject &metadata) {
            metadata.insert(QStringLiteral("matterNumber"), QLatin1String(kWindowMatters[index]));
            metadata.insert(QStringLiteral("matterType"),
                            index == 0 ? QStringLiteral("Purchase of Land") : QStringLiteral("Estate Administration"));
        });
        return made;
    }();
    return root;
}

ShellApplication::Options options(const QString &matters, bool testMode)
{
    ShellApplication::Options made;
    made.arguments = {QStringLiteral("vellox"), QStringLiteral("--no-notion"), QStringLiteral("--no-notifications")};
    if (testMode) {
        made.arguments << QStringLiteral("--test-server") << QStringLiteral("--test-matters-root") << matters
                       << QStringLiteral("--test-finalised-root") << windowMatters();
        ApplicationBench::practice().setMattersRoot({});
    } else {
        ApplicationBench::practice().setMattersRoot(matters);
    }
    return made;
}

// Starts the application into `shell` and records its first show (in this process); returns once
// the first index is built and the start-up work has settled.
void start(std::optional<ShellApplication> &shell, Recorder &recorder, const QString &matters, bool testMode)
{
    StallWatchdog watchdog("start");
    const double cpuBefore = FloorRatio::processCpuSeconds();
    shell.emplace(options(matters, testMode), Clock::shared(), NotificationHub::shared());
    shell->start();
    waitUntil([&] { return exposed(shell->mainWindow()); });
    recorder.record("start.show", watchdog.longestStallMs(), watchdog.longestBusyStallMs(),
                    FloorRatio::processCpuSeconds() - cpuBefore);
    MatterSearchService &search = shell->services().matterSearch();
    waitUntil([&] { return search.hasFinishedInitialIndex(); });
    ApplicationBench::waitUntilSettled();
    recorder.record("start.settled", watchdog.longestStallMs(), watchdog.longestBusyStallMs(),
                    FloorRatio::processCpuSeconds() - cpuBefore);
    recorder.recordResident("start.settled");
}

// Each key's action lasts `debounce` at least: a field that searches only once typing pauses for
// that long would otherwise be idle before its search started, and the search would go unmeasured.
void typeKeys(Recorder &recorder, ControlSocketClient &control, const QString &id, const std::string &action,
              std::chrono::milliseconds debounce = {})
{
    for (const char key : std::string(kQuery)) {
        recorder.measure(action, [&] {
            if (!control.type(id, QString(QLatin1Char(key))))
                std::fprintf(stderr, "typing into %s failed\n", qPrintable(id));
            if (debounce.count() > 0)
                runFor(int(debounce.count()));
        });
    }
}

// The floors: the same work over the index in memory.
void measureFloors(Recorder &recorder, const MatterSearchService &search)
{
    const PaletteSearch::IndexedMatters indexed{search.indexedMatters(), search.indexedFoldedFields(), {}};
    const QList<FoldedTextFields> folded = search.indexedFoldedFields();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::string query(kQuery);
    PaletteSearch::Narrowing narrowing; // each key after the first searches the previous key's matches
    for (size_t length = 1; length <= query.size(); ++length) {
        const QString typed = QString::fromStdString(query.substr(0, length));
        const FloorRatio::Cost palette = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
            benchmark::DoNotOptimize(PaletteSearch::search(typed, indexed, {}, 8, now, &narrowing));
        });
        recorder.record("palette.floor", palette.wall * 1e3, palette.cpu * 1e3, palette.cpu);
        const FloorRatio::Cost filter = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
            const QString folded0 = foldedForSearch(typed);
            int found = 0;
            for (const FoldedTextFields &fields : folded)
                found += fields.anyContains(folded0) ? 1 : 0;
            benchmark::DoNotOptimize(found);
        });
        recorder.record("filter.floor", filter.wall * 1e3, filter.cpu * 1e3, filter.cpu);
    }
}

// A click on the header of `column`, as the user's pointer gives it.
void clickHeader(MattersTableView &table, int column)
{
    QHeaderView *header = table.table()->horizontalHeader();
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
}

void openMatters(ControlSocketClient &control)
{
    control.invoke(QStringLiteral("menu.go.matters"));
    control.wait(QStringLiteral("matters.filter"));
}

void driveTestMode(Recorder &recorder, ShellApplication &shell, int repetition)
{
    ControlSocketClient control(TestControlServer::defaultSocketPath());
    if (!control.connectToServer()) {
        std::fprintf(stderr, "the control socket did not answer\n");
        return;
    }
    MatterSearchService &search = shell.services().matterSearch();
    measureFloors(recorder, search);

    if (runs("palette")) {
        recorder.measure("palette.open", [&] { control.invoke(QStringLiteral("menu.file.command_palette")); });
        control.wait(QStringLiteral("palette.query"));
        typeKeys(recorder, control, QStringLiteral("palette.query"), "palette.key");
        for (int press = 0; press < kArrowKeys; ++press)
            recorder.measure("palette.arrow", [&] { control.key(QStringLiteral("Down")); });
        control.invoke(QStringLiteral("menu.file.command_palette")); // closes it
        ApplicationBench::waitUntilQuiet(100, 5);
    }

    if (runs("matters")) {
        // The first visit, left while the table may still read the index.
        const int firstDelay = kLeaveDelaysMs[size_t(repetition) % std::size(kLeaveDelaysMs)];
        openMatters(control);
        runFor(firstDelay);
        recorder.measure("matters.leave", [&] { control.invoke(QStringLiteral("menu.go.dashboard")); });

        for (int round = 0; round < 3; ++round) {
            recorder.measure("matters.open", [&] { openMatters(control); });
            if (round == 0) {
                if (auto *table = shell.mainWindow()->findChild<MattersTableView *>()) {
                    for (const int column : {MattersTableModel::clientColumn, MattersTableModel::typeColumn,
                                             MattersTableModel::createdColumn, MattersTableModel::numberColumn}) {
                        for (int click = 0; click < 2; ++click)
                            recorder.measure("matters.sort", [&] { clickHeader(*table, column); });
                    }
                }
                typeKeys(recorder, control, QStringLiteral("matters.filter"), "filter.key");
                for (int rebuild = 0; rebuild < kRebuilds; ++rebuild)
                    recorder.measure("rebuild.table", [&] { (void)search.buildIndex(); });
                recorder.recordResident("after.rebuilds");
            }
            recorder.measure("dashboard", [&] { control.invoke(QStringLiteral("menu.go.dashboard")); });
        }

        // Left while the table reads the index a rebuild has just published.
        for (const int delay : kLeaveDelaysMs) {
            const QFuture<void> built = search.buildIndex();
            waitUntil([&] { return built.isFinished(); });
            openMatters(control);
            runFor(delay);
            recorder.measure("matters.leave", [&] { control.invoke(QStringLiteral("menu.go.dashboard")); });
            ApplicationBench::waitUntilQuiet(100, 5);
        }
    }

    if (runs("search")) {
        control.wait(QStringLiteral("dashboard.search"));
        typeKeys(recorder, control, QStringLiteral("dashboard.search"), "search.key", HomeMatterSearch::kDebounce);
        control.key(QStringLiteral("Escape"));
        ApplicationBench::waitUntilQuiet(100, 5);
    }

    if (runs("window")) {
        for (const char *number : kWindowMatters) {
            const QString window = QStringLiteral("matter:") + QLatin1String(number);
            recorder.measure("window", [&] {
                control.ask({{QStringLiteral("command"), QStringLiteral("open")}, {QStringLiteral("window"), window}});
                control.wait(QStringLiteral("matter.sidebar.overview"), 60000, window);
            });
            for (const char *section : kSections) {
                const QString id = QStringLiteral("matter.sidebar.") + QLatin1String(section);
                if (!control.read(id, window).value(QStringLiteral("ok")).toBool())
                    continue; // not a tab of this matter
                recorder.measure(std::string("tab.") + section, [&] { control.invoke(id, window); });
            }
            control.ask({{QStringLiteral("command"), QStringLiteral("close")}, {QStringLiteral("window"), window}});
            ApplicationBench::waitUntilQuiet(100, 5);
        }
    }
    control.hangUp();
}

void run(benchmark::State &state, bool testMode)
{
    const QString matters = SyntheticMatters::practice(int(state.range(0)));
    const int repetitions = qEnvironmentVariableIsSet("VELLOX_BENCH_REPETITIONS")
        ? qEnvironmentVariableIntValue("VELLOX_BENCH_REPETITIONS")
        : 5;
    Recorder recorder;
    for (auto _ : state) {
        for (int repetition = 0; repetition < repetitions; ++repetition) {
            if (testMode && runs("launch")) {
                measureIndexAlone(recorder, matters);
                measureLaunch(recorder, matters);
            }
            std::optional<ShellApplication> shell;
            start(shell, recorder, matters, testMode);
            if (testMode) {
                driveTestMode(recorder, *shell, repetition);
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

// Keeps the calling process spinning on every processor, for ever.
[[noreturn]] void spin(const cpu_set_t &every)
{
    (void)sched_setaffinity(0, sizeof every, &every);
    volatile unsigned long turns = 0;
    for (;;)
        turns = turns + 1;
}

// Forks a process that ends with this one; true in that child, false in this process.
bool forkTiedChild()
{
    const pid_t parent = getpid();
    if (fork() != 0)
        return false;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) // the parent ended before the tie was made
        _exit(0);
    return true;
}

// One spinning process per processor of the machine, at the normal priority, on every processor
// whatever this process may use; each ends with this process. With `ownSession`, the first of them
// starts a session of its own and the others are its children, so all of them end with it.
void startLoadGenerator(bool ownSession)
{
    // One spinner for each processor this process may use: under taskset the load stays on the
    // processors the application runs on, as it would on a machine of that size.
    cpu_set_t every;
    CPU_ZERO(&every);
    if (sched_getaffinity(0, sizeof every, &every) != 0) {
        for (long cpu = 0; cpu < sysconf(_SC_NPROCESSORS_ONLN); ++cpu)
            CPU_SET(int(cpu), &every);
    }
    const long processors = CPU_COUNT(&every);
    if (ownSession) {
        if (!forkTiedChild())
            return;
        (void)setsid();
        for (long i = 1; i < processors; ++i) {
            if (forkTiedChild())
                break; // a child: it spins as the leader does
        }
        spin(every);
    }
    for (long i = 0; i < processors; ++i) {
        if (forkTiedChild())
            spin(every);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--index-only")
        return buildIndexAlone(argc, argv);
    // Before any thread: the generator's processes are forks of this one.
    if (qEnvironmentVariableIsSet("VELLOX_BENCH_LOAD"))
        startLoadGenerator(loadFromOtherSession());
    ApplicationBench::useOwnFolders();
    if (qEnvironmentVariableIsSet("VELLOX_BENCH_SLEEPS"))
        SleepSampler::start();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
