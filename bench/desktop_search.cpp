// bench-libs: vellox_system
// The desktop's matter search over 10,000 indexed matters.
//
// searchMatters: the automation actions' matter search (MatterEntityResolver::entities) for a number
// found only at the end of the index, so the whole index is passed over; its floor is one pass over
// the numbers testing each for the query.
// buildItems: the desktop search's items of every matter (DesktopSearchIndexer::buildItems). Its
// floor is the least any implementation must do for each matter: read its fields once, count its
// number in a hash (the duplicate check) and make the item's strings by plain concatenation (the
// identifier, the title "number — surname", the keywords [number, surname] and the type), kept in
// a list. It leaves out the trimming, upper-casing and type wording the items need, so it is below
// what any implementation can reach.
// Both are interleaved with their floors; the target ratio is at most 3.
#include "FloorRatio.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/UserDefaults.h"
#include "foundation/time/Clock.h"
#include "matters/MatterMetadataSource.h"
#include "matters/MatterSearchService.h"
#include "matters/RecentMattersService.h"
#include "system/DesktopSearchIndexer.h"
#include "system/MatterEntityResolver.h"
#include "system/MatterSearchStore.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kMatters = 10000;
constexpr int kRepetitions = 9;

QList<MatterSearchResult> syntheticMatters()
{
    QList<MatterSearchResult> matters;
    matters.reserve(kMatters);
    for (int i = 0; i < kMatters; ++i) {
        MatterSearchResult result;
        result.matterNumber = QStringLiteral("2025-%1").arg(i, 5, 10, QLatin1Char('0'));
        result.folderURL = QStringLiteral("/practice/Matters/") + result.matterNumber;
        result.firstSurname = QStringLiteral("Surname%1").arg(i);
        result.matterType = i % 7 == 0 ? QStringLiteral("Legacy") : QStringLiteral("Conveyancing");
        matters.append(result);
    }
    return matters;
}

// The strings of one item, as the floor makes them.
struct PlainItem
{
    QString identifier;
    QString title;
    QStringList keywords;
    QString type;
};

void buildItems(benchmark::State &state)
{
    const QList<MatterSearchResult> matters = syntheticMatters();
    FloorRatio::Samples samples;
    for (auto _ : state) {
        for (int r = 0; r < kRepetitions; ++r) {
            const FloorRatio::Cost floor = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
                QHash<QString, int> counts;
                counts.reserve(matters.size());
                QList<PlainItem> items;
                items.reserve(matters.size());
                for (const MatterSearchResult &matter : matters) {
                    ++counts[matter.matterNumber];
                    items.append(
                        PlainItem{.identifier = matter.matterNumber,
                                  .title = matter.matterNumber + QStringLiteral(" \u2014 ") + matter.firstSurname,
                                  .keywords = {matter.matterNumber, matter.firstSurname},
                                  .type = matter.matterType});
                }
                benchmark::DoNotOptimize(counts);
                benchmark::DoNotOptimize(items);
            });
            const FloorRatio::Cost work = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
                benchmark::DoNotOptimize(DesktopSearchIndexer::buildItems(matters));
            });
            samples.add(work, floor);
        }
    }
    samples.report(state, "build_items");
}

void searchMatters(benchmark::State &state)
{
    QTemporaryDir dir;
    ConfigurationService configuration(dir.filePath(QStringLiteral("AppSupport")),
                                       ConfigurationEnvironment{.unitTestHost = false});
    configuration.assignMattersRootPath(dir.path());
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.ini")));
    MatterSearchStore store(dir.filePath(QStringLiteral("search.json")));
    DesktopSearchIndexer indexer(store, defaults, QString(), true);
    MatterSearchService search(configuration, MatterMetadataSource::metadataFile(), indexer);
    NotificationHub hub;
    RecentMattersService recent(defaults, hub, Clock::shared());
    MatterEntityResolver resolver(search, recent, configuration, hub);
    for (const MatterSearchResult &matter : syntheticMatters())
        search.upsert(matter);
    const QList<MatterSearchResult> indexed = search.indexedMatters();
    const QString query = QStringLiteral("  2025-09999 ");
    resolver.entities(query); // the found entity's label is kept from here on

    constexpr int kCalls = 20;
    FloorRatio::Samples samples;
    for (auto _ : state) {
        for (int r = 0; r < kRepetitions; ++r) {
            FloorRatio::addPerCall(
                samples, kCalls,
                [&](int) {
                    const QString trimmed = query.trimmed();
                    int found = 0;
                    for (const MatterSearchResult &matter : indexed)
                        found += matter.matterNumber.contains(trimmed, Qt::CaseInsensitive) ? 1 : 0;
                    benchmark::DoNotOptimize(found);
                },
                [&](int) { benchmark::DoNotOptimize(resolver.entities(query)); });
        }
    }
    samples.report(state, "search_matters");
}

} // namespace

BENCHMARK(buildItems)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(searchMatters)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
