// bench-libs: vellox_ui_shell
// Start-up of the application over 5,000 synthetic matter folders (about 20 KB of metadata each):
// the time until the main window is on screen, the time until the first matter index is built, and
// the longest stall of the main thread on the way (a 2 ms watchdog timer measures how late it
// fires). Targets: main window within 1 s; no stall over 50 ms.
//
// Each start-up is interleaved with its floor, the least any application must do to show its
// window: a bare main window put on screen. Reports the medians of 5 repetitions in CPU (every
// thread of the process) and wall time up to the main window, and their ratios.
#include "FloorRatio.h"
#include "SyntheticMatters.h"

#include "app/AppServices.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/process/PythonEnvironmentManager.h"
#include "foundation/time/Clock.h"
#include "matters/MatterSearchService.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/ShellApplication.h"
#include "vellox/SourcePaths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

namespace {

constexpr int kMatters = 5000;

qint64 mainThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// How late a 2 ms repeating timer fires, at worst: the longest the event loop was kept from
// turning. Besides the wall-clock gap it keeps the main thread's own processor time over the same
// gap, which is the work that held the loop up (on a loaded machine the wall-clock gap also holds
// the time the thread waited for a processor).
class StallWatchdog final
{
public:
    StallWatchdog()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const qint64 cpu = mainThreadCpuNs();
            m_longest = std::max(m_longest, now - m_last);
            m_longestBusy = std::max(m_longestBusy, cpu - m_lastCpu);
            if (qEnvironmentVariableIsSet("VELLOX_BENCH_STALLS") && now - m_last > 20'000'000)
                fprintf(stderr, "stall %.1f ms (%.1f ms busy) ending at %.1f ms\n", double(now - m_last) / 1e6,
                        double(cpu - m_lastCpu) / 1e6, double(now) / 1e6);
            m_last = now;
            m_lastCpu = cpu;
        });
        m_clock.start();
        m_lastCpu = mainThreadCpuNs();
        m_timer.start();
    }
    double longestStallMs() const { return double(m_longest) / 1e6; }
    double longestBusyStallMs() const { return double(m_longestBusy) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    qint64 m_longest = 0;
    qint64 m_longestBusy = 0;
};

void waitUntil(const std::function<bool()> &condition)
{
    while (!condition())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

bool exposed(QWidget *window)
{
    return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

struct Practice
{
    QTemporaryDir dir;
    QString matters;

    Practice()
    {
        matters = dir.filePath(QStringLiteral("Matters"));
        SyntheticMatters::write(matters, kMatters);
        // The terms, the document-engine set-up and onboarding are behind the user.
        const QString support = dir.filePath(QStringLiteral("data/VelloxDevoz"));
        QDir().mkpath(support + QStringLiteral("/python"));
        writeFile(support + QStringLiteral("/python/.setup_complete"), {});
        writeFile(support + QStringLiteral("/python/.package_version"),
                  QByteArray(PythonEnvironmentManager::kCurrentPackageVersion));
        writeFile(support + QStringLiteral("/config.json"),
                  QJsonDocument(QJsonObject{{QStringLiteral("templates_root_path"),
                                             QStringLiteral(VELLOX_SOURCE_DIR "/examples/templates")}})
                      .toJson());
        QDir().mkpath(dir.filePath(QStringLiteral("config/brenquist")));
        writeFile(dir.filePath(QStringLiteral("config/brenquist/VelloxDevoz.conf")),
                  "[General]\nhasAcceptedTerms=true\nhasCompletedOnboarding=true\n");
    }
    static void writeFile(const QString &path, const QByteArray &data)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(data);
    }
};

Practice &practice()
{
    static Practice instance;
    return instance;
}

void BM_StartUpToMainWindow(benchmark::State &state)
{
    Practice &p = practice();
    FloorRatio::Samples samples;
    std::vector<double> constructMs;
    std::vector<double> startMs;
    std::vector<double> indexMs;
    double longestStallMs = 0;
    double longestBusyStallMs = 0;
    qsizetype indexed = 0;
    for (auto _ : state) {
        for (int repetition = 0; repetition < 5; ++repetition) {
            const auto floor = FloorRatio::measure(FloorRatio::CpuOf::process, [] {
                QMainWindow bare;
                bare.resize(1280, 900);
                bare.show();
                waitUntil([&] { return exposed(&bare); });
            });

            StallWatchdog watchdog;
            QElapsedTimer timer;
            ShellApplication::Options options;
            options.arguments = {QStringLiteral("vellox"),
                                 QStringLiteral("--test-server"),
                                 QStringLiteral("--no-notion"),
                                 QStringLiteral("--no-notifications"),
                                 QStringLiteral("--test-matters-root"),
                                 p.matters};
            std::optional<ShellApplication> shell;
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
            indexed = search.indexedMatters().size();
            longestStallMs = std::max(longestStallMs, watchdog.longestStallMs());
            longestBusyStallMs = std::max(longestBusyStallMs, watchdog.longestBusyStallMs());
            shell->shutdown();
        }
    }
    state.counters["matters"] = double(indexed);
    state.counters["built_ms"] = FloorRatio::median(constructMs);
    state.counters["started_ms"] = FloorRatio::median(startMs);
    state.counters["index_built_ms"] = FloorRatio::median(indexMs);
    state.counters["longest_stall_ms"] = longestStallMs;
    state.counters["longest_busy_stall_ms"] = longestBusyStallMs;
    samples.report(state, "main_window");
}
BENCHMARK(BM_StartUpToMainWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The application's folders in a throw-away place, before anything reads them.
    static QTemporaryDir home;
    setenv("XDG_DATA_HOME", QFile::encodeName(practice().dir.filePath(QStringLiteral("data"))).constData(), 1);
    setenv("XDG_CONFIG_HOME", QFile::encodeName(practice().dir.filePath(QStringLiteral("config"))).constData(), 1);
    setenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()).constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
