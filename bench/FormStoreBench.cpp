// bench-libs: vellox_templates
// One keystroke and one cascade on a form of 300 fields; both must stay well under a frame (16 ms).
//
// The cascade's least work is the form's own evaluation (conditions, computed fields, required
// counts), so there is no honest floor apart from it: the figures are absolute, the medians of 5
// repetitions of 200 keystrokes or cascades, per call, in CPU and wall time.
#include "FloorRatio.h"
#include "IdleClock.h"
#include "templates/FormStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// 30 sections of 10 fields: every fifth field required, every seventh conditional, every tenth
// computed from the field before it.
MatterTemplate largeTemplate()
{
    MatterTemplate result;
    result.id = result.name = QStringLiteral("Large");
    result.workflowStages = QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
    for (int b = 0; b < 30; ++b) {
        TemplateBlock block;
        block.id = block.name = QStringLiteral("block%1").arg(b);
        block.workflowStage = result.workflowStages->at(b % 3);
        for (int f = 0; f < 10; ++f) {
            const int n = b * 10 + f;
            TemplateField field;
            field.id = field.key = QStringLiteral("section%1.field_%2").arg(b).arg(f);
            field.label = QStringLiteral("Field %1").arg(n);
            field.type = n % 4 == 0 ? TemplateFieldType::email : TemplateFieldType::text;
            field.required = n % 5 == 0;
            if (n % 7 == 0)
                field.visibleWhen = QStringLiteral("section0.field_1 == yes");
            if (f == 9)
                field.computedFrom = QStringLiteral("uppercase({section%1.field_8})").arg(b);
            block.fields.append(field);
        }
        result.blocks.append(block);
    }
    return result;
}

// Five repetitions of 200 calls, reported per call.
template <typename Work>
void measureBatches(benchmark::State &state, const std::string &work, Work productWork)
{
    FloorRatio::AbsoluteSamples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < 5; ++repetition)
            samples.add(FloorRatio::perCall(200, productWork));
    }
    samples.report(state, work);
}

void BM_Keystroke(benchmark::State &state)
{
    IdleClock clock;
    const MatterTemplate form = largeTemplate();
    FormStore store(form, {}, {}, clock);
    QObject::connect(&store, &FormStore::changesApplied, &store,
                     [](const FormStore::Values &changes) { benchmark::DoNotOptimize(changes.size()); });
    const QString key = QStringLiteral("section15.field_3");
    const QString texts[] = {QStringLiteral("jane@example.co"), QStringLiteral("jane@example.com")};
    measureBatches(state, "keystroke", [&](int i) { store.updateValue(texts[i & 1], key, MutationSource::userInput); });
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_Cascade(benchmark::State &state)
{
    IdleClock clock;
    const MatterTemplate form = largeTemplate();
    FormStore store(form, {}, {}, clock);
    const QString key = QStringLiteral("section0.field_1");
    const QString texts[] = {QStringLiteral("yes"), QStringLiteral("no")};
    measureBatches(state, "cascade", [&](int i) {
        store.updateValue(texts[i & 1], key, MutationSource::userInput);
        store.runCascade(false);
    });
}
BENCHMARK(BM_Cascade)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
