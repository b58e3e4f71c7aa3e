// bench-libs: vellox_matters
// The matter search index as the application builds it: the product's metadata loader and search
// service over 5,000 and 50,000 synthetic matter folders (about 20 KB of valid metadata each).
//
// buildIndexAgainstFloor/N: each build is interleaved with its floor, the least any index must do:
// list the matters root and each matter folder in the plainest way (readdir), take the two file
// dates an entry needs (the folder's creation and modification, the metadata file's modification),
// read the metadata file and parse it with QJsonDocument, on one thread; the build reads on as many of
// the application's workers as are idle, so its wall time can fall below the floor's. Reports the
// medians of 7 repetitions (3 at 50,000) in CPU (of every thread) and wall time and their ratios
// (target: at most 2).
// rebuildStall/N: the longest the main thread is kept from its event loop while the index is built
// again over a built one (a 2 ms watchdog timer; target: at most 16 ms at 50,000).
// indexPeakMemory/N: the peak resident memory of a fresh process that builds the index over N
// matters and then builds it again, beside its resident memory before the first build.
// search/N, paletteQuery/N: a search, and a command-palette query (target: under 16 ms at 50,000),
// over the built index, per query.
// paletteTyping/N: each key of "pia smith" typed into the palette, as its model searches: the index
// taken as it stands (shared, not copied), and each query that extends the last one searching only
// the last one's matches. Interleaved with its floor, the least any implementation must do for the
// same rows: the query folded and each entry still in question (all of them for the first key, the
// last key's matches after it) tested once in its folded texts. Reports the medians of 7
// repetitions and their ratio.
#include "FloorRatio.h"
#include "PlainListing.h"
#include "StallWatchdog.h"
#include "SyntheticMatters.h"
#include "foundation/concurrency/FreeOnWorker.h"
#include "foundation/concurrency/WorkerPool.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/text/FoldedTextFields.h"
#include "foundation/text/SearchFolding.h"
#include "matters/MatterMetadataSource.h"
#include "matters/MatterSearchService.h"
#include "matters/MatterSpotlightIndexer.h"
#include "matters/PaletteSearch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <future>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using PlainListing::endsWith;
using PlainListing::listFolder;

constexpr const char *kPeakMemoryMode = "--index-peak-memory";

class SilentIndexer final : public MatterSpotlightIndexer
{
public:
    void refresh(const QList<MatterSearchResult> &) override { }
};

// The search service over a matters root, as the composition root makes it.
struct Index
{
    std::unique_ptr<ConfigurationService> config;
    std::unique_ptr<MatterSearchService> service;
    SilentIndexer indexer;

    Index(const QString &appSupport, const QString &mattersRoot)
    {
        config = std::make_unique<ConfigurationService>(appSupport, ConfigurationEnvironment{.unitTestHost = false});
        config->assignMattersRootPath(mattersRoot);
        service = std::make_unique<MatterSearchService>(*config, MatterMetadataSource::metadataFile(), indexer);
    }

    // Builds the index and waits in this thread's event loop, where the service publishes it.
    void build()
    {
        QFutureWatcher<void> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(service->buildIndex());
        if (!watcher.isFinished())
            loop.exec();
    }

    // Waits for the workers that free the index a build replaced: that work is the build's too.
    static void settle() { workerPool().waitForDone(); }
};

// The floor: every metadata file found, dated, read and parsed, with nothing kept.
qsizetype floorParse(const QString &root)
{
    qsizetype members = 0;
    const QByteArray rootPath = QFile::encodeName(root);
    listFolder(rootPath, [&](const char *name) {
        const QByteArray folder = rootPath + '/' + name;
        struct statx folderDates = {};
        if (::statx(AT_FDCWD, folder.constData(), 0, STATX_TYPE | STATX_BTIME | STATX_MTIME, &folderDates) != 0
            || !S_ISDIR(folderDates.stx_mode))
            return;
        benchmark::DoNotOptimize(folderDates);
        listFolder(folder, [&](const char *file) {
            if (!endsWith(file, "-matter.json"))
                return;
            const QByteArray path = folder + '/' + file;
            struct stat fileDates = {};
            if (::stat(path.constData(), &fileDates) != 0)
                return;
            benchmark::DoNotOptimize(fileDates);
            QFile in(QFile::decodeName(path));
            if (in.open(QIODevice::ReadOnly))
                members += QJsonDocument::fromJson(in.readAll()).object().size();
        });
    });
    return members;
}

// The shared synthetic practice of `count` matters and an index over it, built on first use.
struct Practice
{
    QTemporaryDir support;
    QString root;
    std::unique_ptr<Index> index;

    explicit Practice(int count) : root(SyntheticMatters::practice(count))
    {
        index = std::make_unique<Index>(support.filePath(QStringLiteral("AppSupport")), root);
    }

    MatterSearchService &built()
    {
        if (!index->service->hasFinishedInitialIndex())
            index->build();
        return *index->service;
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

void buildIndexAgainstFloor(benchmark::State &state)
{
    const int count = int(state.range(0));
    Practice &p = practice(count);
    const int repetitions = count >= 50000 ? 3 : 7;
    FloorRatio::Samples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < repetitions; ++repetition) {
            // The last build's memory goes back to the system before the floor runs, not during it.
            waitForFreedMemoryRelease();
            qsizetype members = 0;
            const auto floor = FloorRatio::measure(FloorRatio::CpuOf::process, [&] { members = floorParse(p.root); });
            benchmark::DoNotOptimize(members);
            const auto build = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
                p.index->build();
                Index::settle();
            });
            samples.add(build, floor);
        }
    }
    const qsizetype indexed = p.index->service->indexedMatters().size();
    if (indexed != count) {
        state.SkipWithError("the product's loader did not index every synthetic matter");
        return;
    }
    state.counters["matters"] = double(indexed);
    samples.report(state, "index");
    state.counters["index_cpu_us_per_matter"] = FloorRatio::median(samples.workCpu) * 1e6 / count;
    state.counters["floor_cpu_us_per_matter"] = FloorRatio::median(samples.floorCpu) * 1e6 / count;
}
BENCHMARK(buildIndexAgainstFloor)->Arg(5000)->Arg(50000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void rebuildStall(benchmark::State &state)
{
    const int count = int(state.range(0));
    Practice &p = practice(count);
    p.built();
    double longest = 0;
    double longestBusy = 0;
    for (auto _ : state) {
        for (int repetition = 0; repetition < 3; ++repetition) {
            StallWatchdog watchdog;
            p.index->build();
            // The replaced index is freed on a worker and its memory then goes back to the system:
            // the event loop turns while both go.
            std::future<void> released = std::async(std::launch::async, [] {
                Index::settle();
                waitForFreedMemoryRelease();
            });
            do {
                QEventLoop loop;
                QTimer::singleShot(100, &loop, &QEventLoop::quit);
                loop.exec();
            } while (released.wait_for(std::chrono::seconds(0)) != std::future_status::ready);
            longest = std::max(longest, watchdog.longestStallMs());
            longestBusy = std::max(longestBusy, watchdog.longestBusyStallMs());
        }
    }
    state.counters["matters"] = double(p.index->service->indexedMatters().size());
    state.counters["longest_stall_ms"] = longest;
    state.counters["longest_busy_stall_ms"] = longestBusy;
}
BENCHMARK(rebuildStall)->Arg(5000)->Arg(50000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// Builds the index over a practice of `count` matters in a child process and reports its memory,
// so that neither this process's history nor writing the files counts.
void indexPeakMemory(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString root = SyntheticMatters::practice(count);
    QTemporaryDir support;
    QJsonObject report;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kPeakMemoryMode), support.filePath(QStringLiteral("AppSupport")), root});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        report = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
    }
    if (report.value(QStringLiteral("matters")).toInt() != count) {
        state.SkipWithError("the product's loader did not index every synthetic matter");
        return;
    }
    state.counters["matters"] = count;
    for (const char *key : {"before_build_mib", "peak_mib", "after_build_mib", "rebuild_peak_mib", "after_rebuild_mib"})
        state.counters[key] = report.value(QLatin1String(key)).toDouble();
}
BENCHMARK(indexPeakMemory)->Arg(5000)->Arg(50000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// The child process of indexPeakMemory: builds twice and prints its memory as JSON.
int measurePeakMemory(const QString &appSupport, const QString &root)
{
    Index index(appSupport, root);
    QJsonObject report{{QStringLiteral("before_build_mib"), FloorRatio::peakResidentMiB()}};
    index.build();
    waitForFreedMemoryRelease();
    report.insert(QStringLiteral("after_build_mib"), FloorRatio::residentMiB());
    report.insert(QStringLiteral("peak_mib"), FloorRatio::peakResidentMiB());
    index.build();
    Index::settle();
    waitForFreedMemoryRelease();
    report.insert(QStringLiteral("after_rebuild_mib"), FloorRatio::residentMiB());
    report.insert(QStringLiteral("rebuild_peak_mib"), FloorRatio::peakResidentMiB());
    report.insert(QStringLiteral("matters"), int(index.service->indexedMatters().size()));
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 1;
    out.write(QJsonDocument(report).toJson(QJsonDocument::Compact));
    return 0;
}

void search(benchmark::State &state)
{
    MatterSearchService &service = practice(int(state.range(0))).built();
    for (auto _ : state) {
        service.search(QStringLiteral("mu"));  // folds "Müller"
        service.search(QStringLiteral("zzz")); // no match: a full pass
    }
}
BENCHMARK(search)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// A query that matches every matter ("as": "Purchase"), one that matches none, a numeric one.
void paletteQuery(benchmark::State &state)
{
    MatterSearchService &service = practice(int(state.range(0))).built();
    QList<PaletteMatterInput> matters = service.paletteMatters();
    // A few matters opened lately, as the recent list gives them.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (qsizetype i = 0; i < matters.size(); i += 500)
        matters[i].recentActivityDate = now.addDays(-(i / 500) % 40);
    const QList<PaletteAction> actions{
        {QStringLiteral("new"), QStringLiteral("New Matter"), QStringLiteral("plus"), std::nullopt, true, {}}};
    const QString queries[] = {QStringLiteral("as"), QStringLiteral("zzz"), QStringLiteral("2025-01")};
    for (auto _ : state) {
        for (const QString &query : queries) {
            auto found = PaletteSearch::search(query, matters, actions, 8, now);
            benchmark::DoNotOptimize(found);
        }
    }
    // Seconds per query.
    state.counters["per_query"] = benchmark::Counter(double(state.iterations()) * std::size(queries),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(paletteQuery)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void paletteTyping(benchmark::State &state)
{
    MatterSearchService &service = practice(int(state.range(0))).built();
    const QString typed = QStringLiteral("pia smith");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    FloorRatio::Samples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < 7; ++repetition) {
            std::vector<qsizetype> inQuestion;
            const QList<FoldedTextFields> folded = service.indexedFoldedFields();
            const FloorRatio::Cost floor = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
                for (qsizetype length = 1; length <= typed.size(); ++length) {
                    const QString query = foldedForSearch(typed.first(length).trimmed().toLower());
                    std::vector<qsizetype> matched;
                    const auto test = [&](qsizetype i) {
                        if (folded.at(i).anyContains(query))
                            matched.push_back(i);
                    };
                    if (length == 1) {
                        for (qsizetype i = 0; i < folded.size(); ++i)
                            test(i);
                    } else {
                        for (const qsizetype i : inQuestion)
                            test(i);
                    }
                    inQuestion = std::move(matched);
                }
                benchmark::DoNotOptimize(inQuestion);
            });
            PaletteSearch::Narrowing narrowing;
            const FloorRatio::Cost work = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
                for (qsizetype length = 1; length <= typed.size(); ++length) {
                    const PaletteSearch::IndexedMatters indexed{
                        service.indexedMatters(), service.indexedFoldedFields(), {}};
                    benchmark::DoNotOptimize(
                        PaletteSearch::search(typed.first(length), indexed, {}, 8, now, &narrowing));
                }
            });
            samples.add({work.cpu / double(typed.size()), work.wall / double(typed.size())},
                        {floor.cpu / double(typed.size()), floor.wall / double(typed.size())});
        }
    }
    samples.report(state, "per_key");
}
BENCHMARK(paletteTyping)->Arg(5000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    setenv("VELLOX_UNIT_TEST", "1", 1);
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], kPeakMemoryMode) == 0)
        return measurePeakMemory(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
