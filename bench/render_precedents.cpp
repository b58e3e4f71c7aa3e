// bench-libs: vellox_engine
//
// The document engine as the screens call it, through the bridge and the staged resources the
// application runs on (the engine compiled to bytecode).
//
// onePrecedentAgainstFloor: one precedent of about 100 placeholders per call, interleaved with its
// floor, the least any engine built on docxtpl must do for the same document: a fresh interpreter
// that imports docxtpl and renders the same precedent with the same values. Reports the medians of
// CPU time (the children's user + system) and wall time of both and their ratios (target: at most
// 1.15 each). renderPrecedents: the batch of 20 such precedents in one engine run.
#include "engine/DocumentEngine.h"
#include "foundation/files/AppPaths.h"
#include "foundation/process/SystemProcessRunner.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/time/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "FloorRatio.h"

#include <chrono>

#include "foundation/files/BuildTree.h"

namespace {

constexpr int kPrecedents = 20;
constexpr int kPlaceholders = 100;
constexpr int kRepetitions = 7;
const QString kPython = BuildTree::buildPath(u"resources/PythonRuntime/python/bin/python3");

// Writes the precedents with python-docx: 100 paragraphs each, one placeholder per paragraph
// among ordinary text, with a few conditional paragraphs.
bool makePrecedents(SystemProcessRunner &runner, const QString &folder)
{
    const QString script = QStringLiteral(R"(
import docx, os, sys
folder, count, fields = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
for n in range(count):
    d = docx.Document()
    d.add_heading(f"Precedent {n + 1}", 1)
    for i in range(fields):
        if i % 25 == 24:
            d.add_paragraph("{%p if field.f" + str(i) + " %}")
            d.add_paragraph("This paragraph stays when field " + str(i) + " has a value: {{ field.f" + str(i) + " }}.")
            d.add_paragraph("{%p endif %}")
        else:
            d.add_paragraph("The value of item " + str(i) + " is {{ field.f" + str(i) + " }} as agreed with the client.")
    d.save(os.path.join(folder, f"Precedent {n + 1:02d}.docx"))
)");
    ProcessSpec params;
    params.executable = kPython;
    params.arguments = {QStringLiteral("-c"), script, folder, QString::number(kPrecedents),
                        QString::number(kPlaceholders)};
    params.timeout = std::chrono::seconds(120);
    const ProcessRunResult result = runner.runBlocking(params);
    return result && result->exitStatus == 0;
}

// Waits for a bridge future in this thread's event loop (the bridge finishes its futures here).
template <typename T>
T await(const QFuture<T> &future)
{
    QFutureWatcher<T> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<T>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    return future.result();
}

// A practice on a temporary folder with the precedents written, and a bridge over it.
struct Practice
{
    QTemporaryDir root;
    SystemProcessRunner runner{Clock::shared()};
    std::unique_ptr<ConfigurationService> config;
    std::unique_ptr<DocumentEngine> engine;
    QString templates;
    QString output;
    QJsonObject context;

    bool open()
    {
        templates = root.filePath(QStringLiteral("Templates/Bench/precedents"));
        output = root.filePath(QStringLiteral("Matters/2025-00001 Bench/Working Documents"));
        QDir().mkpath(templates);
        QDir().mkpath(root.filePath(QStringLiteral("tmp")));
        AppPaths::setAppSupportDirectoryOverride(root.filePath(QStringLiteral("AppSupport")));
        AppPaths::setPrivateTempDirectoryOverride(root.filePath(QStringLiteral("tmp")));
        if (!makePrecedents(runner, templates))
            return false;
        config = std::make_unique<ConfigurationService>(root.filePath(QStringLiteral("AppSupport")),
                                                        ConfigurationEnvironment{.unitTestHost = true});
        config->assignTemplatesRootPath(root.filePath(QStringLiteral("Templates")));
        config->assignMattersRootPath(root.filePath(QStringLiteral("Matters")));
        DocumentEngine::Dependencies dependencies;
        dependencies.pythonExecutable = kPython;
        dependencies.resourcesDirectory = BuildTree::buildPath(u"resources");
        engine = std::make_unique<DocumentEngine>(runner, *config, dependencies);
        for (int i = 0; i < kPlaceholders; ++i)
            context.insert(QStringLiteral("field.f%1").arg(i), QStringLiteral("value %1").arg(i));
        return true;
    }

    ~Practice()
    {
        AppPaths::setAppSupportDirectoryOverride({});
        AppPaths::setPrivateTempDirectoryOverride({});
    }

    QString precedent(int n) const
    {
        return QDir(templates).filePath(QStringLiteral("Precedent %1.docx").arg(n, 2, 10, QLatin1Char('0')));
    }

    // Renders the precedents through the bridge; an empty answer when every one was rendered.
    QString render(const QStringList &paths)
    {
        QDir(output).removeRecursively();
        const auto result = await(engine->renderDocuments(context, paths, output));
        if (!result)
            return result.error().description();
        if (!result->success || result->generated.size() != paths.size())
            return QStringLiteral("the engine did not render every precedent");
        return {};
    }

    // The floor: a fresh interpreter imports docxtpl and renders the precedent with the same values.
    bool renderFloor(const QString &path)
    {
        static const QString script = QStringLiteral(R"(
import docxtpl, json, sys
values = json.loads(sys.argv[1])
template = docxtpl.DocxTemplate(sys.argv[2])
template.render(values)
template.save(sys.argv[3])
)");
        QJsonObject fields;
        for (int i = 0; i < kPlaceholders; ++i)
            fields.insert(QStringLiteral("f%1").arg(i), QStringLiteral("value %1").arg(i));
        const QByteArray values =
            QJsonDocument(QJsonObject{{QStringLiteral("field"), fields}}).toJson(QJsonDocument::Compact);
        ProcessSpec params;
        params.executable = kPython;
        params.arguments = {QStringLiteral("-c"), script, QString::fromUtf8(values), path,
                            root.filePath(QStringLiteral("floor.docx"))};
        params.timeout = std::chrono::seconds(120);
        const ProcessRunResult result = runner.runBlocking(params);
        return result && result->exitStatus == 0;
    }
};

void onePrecedentAgainstFloor(benchmark::State &state)
{
    Practice practice;
    if (!practice.open()) {
        state.SkipWithError("could not write the precedents with python-docx");
        return;
    }
    const QStringList one{practice.precedent(1)};
    FloorRatio::Samples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < kRepetitions; ++repetition) {
            bool floorDone = false;
            QString failure;
            const auto floor = FloorRatio::measure(FloorRatio::CpuOf::children,
                                                   [&] { floorDone = practice.renderFloor(one.first()); });
            const auto call = FloorRatio::measure(FloorRatio::CpuOf::children, [&] { failure = practice.render(one); });
            if (!floorDone || !failure.isEmpty()) {
                state.SkipWithError(floorDone ? failure.toUtf8().constData() : "the floor's render failed");
                return;
            }
            samples.add(call, floor);
        }
    }
    samples.report(state, "engine");
}

void renderPrecedents(benchmark::State &state)
{
    Practice practice;
    if (!practice.open()) {
        state.SkipWithError("could not write the precedents with python-docx");
        return;
    }
    QStringList paths;
    for (int n = 1; n <= kPrecedents; ++n)
        paths.append(practice.precedent(n));
    for (auto _ : state) {
        if (const QString failure = practice.render(paths); !failure.isEmpty()) {
            state.SkipWithError(failure.toUtf8().constData());
            break;
        }
    }
    state.counters["seconds_per_precedent"] = benchmark::Counter(
        double(state.iterations()) * kPrecedents, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(onePrecedentAgainstFloor)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(renderPrecedents)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
