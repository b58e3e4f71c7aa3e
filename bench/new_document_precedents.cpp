// bench-libs: vellox_documents_model
// The precedent browser of the New Document wizard on a pack of 1,000 precedents in 50 folders.
//
// BM_DiscoverPrecedents: what discovery does off the main thread (the browser's tree and the flat
// list of the pack) and then on it (the tree's nodes), against its floor, one plain walk of the same
// folder that collects every file's path. BM_PrecedentSections: the browser's sections for a search,
// against its floor, a plain lower-cased containment test over every file's display name. Both
// report the medians of 7 repetitions, in CPU and wall time, and their ratios.
#include "FloorRatio.h"
#include "ui/documents/model/PrecedentSection.h"
#include "ui/documents/model/PrecedentTree.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFolders = 50;
constexpr int kPerFolder = 20;
constexpr int kRepetitions = 7;

// Folder "Group nn" holds its precedents, half of them in a sub-folder, and a note that is no
// precedent. Gives the precedents folder; empty when a file cannot be written.
QString makePack(const QTemporaryDir &dir)
{
    const QString root = dir.filePath(QStringLiteral("precedents"));
    for (int folder = 0; folder < kFolders; ++folder) {
        const QString group = root + QStringLiteral("/Group %1").arg(folder, 2, 10, QLatin1Char('0'));
        const QStringList names = {QStringLiteral("Letter to client"), QStringLiteral("Advice"),
                                   QStringLiteral("File note"), QStringLiteral("Statutory declaration")};
        for (int n = 0; n < kPerFolder; ++n) {
            const QString sub = n % 2 ? QStringLiteral("/Drafts") : QString();
            const QString file =
                group + sub + QLatin1Char('/') + names[n % names.size()] + QStringLiteral(" %1.docx").arg(n);
            QDir().mkpath(QFileInfo(file).absolutePath());
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly))
                return {};
        }
        QFile note(group + QStringLiteral("/notes.txt"));
        if (!note.open(QIODevice::WriteOnly))
            return {};
    }
    return root;
}

QStringList plainWalk(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

void BM_DiscoverPrecedents(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString root = makePack(dir);
    if (root.isEmpty()) {
        state.SkipWithError("could not write the pack");
        return;
    }
    qsizetype found = 0;
    FloorRatio::Samples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < kRepetitions; ++repetition) {
            const FloorRatio::Cost floor =
                FloorRatio::measure(FloorRatio::CpuOf::process, [&] { benchmark::DoNotOptimize(plainWalk(root)); });
            const FloorRatio::Cost work = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
                const QList<PrecedentNodeData> tree = PrecedentTree::scan(root);
                const QStringList files = PrecedentTree::listFiles(root);
                const QList<PrecedentNodePtr> nodes = PrecedentNode::makeNodes(tree, false);
                found = files.size();
                benchmark::DoNotOptimize(nodes);
            });
            samples.add(work, floor);
        }
    }
    if (found != kFolders * kPerFolder) {
        state.SkipWithError("the pack's precedents were not all found");
        return;
    }
    state.counters["precedents"] = double(found);
    samples.report(state, "discovery");
}
BENCHMARK(BM_DiscoverPrecedents)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PrecedentSections(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString root = makePack(dir);
    if (root.isEmpty()) {
        state.SkipWithError("could not write the pack");
        return;
    }
    const QList<PrecedentNodePtr> hierarchy = PrecedentNode::makeNodes(PrecedentTree::scan(root), false);
    QStringList names;
    for (const QString &file : PrecedentTree::listFiles(root))
        names.append(QFileInfo(file).completeBaseName());
    const QStringList searches = {QStringLiteral("letter"), QStringLiteral("ADVICE 1"), QStringLiteral("note"),
                                  QStringLiteral("nothing")};

    qsizetype matches = 0;
    FloorRatio::Samples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < kRepetitions; ++repetition) {
            FloorRatio::addPerCall(
                samples, 20,
                [&](int call) {
                    const QString query = searches[call % searches.size()].toLower();
                    qsizetype found = 0;
                    for (const QString &name : std::as_const(names))
                        found += name.toLower().contains(query);
                    benchmark::DoNotOptimize(found);
                },
                [&](int call) {
                    const QList<PrecedentSection> sections =
                        PrecedentSection::sections(hierarchy, searches[call % searches.size()]);
                    qsizetype found = 0;
                    for (const PrecedentSection &section : sections)
                        found += section.matchCount;
                    if (call % searches.size() == 0)
                        matches = found;
                    benchmark::DoNotOptimize(sections);
                });
        }
    }
    state.counters["letter_matches"] = double(matches);
    samples.report(state, "sections");
}
BENCHMARK(BM_PrecedentSections)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
