// bench-libs: vellox_templates
// One keystroke and one cascade on a form of 300 fields; both must stay well under a frame (16 ms).
//
// Each batch is interleaved with its floor, the least any form must do for the same result. For a
// keystroke: store the text and report the change. For a cascade: store the value, evaluate each
// conditional field's condition, and recount each section's required fields left empty. Reports the
// medians of 5 repetitions, per keystroke or cascade, in CPU and wall time and their ratios.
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

// The form as plain data, for the floors: each field's key, section, whether it is required, and
// whether it shows only when "section0.field_1" is "yes".
struct PlainField
{
    QString key;
    int section = 0;
    bool required = false;
    bool conditional = false;
};

QList<PlainField> plainFields(const MatterTemplate &form)
{
    QList<PlainField> fields;
    for (qsizetype b = 0; b < form.blocks.size(); ++b) {
        for (const TemplateField &field : form.blocks.at(b).fields)
            fields.append({field.key, int(b), field.required, field.visibleWhen.has_value()});
    }
    return fields;
}

// Five repetitions of 200 calls of each, reported per call.
template <typename Floor, typename Product>
void measureBatches(benchmark::State &state, const std::string &work, Floor floorWork, Product productWork)
{
    FloorRatio::Samples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < 5; ++repetition)
            FloorRatio::addPerCall(samples, 200, floorWork, productWork);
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

    FieldValues plain;
    for (const PlainField &field : plainFields(form))
        plain.insert(field.key, QString());
    const std::function<void(const FieldValues &)> reportChange = [](const FieldValues &changes) {
        benchmark::DoNotOptimize(changes.size());
    };
    measureBatches(
        state, "keystroke",
        [&](int i) {
            plain.insert(key, texts[i & 1]);
            reportChange(FieldValues{{key, texts[i & 1]}});
        },
        [&](int i) { store.updateValue(texts[i & 1], key, MutationSource::userInput); });
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_Cascade(benchmark::State &state)
{
    IdleClock clock;
    const MatterTemplate form = largeTemplate();
    FormStore store(form, {}, {}, clock);
    const QString key = QStringLiteral("section0.field_1");
    const QString texts[] = {QStringLiteral("yes"), QStringLiteral("no")};

    const QList<PlainField> fields = plainFields(form);
    FieldValues plain;
    for (const PlainField &field : fields)
        plain.insert(field.key, QString());
    std::vector<int> leftEmpty(std::size_t(form.blocks.size()));
    measureBatches(
        state, "cascade",
        [&](int i) {
            plain.insert(key, texts[i & 1]);
            const bool shown = plain.value(key) == QLatin1String("yes");
            std::fill(leftEmpty.begin(), leftEmpty.end(), 0);
            for (const PlainField &field : fields) {
                if (field.required && (!field.conditional || shown) && plain.value(field.key).isEmpty())
                    ++leftEmpty[std::size_t(field.section)];
            }
            benchmark::DoNotOptimize(leftEmpty.data());
        },
        [&](int i) {
            store.updateValue(texts[i & 1], key, MutationSource::userInput);
            store.runCascade(false);
        });
}
BENCHMARK(BM_Cascade)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
