// bench-libs: vellox_ui_estate_model
// One recompute of the intestacy calculator, as every keystroke and toggle runs it: the survivors record
// built from the model's inputs, validated and distributed over the shipped reference data, the outcome
// compared and stored. The family is 30 people on three levels: six predeceased children, each with two
// predeceased grandchildren, each with one living great-grandchild.
//
// Floor: the validator and the engine alone on the same record, timed in the same run and interleaved
// with the recomputes. Reports the medians (CPU and wall) and their ratios.
#include "FloorRatio.h"
#include "estatelib/IntestacyEngine.h"
#include "estatelib/SurvivorsValidator.h"
#include "foundation/settings/UserDefaults.h"
#include "foundation/time/Clock.h"
#include "platform/DialogService.h"
#include "ui/estate/model/IntestacyDistributionViewModel.h"
#include "ui/estate/model/IntestacyIssueTreeEditor.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

class NoDialogs final : public DialogService
{
protected:
    void presentAlert(const AlertRequest &, QObject *, AlertAnswer) override { }
    void presentFilePanel(const FilePanelRequest &, QObject *, PathsAnswer) override { }
};

void BM_IntestacyRecompute(benchmark::State &state)
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    NoDialogs dialogs;
    IntestacyDistributionViewModel model({Clock::shared(), dialogs, defaults, {}, nullptr});
    if (model.dataUnavailable()) {
        state.SkipWithError("the shipped reference data does not load");
        return;
    }
    model.setEstateText(QStringLiteral("1,250,000"));
    IntestacyIssueTreeEditor tree(model);
    const IssueListAddress top;
    using Kind = IntestacyIssueTreeEditor::AddKind;
    for (int child = 0; child < 6; ++child) {
        const auto childId = tree.addLine(top, Kind::predeceased, QStringLiteral("Child %1").arg(child), {});
        for (int grandchild = 0; grandchild < 2; ++grandchild) {
            const IssueListAddress below = top.below(*childId);
            const auto grandchildId =
                tree.addLine(below, Kind::predeceased, QStringLiteral("Grandchild %1").arg(grandchild), {});
            tree.addLine(below.below(*grandchildId), Kind::alive, QStringLiteral("Great-grandchild"), {});
        }
    }
    if (!model.result() || model.result()->kind != DistributionResult::Kind::computed) {
        state.SkipWithError("the family does not compute");
        return;
    }

    const IntestacyEngine engine(Clock::shared());
    const auto pack = IntestacyDataPack::loadDefault();
    FloorRatio::Samples samples;
    int typed = 0;
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i, ++typed) {
            // Type a digit, or take one back, so that every run computes a new outcome.
            model.setEstateText(typed % 2 == 0 ? QStringLiteral("1,250,0001") : QStringLiteral("1,250,000"));
            const FloorRatio::Cost recompute =
                FloorRatio::measure(FloorRatio::CpuOf::process, [&] { model.recompute(); });
            const Survivors record = model.survivors(*IntestacyDistributionViewModel::parseEstate(model.estateText()));
            const FloorRatio::Cost floor = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
                const QDateTime now = Clock::shared().now();
                benchmark::DoNotOptimize(SurvivorsValidator::validate(record, now));
                benchmark::DoNotOptimize(engine.distribute(record, *pack, now));
            });
            samples.add(recompute, floor);
        }
    }
    samples.report(state, "recompute");
    state.counters["people"] = double(model.people().size());
    state.counters["takers"] = double(model.result()->distribution->entitlements.size());
}
BENCHMARK(BM_IntestacyRecompute)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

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
