// bench-libs: vellox_home_model
// The home window's matters table over 5,000 indexed matters, as a user types a filter.
//
// keystroke/N: each keystroke of "harper olivia" typed into the filter (and erased again) narrows the
// table kept sorted by number, descending: the query folded, every entry tested, the rows replaced.
// Interleaved with its floor, one folding pass over the four searched texts of every entry, the least
// any search that ignores case and accents must do without folding ahead. Reports the medians of 7
// repetitions and their ratio (target: at most 3).
// resort/N: a click on a column header, the table sorted again by clients then number (reported as
// it is).
#include "FloorRatio.h"
#include "Keystrokes.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/text/SearchFolding.h"
#include "matters/MatterSearchService.h"
#include "matters/MatterSpotlightIndexer.h"
#include "ui/home/model/MattersTableModel.h"

#include <QCoreApplication>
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

const QStringList kSurnames{QStringLiteral("HARPER"), QStringLiteral("ELLIS"),   QStringLiteral("RAMAN"),
                            QStringLiteral("NGUYEN"), QStringLiteral("O'BRIEN"), QStringLiteral("ZOË")};
const QStringList kGivenNames{QStringLiteral("Olivia"), QStringLiteral("Thomas"), QStringLiteral("Priya"),
                              QStringLiteral("Linh"),   QStringLiteral("José"),   QStringLiteral("Ann")};
const QStringList kTypes{QStringLiteral("Conveyancing"), QStringLiteral("Estate"), QStringLiteral("Wills"),
                         QStringLiteral("Legacy")};

struct Table
{
    QTemporaryDir folder;
    SilentIndexer indexer;
    std::unique_ptr<ConfigurationService> config;
    std::unique_ptr<MatterSearchService> search;
    std::unique_ptr<MattersTableModel> model;

    explicit Table(int count)
    {
        config = std::make_unique<ConfigurationService>(folder.path(), ConfigurationEnvironment{.unitTestHost = false});
        search = std::make_unique<MatterSearchService>(*config, MatterMetadataSource::metadataFile(), indexer);
        for (int i = 0; i < count; ++i) {
            MatterSearchResult matter;
            matter.id = QUuid::createUuid();
            matter.matterNumber = QStringLiteral("2025-%1").arg(i + 1, 5, 10, QLatin1Char('0'));
            const QString client = kSurnames.at(i % kSurnames.size()) + QLatin1Char(' ')
                + kGivenNames.at((i / kSurnames.size()) % kGivenNames.size());
            matter.clientNames = client;
            matter.matterTitle = client + QStringLiteral(" - Purchase of %1 Wattle Street").arg(i % 97 + 1);
            matter.matterType = kTypes.at(i % kTypes.size());
            matter.folderURL = folder.filePath(matter.matterNumber + QLatin1Char(' ') + client);
            matter.isFinalised = i % 10 == 0;
            search->upsert(matter);
        }
        search->setHasFinishedInitialIndex(true);
        model = std::make_unique<MattersTableModel>(*search);
    }

    // The least a search ignoring case and accents does: fold the four searched texts once.
    qsizetype foldingPass() const
    {
        qsizetype length = 0;
        for (const MatterSearchResult &matter : search->indexedMatters()) {
            length += foldedForSearch(matter.matterNumber).size() + foldedForSearch(matter.clientNames).size()
                + foldedForSearch(matter.matterTitle).size() + foldedForSearch(matter.matterType).size();
        }
        return length;
    }
};

void keystroke(benchmark::State &state)
{
    Table table(int(state.range(0)));
    const QStringList texts = typedAndErased(QStringLiteral("harper olivia"));
    FloorRatio::Samples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < 7; ++repetition) {
            FloorRatio::addPerCall(
                samples, int(texts.size()), [&](int) { benchmark::DoNotOptimize(table.foldingPass()); },
                [&](int i) {
                    table.model->setFilter(texts.at(i));
                    benchmark::DoNotOptimize(table.model->rowCount());
                });
        }
    }
    samples.report(state, "keystroke");
}
BENCHMARK(keystroke)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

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
BENCHMARK(resort)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
