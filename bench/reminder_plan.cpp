// bench-libs: vellox_reminders
// The reminder plan over 5,000 synthetic matter folders (about 20 KB of metadata each). The plan is
// built on a worker; the main thread only waits in its event loop and publishes the result.
//
// Each plan is interleaved with its floor, the least any plan must do: read every matter's metadata
// file and parse it with QJsonDocument. Reports the medians of 5 repetitions in CPU (every thread of
// the process) and wall time and their ratios. The plan's own target is under one second.
#include "FloorRatio.h"
#include "SyntheticMatters.h"
#include "reminders/ReminderPlan.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFuture>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <benchmark/benchmark.h>

namespace {

constexpr int kMatters = 5000;

struct Practice
{
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("Matters"));
    ReminderPlan::Input input;

    Practice()
    {
        input.now = QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);
        input.shortHorizon = input.now.addDays(90);
        input.longHorizon = input.now.addDays(760);
        input.mattersRoot = root;
        TemplateCalendar calendar;
        calendar.notifications = QList<TemplateCalendarNotification>{
            {QStringLiteral("cooling"), QStringLiteral("cooling"), {-2, 0}, QStringLiteral("16:00")}};
        input.calendars.insert(QStringLiteral("Conveyancing"), calendar);

        SyntheticMatters::write(root, kMatters, [](int i, QJsonObject &metadata) {
            const auto entry = [](const QString &id, const QString &title, const QDate &date, bool hard) {
                QJsonObject e{{QStringLiteral("id"), id},
                              {QStringLiteral("title"), title},
                              {QStringLiteral("kind"), QStringLiteral("anchor")},
                              {QStringLiteral("date"), date.toString(Qt::ISODate)},
                              {QStringLiteral("status"), QStringLiteral("active")},
                              {QStringLiteral("isManualOverride"), false}};
                if (hard)
                    e.insert(QStringLiteral("hardDeadline"), true);
                return e;
            };
            const QDate base(2026, 3, 2);
            QJsonObject calendarObject = metadata.value(QStringLiteral("calendar")).toObject();
            calendarObject.insert(
                QStringLiteral("entries"),
                QJsonArray{
                    entry(QStringLiteral("settlement"), QStringLiteral("Settlement"), base.addDays(20 + i % 400), true),
                    entry(QStringLiteral("cooling"), QStringLiteral("Cooling off"), base.addDays(i % 60), false)});
            metadata.insert(QStringLiteral("calendar"), calendarObject);
        });
    }

    // The floor's work: every metadata file read and parsed. Returns how many parsed.
    int floorParsed() const
    {
        int parsed = 0;
        QDirIterator it(root, {QStringLiteral("*-matter.json")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly) && QJsonDocument::fromJson(file.readAll()).isObject())
                ++parsed;
        }
        return parsed;
    }
};

Practice &practice()
{
    static Practice instance;
    return instance;
}

void BM_ReminderPlan(benchmark::State &state)
{
    Practice &p = practice();
    qsizetype priority = 0;
    qsizetype ordinary = 0;
    std::vector<double> mainThreadMs;
    FloorRatio::Samples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < 5; ++repetition) {
            int parsed = 0;
            const auto floor = FloorRatio::measure(FloorRatio::CpuOf::process, [&] { parsed = p.floorParsed(); });
            bool built = false;
            double publishingMs = 0;
            const auto plan = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
                QEventLoop loop;
                const ReminderPlan::Input input = p.input;
                QtConcurrent::run([input] {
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
            if (parsed != kMatters || !built) {
                state.SkipWithError(parsed != kMatters ? "the floor did not parse every matter"
                                                       : "the reminder plan failed");
                return;
            }
            samples.add(plan, floor);
            mainThreadMs.push_back(publishingMs);
        }
    }
    state.counters["matters"] = kMatters;
    state.counters["priority"] = double(priority);
    state.counters["ordinary"] = double(ordinary);
    state.counters["main_thread_ms"] = FloorRatio::median(mainThreadMs);
    samples.report(state, "plan");
}
BENCHMARK(BM_ReminderPlan)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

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
