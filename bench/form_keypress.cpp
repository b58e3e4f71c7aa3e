// bench-libs: vellox_workspace_forms
// One keystroke in a form of 400 fields, from the key press until the main queue is idle: the row
// commits the edit into the store, the store applies it, the views follow. Target: p95 under a
// frame (16 ms).
//
// Floor: the same edit through FormStore::updateValue alone, timed in the same run and interleaved
// with the keystrokes. Reports the median and the 95th percentile of each, in milliseconds, and the
// ratio of the medians.
#include "IdleClock.h"
#include "templates/FormStore.h"
#include "ui/workspace/forms/DynamicFieldView.h"
#include "ui/workspace/forms/FormEditing.h"
#include "ui/workspace/forms/FormFieldRow.h"
#include "ui/workspace/forms/MatterFormView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace {

// 40 sections of 10 fields over four stages: every fifth field required; in each section the first
// field a half-width number and the last computed from the one before it.
MatterTemplate largeTemplate()
{
    MatterTemplate result;
    result.id = result.name = QStringLiteral("Large");
    result.workflowStages = QStringList{QStringLiteral("intake"), QStringLiteral("contract"),
                                        QStringLiteral("settlement"), QStringLiteral("completion")};
    for (int b = 0; b < 40; ++b) {
        TemplateBlock block;
        block.id = block.name = QStringLiteral("block%1").arg(b);
        block.workflowStage = result.workflowStages->at(b % 4);
        for (int f = 0; f < 10; ++f) {
            const int n = b * 10 + f;
            TemplateField field;
            field.id = field.key = QStringLiteral("section%1.field_%2").arg(b).arg(f);
            field.label = QStringLiteral("Field %1").arg(n);
            field.type = f == 0 ? TemplateFieldType::number : TemplateFieldType::text;
            field.width = f == 0 ? std::optional(TemplateFieldWidth::half) : std::nullopt;
            field.required = n % 5 == 0;
            if (f == 9)
                field.computedFrom = QStringLiteral("uppercase({section%1.field_8})").arg(b);
            block.fields.append(field);
        }
        result.blocks.append(block);
    }
    return result;
}

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values.at(std::min(values.size() - 1, std::size_t(share * double(values.size()))));
}

double millisecondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_KeypressToIdle(benchmark::State &state)
{
    IdleClock clock;
    const MatterTemplate form = largeTemplate();
    FormStore store(form, {}, {}, clock);
    FormStore floorStore(form, {}, {}, clock);
    FormEditing editing;
    editing.commit = [&store](const QString &key, const QString &value, MutationSource source) {
        store.updateValue(value, key, source);
    };
    editing.queryUserEdited = [&store](const QString &key) { return store.userEditedKeys().contains(key); };
    MatterFormView view(store, {}, editing, clock);
    view.resize(900, 700);
    view.show();
    QCoreApplication::processEvents();
    auto *entry = qobject_cast<QLineEdit *>(view.fieldRow(QStringLiteral("section4.field_3"))->editor()->focusTarget());
    const QString key = QStringLiteral("section4.field_3");

    std::vector<double> keystrokes;
    std::vector<double> floors;
    QString floorText;
    for (auto _ : state) {
        for (int i = 0; i < 400; ++i) {
            // Type a letter, or take one back, so that the text stays short.
            const bool erase = i % 8 == 7;
            const Qt::Key keyCode = erase ? Qt::Key_Backspace : Qt::Key_A;
            const QString text = erase ? QString() : QStringLiteral("a");
            floorText = erase ? floorText.chopped(1) : floorText + text;
            floors.push_back(
                millisecondsOf([&] { floorStore.updateValue(floorText, key, MutationSource::userInput); }));
            keystrokes.push_back(millisecondsOf([&] {
                QKeyEvent press(QEvent::KeyPress, keyCode, Qt::NoModifier, text);
                QApplication::sendEvent(entry, &press);
                QKeyEvent release(QEvent::KeyRelease, keyCode, Qt::NoModifier, text);
                QApplication::sendEvent(entry, &release);
                QCoreApplication::processEvents();
            }));
        }
    }
    state.counters["keypress_median_ms"] = percentile(keystrokes, 0.5);
    state.counters["keypress_p95_ms"] = percentile(keystrokes, 0.95);
    state.counters["floor_median_ms"] = percentile(floors, 0.5);
    state.counters["floor_p95_ms"] = percentile(floors, 0.95);
    state.counters["ratio_median"] = percentile(keystrokes, 0.5) / std::max(1e-6, percentile(floors, 0.5));
}
BENCHMARK(BM_KeypressToIdle)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
