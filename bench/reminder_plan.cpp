// bench-libs: vellox_reminders
// The reminder plan over 5,000 and 50,000 synthetic matter folders (about 20 KB of metadata each).
// The plan is built on a worker and reads the matters side by side on the application's thread pool; the
// main thread only waits in its event loop and publishes the result.
//
// Each plan is interleaved with its floor, the least any plan must do, on the same thread pool: list
// the matters root, then read every matter's metadata file and parse it with QJsonDocument, the
// folders side by side. Reports the medians of 5 repetitions (3 at 50,000) in CPU (every thread of
// the process) and wall time and their ratios. The plan's own target is under one second at 5,000.
#include "FloorRatio.h"
#include "SyntheticMatters.h"
#include "foundation/concurrency/WorkerPool.h"
#include "reminders/ReminderPlan.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFuture>
#include <QJsonDocument>
#include <QMap>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

struct Practice
{
    QString root;
    ReminderPlan::Input input;

    explicit Practice(int count) : root(SyntheticMatters::practice(count))
    {
        input.now = QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);
        input.shortHorizon = input.now.addDays(90);
        input.longHorizon = input.now.addDays(760);
        input.mattersRoot = root;
        TemplateCalendar calendar;
        calendar.notifications = QList<TemplateCalendarNotification>{
            {QStringLiteral("cooling"), QStringLiteral("cooling"), {-2, 0}, QStringLiteral("16:00")}};
        input.calendars.insert(QStringLiteral("Conveyancing"), calendar);
    }

    // The floor's work: every metadata file read and parsed, side by side. Returns how many parsed.
    int floorParsed() const
    {
        const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
        const QDir rootDir(root);
        const QList<int> parsed =
            QtConcurrent::blockingMapped<QList<int>>(&workerPool(), folders, [&rootDir](const QString &name) {
                const QDir folder(rootDir.filePath(name));
                for (const QString &file : folder.entryList(QDir::Files, QDir::NoSort)) {
                    if (!file.endsWith(QLatin1String("-matter.json")))
                        continue;
                    QFile in(folder.filePath(file));
                    return int(in.open(QIODevice::ReadOnly) && QJsonDocument::fromJson(in.readAll()).isObject());
                }
                return 0;
            });
        return int(std::count(parsed.begin(), parsed.end(), 1));
    }
};

Practice &practice(int count)
{
    static QMap<int, std::shared_ptr<Practice>> practices;
    auto &p = practices[count];
    if (!p)
        p = std::make_shared<Practice>(count);
    return *p;
}

void BM_ReminderPlan(benchmark::State &state)
{
    const int count = int(state.range(0));
    Practice &p = practice(count);
    const int repetitions = count >= 50000 ? 3 : 5;
    qsizetype priority = 0;
    qsizetype ordinary = 0;
    std::vector<double> mainThreadMs;
    FloorRatio::Samples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < repetitions; ++repetition) {
            int parsed = 0;
            const auto floor = FloorRatio::measure(FloorRatio::CpuOf::process, [&] { parsed = p.floorParsed(); });
            bool built = false;
            double publishingMs = 0;
            const auto plan = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
                QEventLoop loop;
                const ReminderPlan::Input input = p.input;
                QtConcurrent::run(&workerPool(), [input] {
                    return ReminderPlan::build(input);
                }).then(&loop, [&](const tl::expected<ReminderPlan::Lists, BuildCandidatesError> &lists) {
                    QElapsedTimer publishing;
                    publishing.start();
                    if (lists) {
                        built = true;
                        priority = lists->priority.size();
                        ordinary = lists->ordinary.size();
                    }
                    publishingMs = double(publishing.nsecsElapsed()) / 1e6;
                    loop.quit();
                });
                loop.exec();
            });
            if (parsed != count || !built) {
                state.SkipWithError(parsed != count ? "the floor did not parse every matter"
                                                    : "the reminder plan failed");
                return;
            }
            samples.add(plan, floor);
            mainThreadMs.push_back(publishingMs);
        }
    }
    state.counters["matters"] = count;
    state.counters["priority"] = double(priority);
    state.counters["ordinary"] = double(ordinary);
    state.counters["main_thread_ms"] = FloorRatio::median(mainThreadMs);
    samples.report(state, "plan");
}
BENCHMARK(BM_ReminderPlan)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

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
