// bench-libs: vellox_matters
// The matter search index as the application builds it: the product's metadata loader and search
// service over 5,000 synthetic matter folders (about 20 KB of valid metadata each).
//
// buildIndexAgainstFloor: each build is interleaved with its floor, the least any index must do:
// list the matters root, list each matter folder once to find its metadata file, read the file and
// parse it with QJsonDocument. Both run on one thread. Reports the medians of 7 repetitions in CPU
// and wall time and their ratios (target: at most 2).
// indexPeakMemory/N: the peak resident memory of a fresh process that builds the index over N
// matters, beside its resident memory before the build.
// search, paletteQuery: a search and a command-palette query over the built index.
#include "FloorRatio.h"
#include "SyntheticMatters.h"
#include "foundation/settings/ConfigurationService.h"
#include "matters/MatterMetadataSource.h"
#include "matters/MatterSearchService.h"
#include "matters/MatterSpotlightIndexer.h"
#include "matters/PaletteSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

constexpr int kMatters = 5000;
constexpr int kRepetitions = 7;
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
};

// The floor: every metadata file found, read and parsed, with nothing kept.
qsizetype floorParse(const QString &root)
{
    qsizetype members = 0;
    const QDir rootDir(root);
    for (const QString &name : rootDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir folder(rootDir.filePath(name));
        for (const QString &file : folder.entryList({QStringLiteral("*-matter.json")}, QDir::Files)) {
            QFile in(folder.filePath(file));
            if (in.open(QIODevice::ReadOnly))
                members += QJsonDocument::fromJson(in.readAll()).object().size();
        }
    }
    return members;
}

struct Practice
{
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("Matters"));
    std::unique_ptr<Index> index;

    Practice()
    {
        SyntheticMatters::write(root, kMatters);
        index = std::make_unique<Index>(dir.filePath(QStringLiteral("AppSupport")), root);
    }
};

Practice &practice()
{
    static Practice instance;
    return instance;
}

void buildIndexAgainstFloor(benchmark::State &state)
{
    Practice &p = practice();
    FloorRatio::Samples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < kRepetitions; ++repetition) {
            qsizetype members = 0;
            const auto floor = FloorRatio::measure(FloorRatio::CpuOf::process, [&] { members = floorParse(p.root); });
            benchmark::DoNotOptimize(members);
            const auto build = FloorRatio::measure(FloorRatio::CpuOf::process, [&] { p.index->build(); });
            samples.add(build, floor);
        }
    }
    const qsizetype indexed = p.index->service->indexedMatters().size();
    if (indexed != kMatters) {
        state.SkipWithError("the product's loader did not index every synthetic matter");
        return;
    }
    state.counters["matters"] = double(indexed);
    samples.report(state, "index");
}
BENCHMARK(buildIndexAgainstFloor)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// Builds the index over a fresh practice of `count` matters in a child process and reports its
// memory, so that neither this process's history nor writing the files counts.
void indexPeakMemory(benchmark::State &state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Matters"));
    SyntheticMatters::write(root, count);
    QJsonObject report;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kPeakMemoryMode), dir.filePath(QStringLiteral("AppSupport")), root});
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
    state.counters["before_build_mib"] = report.value(QStringLiteral("before")).toDouble();
    state.counters["peak_mib"] = report.value(QStringLiteral("peak")).toDouble();
    state.counters["after_build_mib"] = report.value(QStringLiteral("after")).toDouble();
}
BENCHMARK(indexPeakMemory)->Arg(5000)->Arg(50000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// The child process of indexPeakMemory: builds once and prints its memory as JSON.
int measurePeakMemory(const QString &appSupport, const QString &root)
{
    Index index(appSupport, root);
    const double before = FloorRatio::peakResidentMiB();
    index.build();
    const double after = FloorRatio::residentMiB();
    const QJsonObject report{{QStringLiteral("matters"), int(index.service->indexedMatters().size())},
                             {QStringLiteral("before"), before},
                             {QStringLiteral("peak"), FloorRatio::peakResidentMiB()},
                             {QStringLiteral("after"), after}};
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 1;
    out.write(QJsonDocument(report).toJson(QJsonDocument::Compact));
    return 0;
}

void search(benchmark::State &state)
{
    Practice &p = practice();
    if (p.index->service->indexedMatters().isEmpty())
        p.index->build();
    for (auto _ : state) {
        p.index->service->search(QStringLiteral("mu"));  // folds "Müller"
        p.index->service->search(QStringLiteral("zzz")); // no match: a full pass
    }
}
BENCHMARK(search)->Unit(benchmark::kMicrosecond);

void paletteQuery(benchmark::State &state)
{
    Practice &p = practice();
    if (p.index->service->indexedMatters().isEmpty())
        p.index->build();
    QList<PaletteMatterInput> matters;
    for (const MatterSearchResult &entry : p.index->service->indexedMatters())
        matters.append({entry.matterNumber, entry.matterTitle, entry.matterType, entry.clientNames, entry.folderURL,
                        std::nullopt});
    const QList<PaletteAction> actions{
        {QStringLiteral("new"), QStringLiteral("New Matter"), QStringLiteral("plus"), std::nullopt, true, {}}};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        auto rows = PaletteSearch::search(QStringLiteral("as"), matters, actions, 8, now);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(paletteQuery)->Unit(benchmark::kMicrosecond);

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
