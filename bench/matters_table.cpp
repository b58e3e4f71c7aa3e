// bench-libs: vellox_home_model
// The home window's matters table over the synthetic practice's 5,000 and 50,000 matters (indexed
// from their folders), as a user types a filter.
//
// keystroke/N: each keystroke of "pia smith" typed into the filter (and erased again) narrows the
// table kept sorted by number, descending: the query folded, every entry tested, the rows replaced.
// Interleaved with its floor, the least any implementation must do for the same answer: fold the
// query and test the searched texts of every entry, folded ahead as the index keeps them, once.
// Reports the medians of 7 repetitions and their ratio (target: at most 3).
// build/N: the table made over the index: its sort keys, sorted order and rows (reported as it is;
// the keys and order are made on the thread pool, so this is the main thread's wait for them too).
// resort/N: a click on a column header, the table sorted again by clients then number (reported as
// it is).
#include "EventWait.h"
#include "FloorRatio.h"
#include "Keystrokes.h"
#include "SyntheticMatters.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/text/FoldedTextFields.h"
#include "foundation/text/SearchFolding.h"
#include "matters/MatterSearchService.h"
#include "matters/MatterSpotlightIndexer.h"
#include "ui/home/model/MattersTableModel.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class SilentIndexer final : public MatterSpotlightIndexer
{
public:
    void refresh(const QList<MatterSearchResult> &) override { }
};

struct Table
{
    QTemporaryDir folder;
    SilentIndexer indexer;
    std::unique_ptr<ConfigurationService> config;
    std::unique_ptr<MatterSearchService> search;
    std::unique_ptr<MattersTableModel> model;
    QList<FoldedTextFields> folded; // the searched texts, folded ahead

    explicit Table(int count)
    {
        config = std::make_unique<ConfigurationService>(folder.path(), ConfigurationEnvironment{.unitTestHost = false});
        config->assignMattersRootPath(SyntheticMatters::practice(count));
        search = std::make_unique<MatterSearchService>(*config, MatterMetadataSource::metadataFile(), indexer);
        QFuture<void> built = search->buildIndex();
        ApplicationBench::waitUntil([&] { return built.isFinished(); });
        for (const MatterSearchResult &matter : search->indexedMatters())
            folded.append(
                FoldedTextFields{matter.matterNumber, matter.clientNames, matter.matterTitle, matter.matterType});
        make();
    }

    void make()
    {
        model.reset();
        model = std::make_unique<MattersTableModel>(*search);
        ApplicationBench::waitUntil([&] { return model->rowCount() != 0; });
    }

    // The least a search ignoring case and accents does over texts folded ahead: one test of each.
    qsizetype containsPass(const QString &text) const
    {
        const QString query = foldedForSearch(text);
        qsizetype found = 0;
        for (const FoldedTextFields &fields : folded)
            found += fields.anyContains(query) ? 1 : 0;
        return found;
    }
};

void keystroke(benchmark::State &state)
{
    Table table(int(state.range(0)));
    const QStringList texts = typedAndErased(QStringLiteral("pia smith"));
    FloorRatio::Samples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < 7; ++repetition) {
            FloorRatio::addPerCall(
                samples, int(texts.size()), [&](int i) { benchmark::DoNotOptimize(table.containsPass(texts.at(i))); },
                [&](int i) {
                    table.model->setFilter(texts.at(i));
                    benchmark::DoNotOptimize(table.model->rowCount());
                });
        }
    }
    samples.report(state, "keystroke");
}
BENCHMARK(keystroke)->Arg(5000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

void build(benchmark::State &state)
{
    Table table(int(state.range(0)));
    FloorRatio::AbsoluteSamples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < 5; ++repetition)
            samples.add(FloorRatio::measure(FloorRatio::CpuOf::process, [&] { table.make(); }));
    }
    samples.report(state, "build");
}
BENCHMARK(build)->Arg(5000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

void resort(benchmark::State &state)
{
    Table table(int(state.range(0)));
    FloorRatio::AbsoluteSamples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < 7; ++repetition) {
            samples.add(FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
                table.model->headerClicked(repetition % 2 == 0 ? MattersTableModel::clientColumn
                                                               : MattersTableModel::numberColumn);
            }));
        }
    }
    samples.report(state, "resort");
}
BENCHMARK(resort)->Arg(5000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
