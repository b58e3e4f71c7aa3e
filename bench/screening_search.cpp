// bench-libs: vellox_screening
// The screening engine over a generated sanctions list of 50,000 entries (and a PEP list of 5,000):
// making the engine (the scripts evaluated and both list texts indexed) and then four searches (an
// exact name, an alias, a one-letter typo and an unrelated name), interleaved with the floor: the
// typed decode of the same two lists into their records (QJsonDocument and the records' readers),
// which any search over them must at least do. Reports the medians of 3 repetitions in CPU and wall
// time and their ratios.
#include "FloorRatio.h"
#include "screening/JsScreeningEngine.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include "foundation/files/BuildTree.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kSanctions = 50000;
constexpr int kPeps = 5000;

// A made-up name of three or more syllables, as varied as the names on a real list: 40 syllables,
// so that two names share few letter pairs by chance.
QString syllableName(int seed)
{
    static const QStringList syllables = [] {
        QStringList made;
        for (const char *consonant : {"b", "d", "f", "g", "k", "l", "m", "n", "r", "s"}) {
            for (const char *vowel : {"a", "e", "i", "o"})
                made.append(QLatin1String(consonant) + QLatin1String(vowel));
        }
        return made;
    }();
    QString word;
    for (int n = seed; word.size() < 6 || n > 0; n /= 40)
        word += syllables.at(n % 40);
    word[0] = word[0].toUpper();
    return word;
}

ScreeningDatasets generatedLists()
{
    QJsonArray sanctions;
    for (int i = 0; i < kSanctions; ++i) {
        sanctions.append(QJsonObject{
            {QStringLiteral("id"), QString::number(i)},
            {QStringLiteral("name"), QString(syllableName(i) + QLatin1Char(' ') + syllableName(i * 7 + 3))},
            {QStringLiteral("type"), QStringLiteral("Individual")},
            {QStringLiteral("aliases"), QJsonArray{QJsonValue(syllableName(i * 13 + 1))}},
        });
    }
    QJsonArray peps;
    for (int i = 0; i < kPeps; ++i) {
        peps.append(QJsonObject{{QStringLiteral("id"), QString::number(i)},
                                {QStringLiteral("firstName"), syllableName(i + 11)},
                                {QStringLiteral("lastName"), syllableName(i * 3 + 5)}});
    }
    ScreeningDatasets lists;
    lists.sanctionsRawJSON = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("entries"), sanctions}}).toJson(QJsonDocument::Compact));
    lists.pepRawJSON =
        QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("entries"), peps}}).toJson(QJsonDocument::Compact));
    return lists;
}

void initAndSearchAgainstFloor(benchmark::State &state)
{
    const ScreeningDatasets lists = generatedLists();
    const QStringList terms{syllableName(4242) + QLatin1Char(' ') + syllableName(4242 * 7 + 3),
                            syllableName(777 * 13 + 1),
                            syllableName(31337).chopped(1) + QLatin1Char(' ') + syllableName(31337 * 7 + 3),
                            QStringLiteral("Unrelated Person")};
    FloorRatio::Samples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < 3; ++repetition) {
            const FloorRatio::Cost floor = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
                const auto sanctions =
                    SanctionsDataset::fromJson(QJsonDocument::fromJson(lists.sanctionsRawJSON.toUtf8()).object());
                const auto peps = PEPDataset::fromJson(QJsonDocument::fromJson(lists.pepRawJSON.toUtf8()).object());
                if (!sanctions || !peps)
                    std::abort();
                benchmark::DoNotOptimize(sanctions->entries.size() + peps->entries.size());
            });
            const FloorRatio::Cost work = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
                const auto engine = JsScreeningEngine::make(lists, BuildTree::sourcePath(u"resources"));
                if (!engine)
                    std::abort();
                for (const QString &term : terms) {
                    const auto found = (*engine)->search(term).result();
                    if (!found)
                        std::abort();
                    benchmark::DoNotOptimize(found->sanctions.fuzzy.size());
                }
            });
            samples.add(work, floor);
        }
    }
    samples.report(state, "engine");
}

BENCHMARK(initAndSearchAgainstFloor)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
