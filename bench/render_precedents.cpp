// bench-libs: vellox_engine
//
// Rendering a batch of 20 Word precedents of about 100 placeholders each through the document
// engine bridge, as the new-document screens do: one engine run for the batch. The counter
// "seconds_per_precedent" is the figure to watch (target: at most 1 second each).
#include "engine/DocumentEngine.h"
#include "foundation/files/AppPaths.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/process/SystemProcessRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include "vellox/SourcePaths.h"

namespace {

constexpr int kPrecedents = 20;
constexpr int kPlaceholders = 100;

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
    params.executable = QStringLiteral("/usr/bin/python3");
    params.arguments = {QStringLiteral("-c"), script, folder, QString::number(kPrecedents), QString::number(kPlaceholders)};
    params.timeout = std::chrono::seconds(120);
    const ProcessRunResult result = runner.runBlocking(params);
    return result && result->exitStatus == 0;
}

void renderPrecedents(benchmark::State &state)
{
    QTemporaryDir root;
    const QString templates = root.filePath(QStringLiteral("Templates/Bench/precedents"));
    const QString output = root.filePath(QStringLiteral("Matters/2025-00001 Bench/Working Documents"));
    QDir().mkpath(templates);
    QDir().mkpath(root.filePath(QStringLiteral("tmp")));
    AppPaths::setAppSupportDirectoryOverride(root.filePath(QStringLiteral("AppSupport")));
    AppPaths::setPrivateTempDirectoryOverride(root.filePath(QStringLiteral("tmp")));

    SystemProcessRunner runner;
    if (!makePrecedents(runner, templates)) {
        state.SkipWithError("could not write the precedents with python-docx");
        return;
    }
    ConfigurationService config(root.filePath(QStringLiteral("AppSupport")), ConfigurationEnvironment{.unitTestHost = true});
    config.assignTemplatesRootPath(root.filePath(QStringLiteral("Templates")));
    config.assignMattersRootPath(root.filePath(QStringLiteral("Matters")));

    DocumentEngine::Dependencies dependencies;
    dependencies.runner = &runner;
    dependencies.configuration = &config;
    dependencies.pythonExecutable = QStringLiteral(VELLOX_SOURCE_DIR "/resources/PythonRuntime/python/bin/python3");
    dependencies.resourcesDirectory = QStringLiteral(VELLOX_SOURCE_DIR "/resources");
    DocumentEngine engine(dependencies);

    QStringList paths;
    for (int n = 1; n <= kPrecedents; ++n)
        paths.append(QDir(templates).filePath(QStringLiteral("Precedent %1.docx").arg(n, 2, 10, QLatin1Char('0'))));
    QJsonObject context;
    for (int i = 0; i < kPlaceholders; ++i)
        context.insert(QStringLiteral("field.f%1").arg(i), QStringLiteral("value %1").arg(i));

    for (auto _ : state) {
        state.PauseTiming();
        QDir(output).removeRecursively();
        state.ResumeTiming();
        auto future = engine.renderDocuments(context, paths, output);
        future.waitForFinished();
        const auto result = future.result();
        if (!result || !result->success || result->generated.size() != kPrecedents) {
            state.SkipWithError(result ? "the engine did not render every precedent"
                                       : result.error().description().toUtf8().constData());
            break;
        }
    }
    state.counters["seconds_per_precedent"] = benchmark::Counter(
        double(state.iterations()) * kPrecedents, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    AppPaths::setAppSupportDirectoryOverride({});
    AppPaths::setPrivateTempDirectoryOverride({});
}

} // namespace

BENCHMARK(renderPrecedents)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
