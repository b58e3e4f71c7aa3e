// bench-libs: vellox_workspace_model
// The documents tab's list over 2,000 documents, as a user types a search.
//
// keystroke/N: each keystroke of "letter harbour" typed into the search (and erased again) filters the
// names and sorts what is left by name, A to Z, with the locale's collation ignoring capitals.
// Interleaved with its floor: a plain case-insensitive `contains` over every name and one stable sort
// of the names kept, compared code unit by code unit. Reports the medians of 7 repetitions and their
// ratio.
// newest/N: the same keystrokes in the tab's first order, newest first (reported against the same
// floor).
#include "FloorRatio.h"
#include "Keystrokes.h"
#include "ui/workspace/model/DocumentListOrder.h"

#include <QCoreApplication>
#include <QStringList>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

const QStringList kKinds{QStringLiteral("Letter to Institution - Notification of Death"),
                         QStringLiteral("Notice of Intended Application for Probate"),
                         QStringLiteral("Affidavit of Executor"), QStringLiteral("Statutory Declaration"),
                         QStringLiteral("Contract for Sale")};
const QStringList kNames{QStringLiteral("Harbourline Credit Union"), QStringLiteral("Coastal Super"),
                         QStringLiteral("Zoë Nguyen"), QStringLiteral("Westpac"), QStringLiteral("NRMA")};
const QStringList kTypes{QStringLiteral("docx"), QStringLiteral("pdf"), QStringLiteral("xlsx")};

QList<MatterDocument> documents(int count)
{
    const QDateTime base(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    QList<MatterDocument> listed;
    for (int i = 0; i < count; ++i) {
        const QString type = kTypes.at(i % kTypes.size());
        const QString name = QStringLiteral("2025-%1 - ").arg(i % 400 + 1, 5, 10, QLatin1Char('0'))
            + kKinds.at(i % kKinds.size()) + QStringLiteral(" - ") + kNames.at((i / 7) % kNames.size())
            + QStringLiteral(" %1.").arg(i) + type;
        listed.append({QUuid::createUuid(), name, QStringLiteral("/w/") + name, base.addSecs(-60LL * i), type});
    }
    return listed;
}

// The least any search and sort of the names must do.
qsizetype plainFloor(const QList<MatterDocument> &listed, const QString &search)
{
    QStringList kept;
    for (const MatterDocument &document : listed) {
        if (document.name.contains(search, Qt::CaseInsensitive))
            kept.append(document.name);
    }
    std::stable_sort(kept.begin(), kept.end());
    return kept.size();
}

void run(benchmark::State &state, DocumentSortOrder order, const char *name)
{
    const QList<MatterDocument> listed = documents(int(state.range(0)));
    const QStringList texts = typedAndErased(QStringLiteral("letter harbour"));
    FloorRatio::Samples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < 7; ++repetition) {
            FloorRatio::addPerCall(
                samples, int(texts.size()), [&](int i) { benchmark::DoNotOptimize(plainFloor(listed, texts.at(i))); },
                [&](int i) {
                    benchmark::DoNotOptimize(DocumentListOrder::filterAndSort(listed, texts.at(i), order).size());
                });
        }
    }
    samples.report(state, name);
}

void keystroke(benchmark::State &state)
{
    run(state, DocumentSortOrder::nameAscending, "keystroke");
}
BENCHMARK(keystroke)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

void newest(benchmark::State &state)
{
    run(state, DocumentSortOrder::dateDescending, "newest");
}
BENCHMARK(newest)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
