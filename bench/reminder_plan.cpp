// bench-libs: vellox_reminders
// The reminder plan over 5,000 synthetic matter folders (about 20 KB of metadata each). The plan is
// built on a worker; the main thread only waits in its event loop and publishes the result. The
// floor, measured in the same run, is one plain read of every metadata file; the target for the
// plan is under one second.
#include "SyntheticMatters.h"
#include "reminders/ReminderPlan.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFuture>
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

    // One plain read of every metadata file.
    qint64 floorBytes() const
    {
        qint64 total = 0;
        QDirIterator it(root, {QStringLiteral("*-matter.json")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                total += file.readAll().size();
        }
        return total;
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
    QElapsedTimer floorTimer;
    floorTimer.start();
    benchmark::DoNotOptimize(p.floorBytes());
    const double floorMs = double(floorTimer.nsecsElapsed()) / 1e6;

    qsizetype priority = 0;
    qsizetype ordinary = 0;
    double mainThreadMs = 0;
    double planMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QEventLoop loop;
        const ReminderPlan::Input input = p.input;
        QtConcurrent::run([input] {
            return ReminderPlan::build(input);
        }).then(&loop, [&](const tl::expected<ReminderPlan::Lists, BuildCandidatesError> &plan) {
            QElapsedTimer publishing;
            publishing.start();
            if (plan) {
                priority = plan->priority.size();
                ordinary = plan->ordinary.size();
            }
            mainThreadMs += double(publishing.nsecsElapsed()) / 1e6;
            loop.quit();
        });
        loop.exec();
        planMs += double(timer.nsecsElapsed()) / 1e6;
    }
    const double runs = double(state.iterations());
    state.counters["matters"] = kMatters;
    state.counters["priority"] = double(priority);
    state.counters["ordinary"] = double(ordinary);
    state.counters["floor_ms"] = floorMs;
    state.counters["plan_ms"] = planMs / runs;
    state.counters["ratio_to_floor"] = (planMs / runs) / floorMs;
    state.counters["main_thread_ms"] = mainThreadMs / runs;
}
BENCHMARK(BM_ReminderPlan)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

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
