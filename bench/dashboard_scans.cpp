// bench-libs: vellox_dashboard
// The dashboard's folder scans over 3,000 synthetic matters, each with 15 calendar entries, 4
// institutions and 25 documents in its "Working Documents" folder (besides the synthetic practice's
// 400 field values).
//
// deadlineScan, todayScan, documentWalk: each scan is interleaved with its floor, the least any
// implementation must do for the same answer. For the two metadata scans: list the matters root and
// each matter folder, read its metadata file and parse it with QJsonDocument. For the document walk:
// list the matters root, each "Working Documents" folder and its subfolders, and stat each entry.
// Reports the medians of 7 repetitions in CPU and wall time and their ratios (target: at most 2).
// refreshStall: the longest the main thread is kept from its event loop while the deadline watch,
// the today card and the document count refresh through their services (a 2 ms watchdog timer;
// target: at most 16 ms).
#include "FloorRatio.h"
#include "PlainListing.h"
#include "StallWatchdog.h"
#include "SyntheticMatters.h"

#include "dashboard/DeadlineWatchService.h"
#include "dashboard/DocumentActivityService.h"
#include "dashboard/MattersRootScan.h"
#include "dashboard/TodayCardService.h"
#include "foundation/concurrency/CancellationToken.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/time/Clock.h"
#include "matters/PersonalMatterStore.h"
#include "records/PlainDate.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFuture>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <memory>

namespace {

using PlainListing::endsWith;
using PlainListing::listFolder;

// Together these sizes make 45,000 calendar entries, 12,000 institutions and 75,000 documents, all
// written before the first measurement.
constexpr int kMatters = 3000;
constexpr int kEntries = 15;
// Must not exceed 10: institution() numbers its ids matter * 10 + i, so an eleventh institution of
// matter 0 would get the same id as the first of matter 1.
constexpr int kInstitutions = 4;
constexpr int kDocuments = 25;

// The minus sign binds before the remainder, and C++ keeps the sign, so noticeSentAt lies 0 to 39
// days before now and not in the future. For matter 50 and i of 2 it is -(50 + 14) % 40 = -24, a
// notice sent 24 days ago.
QJsonObject institution(int matter, int i, const QDateTime &now)
{
    return QJsonObject{
        {QStringLiteral("id"),
         QStringLiteral("5d6e7f80-0000-4000-8000-%1").arg(matter * 10 + i, 12, 10, QLatin1Char('0'))},
        {QStringLiteral("source"), QStringLiteral("custom")},
        {QStringLiteral("name"), QStringLiteral("Institution %1").arg(i)},
        {QStringLiteral("type"), QStringLiteral("bank")},
        {QStringLiteral("requiredDocuments"), QJsonArray{QStringLiteral("Death certificate")}},
        {QStringLiteral("hardCopyRequired"), false},
        {QStringLiteral("requiresWill"), false},
        {QStringLiteral("identifiers"), QJsonArray{}},
        {QStringLiteral("notificationKind"), QStringLiteral("noticeOfDeath")},
        {QStringLiteral("status"), QStringLiteral("sent")},
        {QStringLiteral("noticeSentAt"), now.addDays(-(matter + i * 7) % 40).toString(Qt::ISODate)},
        {QStringLiteral("grantRequired"), QStringLiteral("unknown")},
        {QStringLiteral("followUpsSentAt"), QJsonArray{}},
    };
}

// The practice, written once per process into a temporary folder.
struct Practice
{
    // Owns the whole tree on disk and removes it when the Practice is destroyed, so root is valid
    // only as long as this object lives.
    QTemporaryDir folder;
    QString root;

    Practice()
    {
        root = folder.filePath(QStringLiteral("Matters"));
        // Read once, so every generated date is an offset from the same moment. As the offsets
        // follow the day of the run, the scans find overdue and coming dates whenever the
        // benchmark is run.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDate today = now.date();
        SyntheticMatters::write(root, kMatters, [&](int i, QJsonObject &metadata) {
            QJsonArray entries;
            // Dates fall from 20 days before today to 39 days after it. In matter 0, entry 0 is at
            // -20, entry 4 is today and entry 11 is at +35; entry 12 wraps back to -20, so the
            // last three entries share the dates of the first three. Entries 0, 3, 6, 9 and 12 are
            // hard deadlines.
            for (int e = 0; e < kEntries; ++e)
                entries.append(
                    QJsonObject{{QStringLiteral("id"), QStringLiteral("rule-%1").arg(e)},
                                {QStringLiteral("title"), QStringLiteral("Date %1").arg(e)},
                                {QStringLiteral("kind"), QStringLiteral("anchor")},
                                {QStringLiteral("date"), today.addDays((i + e * 5) % 60 - 20).toString(Qt::ISODate)},
                                {QStringLiteral("status"), QStringLiteral("active")},
                                {QStringLiteral("isManualOverride"), false},
                                {QStringLiteral("hardDeadline"), e % 3 == 0}});
            // toObject() returns a copy, so the changed calendar has to be inserted again. Going
            // through the copy keeps the calendar's other members.
            QJsonObject calendar = metadata.value(QStringLiteral("calendar")).toObject();
            calendar.insert(QStringLiteral("entries"), entries);
            metadata.insert(QStringLiteral("calendar"), calendar);
            QJsonArray institutions;
            for (int k = 0; k < kInstitutions; ++k)
                institutions.append(institution(i, k, now));
            metadata.insert(QStringLiteral("institutions"), institutions);
        });
        // The documents, modified over the last fortnight.
        const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Runs on across matters, unlike d, so that document ages do not start afresh in each
        // folder.
        int n = 0;
        for (const QString &matter : folders) {
            const QString working = root + QLatin1Char('/') + matter + QStringLiteral("/Working Documents");
            // Creates "Working Documents" on the way to "Drafts", so both folders exist before a
            // file is opened in either.
            QDir().mkpath(working + QStringLiteral("/Drafts"));
            // Every fifth document goes to "Drafts", which gives the walk a subfolder to enter: d
            // of 5 becomes Drafts/Document 5.docx, and d of 7 becomes Document 7.xlsx beside that
            // folder. Each matter has 5 files in "Drafts" and 20 above it.
            for (int d = 0; d < kDocuments; ++d, ++n) {
                static const char *const kinds[] = {"docx", "pdf", "xlsx", "txt", "doc"};
                QFile file(working + (d % 5 == 0 ? QStringLiteral("/Drafts") : QString())
                           + QStringLiteral("/Document %1.%2").arg(d).arg(QLatin1String(kinds[d % 5])));
                if (file.open(QIODevice::WriteOnly))
                    file.write("x");
                // Each file is dated one second earlier than the one before it, and the remainder
                // starts again after 14 days' worth of seconds. The first document of the second
                // matter has n of 25, so it is dated 25 seconds before now.
                file.setFileTime(now.addSecs(-qint64(n % 1209600)), QFileDevice::FileModificationTime);
            }
        }
    }
};

Practice &practice()
{
    // Built on the first call and shared by the benchmarks after it. Writing the tree is slow, so
    // callers fetch the root before their timed loop.
    static Practice shared;
    return shared;
}

// The floor of the metadata scans: every matter folder listed, its metadata file read and parsed.
qsizetype floorParse(const QString &root)
{
    // The sum gives the caller a result that depends on every parsed file, so the parsing cannot
    // be optimised away.
    qsizetype members = 0;
    const QByteArray rootPath = QFile::encodeName(root);
    listFolder(rootPath, [&](const char *name) {
        const QByteArray folder = rootPath + '/' + name;
        listFolder(folder, [&](const char *file) {
            if (!endsWith(file, "-matter.json"))
                return;
            QFile in(QFile::decodeName(folder + '/' + file));
            // A file that cannot be opened adds nothing, and neither does one that is not valid
            // JSON, since its document yields an empty object.
            if (in.open(QIODevice::ReadOnly))
                members += QJsonDocument::fromJson(in.readAll()).object().size();
        });
    });
    return members;
}

// The floor of the document walk: every folder below "Working Documents" listed, every entry stat'ed.
void floorWalk(const QByteArray &folder, qsizetype &entries)
{
    // Recurses into each folder found and adds to the caller's counter. It relies on listFolder
    // leaving out "." and "..", as entering those would never end.
    listFolder(folder, [&](const char *name) {
        const QByteArray path = folder + '/' + name;
        struct stat status = {};
        // lstat describes a symbolic link itself, so a link is counted but not followed, and a
        // link to a parent folder cannot cause a loop. An entry that can no longer be read is
        // skipped.
        if (::lstat(path.constData(), &status) != 0)
            return;
        ++entries;
        if (S_ISDIR(status.st_mode))
            floorWalk(path, entries);
    });
}

qsizetype floorDocuments(const QString &root)
{
    qsizetype entries = 0;
    const QByteArray rootPath = QFile::encodeName(root);
    // Goes straight to the one folder that matters in each matter, so nothing else in the matter
    // folders is listed.
    listFolder(rootPath, [&](const char *name) { floorWalk(rootPath + '/' + name + "/Working Documents", entries); });
    return entries;
}

// Runs floor and work in turn, so a slow spell of the machine falls on both sides of the ratio.
// The floor goes first in each pair, and the work then finds files that have just been read. Both
// callables run 7 times and must give the same result each time.
template <typename Work, typename Floor>
void againstFloor(benchmark::State &state, const std::string &name, Work work, Floor floor)
{
    FloorRatio::Samples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < 7; ++repetition) {
            const auto floorCost = FloorRatio::measure(FloorRatio::CpuOf::process, floor);
            const auto workCost = FloorRatio::measure(FloorRatio::CpuOf::process, work);
            // The work's cost comes first here although it was measured second; swapping the two
            // would invert the ratio.
            samples.add(workCost, floorCost);
        }
    }
    samples.report(state, name);
}

void deadlineScan(benchmark::State &state)
{
    const QString root = practice().root;
    // The day is taken in Sydney, not in UTC: at 20:00 UTC on 20 January it is already 21 January
    // there.
    const PlainDate today = PlainDate::fromDate(QDateTime::currentDateTimeUtc(), PlainDate::sydneyTimeZone());
    // Nothing cancels this token, so each scan runs to its end.
    const CancellationToken token;
    qsizetype found = 0;
    againstFloor(
        state, "scan",
        [&] { found = DeadlineWatchService::scan(root, {}, today, token).value_or(QList<DeadlineItem>()).size(); },
        [&] { benchmark::DoNotOptimize(floorParse(root)); });
    // The count of the last repetition. A scan that returns no value counts as 0, so this counter
    // shows whether the timing belongs to a scan that found anything.
    state.counters["deadlines"] = double(found);
}
BENCHMARK(deadlineScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void todayScan(benchmark::State &state)
{
    const QString root = practice().root;
    // Fixed before the repetitions, so all of them sort dates into the same windows even if
    // midnight passes meanwhile.
    const auto windows = TodayCardService::Windows::at(QDateTime::currentDateTimeUtc());
    const CancellationToken token;
    qsizetype found = 0;
    againstFloor(
        state, "scan",
        [&] {
            const auto summary = TodayCardService::scan(root, {}, windows, {}, token);
            // Adds both lists of the summary; a scan without a result gives 0 items.
            found = summary ? summary->criticalDates.size() + summary->overdueInstitutions.size() : 0;
        },
        [&] { benchmark::DoNotOptimize(floorParse(root)); });
    state.counters["items"] = double(found);
}
BENCHMARK(todayScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void documentWalk(benchmark::State &state)
{
    const QString root = practice().root;
    const CancellationToken token;
    int week = 0;
    againstFloor(
        state, "walk",
        [&] {
            // The time is read anew in each repetition. If the count has no value, a default
            // Counts takes its place.
            week = DocumentActivityService::count(root, QDateTime::currentDateTimeUtc(), token)
                       .value_or(DocumentActivityService::Counts())
                       .thisWeek;
        },
        [&] { benchmark::DoNotOptimize(floorDocuments(root)); });
    state.counters["this_week"] = week;
}
BENCHMARK(documentWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Waits in this thread's event loop for `future`.
void wait(const QFuture<void> &future)
{
    // The event loop keeps running during the wait, which lets the watchdog's timer fire and the
    // services deliver their results. Blocking on the future would itself appear as a stall.
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    // Connected before setFuture(), so the signal of a future that finishes at once is not missed.
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    // Entering the loop is needless for a finished future. One that finishes between this test and
    // exec() still ends the loop, because the watcher emits its signal from an event handled by
    // this thread.
    if (!watcher.isFinished())
        loop.exec();
}

void refreshStall(benchmark::State &state)
{
    const QString root = practice().root;
    // Kept apart from the practice, so settings and personal matters are not written among the
    // scanned folders. Declared first, it is removed only after the services using it are gone.
    QTemporaryDir support;
    ConfigurationService configuration(support.filePath(QStringLiteral("AppSupport")),
                                       ConfigurationEnvironment{.unitTestHost = false});
    // Has to come before the first refresh, as the services receive the configuration and not the
    // root itself.
    configuration.assignMattersRootPath(root);
    NotificationHub hub;
    SystemClock clock;
    PersonalMatterStore personal(support.filePath(QStringLiteral("personal.json")));
    const auto noTemplates = [] { return QList<MatterTemplate>(); };
    DeadlineWatchService deadlines({configuration, noTemplates, hub, clock});
    TodayCardService today({configuration, noTemplates, personal, hub, clock});
    // Maxima over the repetitions, not medians, because the target limits the worst stall.
    double longest = 0;
    double longestBusy = 0;
    for (auto _ : state) {
        for (int repetition = 0; repetition < 3; ++repetition) {
            // Created anew for each repetition, so this service carries nothing over from the
            // previous one, while the other two are kept for the whole run.
            DocumentActivityService documents(
                DocumentActivityService::Services{.configuration = configuration, .clock = clock});
            // Started after the service is built, so only the refreshes are watched. Each
            // repetition has its own watchdog, read before it goes out of scope.
            StallWatchdog watchdog;
            // The refreshes run one after another, so a stall comes from a single service and not
            // from several competing. The part of refresh() that runs before it returns is on this
            // thread and counts too.
            wait(today.refresh());
            wait(deadlines.refresh());
            wait(documents.refresh());
            longest = std::max(longest, watchdog.longestStallMs());
            longestBusy = std::max(longestBusy, watchdog.longestBusyStallMs());
        }
    }
    state.counters["deadlines"] = double(deadlines.items().size());
    state.counters["longest_stall_ms"] = longest;
    state.counters["longest_busy_stall_ms"] = longestBusy;
}
BENCHMARK(refreshStall)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // Set before the application object and the benchmarks exist, so whatever reads the variable
    // later finds it. The last argument replaces a value inherited from the shell.
    setenv("VELLOX_UNIT_TEST", "1", 1);
    // The event loops in refreshStall need an application object, so main is written out here and
    // the object lives until the benchmarks have finished.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
