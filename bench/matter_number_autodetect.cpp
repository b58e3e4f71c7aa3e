// bench-libs: vellox_settings_model
// Auto-detecting the next matter number on a practice with 10,000 matter folders in the matters root
// and 20,000 in the finalised root: the scan lists both roots off the main thread, then the number,
// the firm-wide counter and config.json are written.
//
// Each auto-detect is interleaved with its floor, the least any scan must do: list the two roots
// once. Reports the medians of 7 repetitions in CPU (every thread of the process) and wall time,
// their ratios, the ratios of the scan alone (the auto-detect also writes the counter and
// config.json, each flushed to disk), and the longest the main thread's event loop was kept from
// turning during an auto-detect. Targets: a ratio of at most 2, no main-thread stall over 50 ms.
#include "FloorRatio.h"
#include "PlainListing.h"
#include "StallWatchdog.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/time/Clock.h"
#include "matters/MatterLockManager.h"
#include "matters/ProcessIdentity.h"
#include "platform/DialogService.h"
#include "ui/settings/model/MatterNumberingModel.h"
#include "ui/settings/model/SettingsSaveFeedback.h"
#include "ui/settings/model/SettingsSaver.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kOpenFolders = 10000;
constexpr int kFinalisedFolders = 20000;

// Auto-detect asks nothing.
class NoDialogs final : public DialogService
{
protected:
    void presentAlert(const AlertRequest &, QObject *, AlertAnswer) override { }
    void presentFilePanel(const FilePanelRequest &, QObject *, PathsAnswer) override { }
};

struct Practice
{
    Practice()
    {
        matters = dir.filePath(QStringLiteral("matters"));
        finalised = dir.filePath(QStringLiteral("finalised"));
        make(matters, kOpenFolders, 20000);
        make(finalised, kFinalisedFolders, 0);
    }
    static void make(const QString &root, int count, int firstNumber)
    {
        QDir folder;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("2025-%1 SMITH - Conveyancing Purchase")
                                     .arg(firstNumber + i + 1, 5, 10, QLatin1Char('0'));
            if (!folder.mkpath(QDir(root).filePath(name)))
                qFatal("could not make a matter folder");
        }
    }

    // Lists both roots once.
    int floor() const
    {
        int names = 0;
        for (const QString &root : {matters, finalised})
            PlainListing::listFolder(QFile::encodeName(root), [&names](const char *) { ++names; });
        return names;
    }

    QTemporaryDir dir;
    QString matters;
    QString finalised;
};

void BM_MatterNumberAutoDetect(benchmark::State &state)
{
    static Practice practice;
    Clock &clock = Clock::shared();
    NotificationHub hub;
    MatterLockManager locks(ProcessIdentity::system(), clock, hub);
    NoDialogs dialogs;
    ConfigurationService configuration(practice.dir.filePath(QStringLiteral("support")),
                                       ConfigurationService::Environment{.unitTestHost = false});
    configuration.setMattersRootPath(practice.matters);
    configuration.setFinalisedMattersRootPath(practice.finalised);
    SettingsSaveFeedback feedback(clock);
    SettingsSaver saver(SettingsSaver::Services{.configuration = configuration, .feedback = feedback, .clock = clock});
    FloorRatio::Samples samples;
    FloorRatio::Samples scans;
    std::vector<double> stalls;
    std::vector<double> busyStalls;
    for (auto _ : state) {
        for (int repetition = 0; repetition < 7; ++repetition) {
            int names = 0;
            const auto floor = FloorRatio::measure(FloorRatio::CpuOf::process, [&] { names = practice.floor(); });
            MatterScanResult scanned;
            const auto scan = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
                scanned = locks.scanMatterNumbers(practice.matters, {practice.finalised});
            });
            configuration.setNextSequentialNumber(1);
            MatterNumberingModel numbering({configuration, locks, saver, dialogs, clock});
            StallWatchdog watch;
            const auto detect = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
                QEventLoop loop;
                QObject::connect(&feedback, &SettingsSaveFeedback::messageChanged, &loop, &QEventLoop::quit);
                numbering.autoDetectNextNumber();
                loop.exec();
            });
            // The counter file joins the folders after the first auto-detect.
            const bool floorListed = names >= kOpenFolders + kFinalisedFolders;
            if (!floorListed || configuration.nextSequentialNumber() != kOpenFolders + 20000 + 1) {
                state.SkipWithError(!floorListed ? "the floor failed" : "the next number is wrong");
                return;
            }
            feedback.dismiss();
            samples.add(detect, floor);
            scans.add(scan, floor);
            stalls.push_back(watch.longestStallMs());
            busyStalls.push_back(watch.longestBusyStallMs());
        }
    }
    state.counters["folders"] = kOpenFolders + kFinalisedFolders;
    state.counters["longest_main_thread_stall_ms"] = *std::max_element(stalls.begin(), stalls.end());
    state.counters["longest_main_thread_busy_ms"] = *std::max_element(busyStalls.begin(), busyStalls.end());
    state.counters["scan_cpu_ratio"] = FloorRatio::median(scans.workCpu) / FloorRatio::median(scans.floorCpu);
    state.counters["scan_wall_ratio"] = FloorRatio::median(scans.workWall) / FloorRatio::median(scans.floorWall);
    samples.report(state, "autodetect");
}

BENCHMARK(BM_MatterNumberAutoDetect)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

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
