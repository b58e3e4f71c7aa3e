// bench-libs: vellox_records
// Reading, flattening and writing a matter metadata file of about 200 KB.
//
// roundTripAgainstFloor: load + flatten + save through the product, interleaved with its floor, the
// least any implementation must do for the same file: read it, parse it with QJsonDocument, write
// it back with toJson, fsync, rename and fsync the folder (the durability the product's writer
// gives). Reports the medians of 15 repetitions in CPU and wall time and their ratios (target: at
// most 1.3). writeAgainstFloor compares the writing alone.
#include "foundation/files/AppPaths.h"
#include "foundation/files/AtomicFile.h"
#include "records/MatterMetadata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "FloorRatio.h"
#include "foundation/files/BuildTree.h"

namespace {

// The checked-in full matter file, grown to about 200 KB with field values, clients, blocks and
// institutions as a large estate matter has them.
QByteArray largeMetadataFile()
{
    QFile fixture(BuildTree::sourcePath(u"tests/fixtures/metadata/2024-00012-matter.json"));
    if (!fixture.open(QIODevice::ReadOnly))
        qFatal("fixture missing");
    QJsonObject object = QJsonDocument::fromJson(fixture.readAll()).object();

    QJsonObject customData = object.value(QStringLiteral("customData")).toObject();
    for (int i = 0; i < 1700; ++i)
        customData.insert(QStringLiteral("estate.asset%1.description").arg(i),
                          QStringLiteral("Shares in listed company number %1").arg(i));
    object.insert(QStringLiteral("customData"), customData);

    const auto grow = [&](const QString &key, int times) {
        const QJsonArray original = object.value(key).toArray();
        QJsonArray grown;
        for (int i = 0; i < times; ++i) {
            for (const QJsonValue &value : original)
                grown.append(value);
        }
        object.insert(key, grown);
    };
    grow(QStringLiteral("clients"), 2);
    grow(QStringLiteral("blocks"), 12);
    grow(QStringLiteral("institutions"), 12);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

struct Fixture
{
    QTemporaryDir dir;
    QString folder;
    qint64 size = 0;

    Fixture()
    {
        AppPaths::setAppSupportDirectoryOverride(dir.filePath(QStringLiteral("AppSupport")));
        folder = dir.filePath(QStringLiteral("2024-00012 - LEE Min - Estate"));
        QDir().mkpath(folder);
        QFile file(QDir(folder).filePath(QStringLiteral("2024-00012-matter.json")));
        file.open(QIODevice::WriteOnly);
        size = file.write(largeMetadataFile());
    }
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

// A temporary beside the file, fsync, rename, and fsync of the folder: the rename lasts only once
// the folder holding it is on disk too.
bool writeDurably(const QString &path, const QByteArray &bytes)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return false;
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder < 0)
        return false;
    const bool synced = ::fsync(folder) == 0;
    ::close(folder);
    return synced;
}

// The floor's round trip: the same bytes parsed and written back durably.
bool floorRoundTrip(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll());
    in.close();
    return writeDurably(path, document.toJson(QJsonDocument::Indented));
}

// Runs the floor's work and the product's in turn, 15 times, into `samples`. Each returns whether
// it succeeded; a failure skips the run with the error and gives false.
template <typename Floor, typename Product>
bool measureAgainstFloor(benchmark::State &state, const std::string &what, Floor floorWork, Product productWork,
                         FloorRatio::Samples &samples)
{
    for (int repetition = 0; repetition < 15; ++repetition) {
        bool floorDone = false;
        bool productDone = false;
        const auto floor = FloorRatio::measure(FloorRatio::CpuOf::process, [&] { floorDone = floorWork(); });
        const auto product = FloorRatio::measure(FloorRatio::CpuOf::process, [&] { productDone = productWork(); });
        if (!floorDone || !productDone) {
            state.SkipWithError(((floorDone ? "the product's " : "the floor's ") + what + " failed").c_str());
            return false;
        }
        samples.add(product, floor);
    }
    return true;
}

void roundTripAgainstFloor(benchmark::State &state)
{
    const QString folder = fixture().folder;
    const QString floorFolder = fixture().dir.filePath(QStringLiteral("floor"));
    QDir().mkpath(floorFolder);
    const QString floorFile = QDir(floorFolder).filePath(QStringLiteral("2024-00012-matter.json"));
    QFile::copy(QDir(folder).filePath(QStringLiteral("2024-00012-matter.json")), floorFile);
    FloorRatio::Samples samples;
    for (auto _ : state) {
        const bool measured = measureAgainstFloor(
            state, "round trip", [&] { return floorRoundTrip(floorFile); },
            [&] {
                auto metadata = MatterMetadata::load(folder);
                if (!metadata)
                    return false;
                benchmark::DoNotOptimize(metadata->flattenedFieldValues());
                return metadata->save(folder, QFileInfo(folder).absolutePath()).has_value();
            },
            samples);
        if (!measured)
            return;
    }
    state.counters["bytes"] = double(fixture().size);
    samples.report(state, "round_trip");
}
BENCHMARK(roundTripAgainstFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The writing alone: the product's atomic writer against a temporary file, fsync, rename and
// folder fsync of the same bytes, to show what the round trip's ratio owes to the writer.
void writeAgainstFloor(benchmark::State &state)
{
    const QString folder = fixture().folder;
    const QString path = QDir(folder).filePath(QStringLiteral("2024-00012-matter.json"));
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the fixture could not be read");
        return;
    }
    const QByteArray bytes = in.readAll();
    const QString floorFolder = fixture().dir.filePath(QStringLiteral("floor-write"));
    QDir().mkpath(floorFolder);
    const QString floorFile = QDir(floorFolder).filePath(QStringLiteral("2024-00012-matter.json"));
    FloorRatio::Samples samples;
    for (auto _ : state) {
        const bool measured = measureAgainstFloor(
            state, "write", [&] { return writeDurably(floorFile, bytes); },
            [&] { return writeFileAtomicallyWithin(folder, path, bytes).has_value(); }, samples);
        if (!measured)
            return;
    }
    samples.report(state, "write");
}
BENCHMARK(writeAgainstFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_Load(benchmark::State &state)
{
    const QString folder = fixture().folder;
    for (auto _ : state)
        benchmark::DoNotOptimize(MatterMetadata::load(folder));
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_Flatten(benchmark::State &state)
{
    const MatterMetadata metadata = *MatterMetadata::load(fixture().folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(metadata.flattenedFieldValues());
}
BENCHMARK(BM_Flatten)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State &state)
{
    const MatterMetadata metadata = *MatterMetadata::load(fixture().folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(metadata.save(fixture().folder, QFileInfo(fixture().folder).absolutePath()));
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

void BM_Encode(benchmark::State &state)
{
    const MatterMetadata metadata = *MatterMetadata::load(fixture().folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(metadata.encoded());
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);

void BM_ToJson(benchmark::State &state)
{
    const MatterMetadata metadata = *MatterMetadata::load(fixture().folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(metadata.toJson());
}
BENCHMARK(BM_ToJson)->Unit(benchmark::kMillisecond);

void BM_FloorParse(benchmark::State &state)
{
    QFile in(QDir(fixture().folder).filePath(QStringLiteral("2024-00012-matter.json")));
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
}
BENCHMARK(BM_FloorParse)->Unit(benchmark::kMillisecond);

void BM_FloorToJson(benchmark::State &state)
{
    QFile in(QDir(fixture().folder).filePath(QStringLiteral("2024-00012-matter.json")));
    in.open(QIODevice::ReadOnly);
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll());
    for (auto _ : state)
        benchmark::DoNotOptimize(document.toJson(QJsonDocument::Indented));
}
BENCHMARK(BM_FloorToJson)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State &state)
{
    QFile in(QDir(fixture().folder).filePath(QStringLiteral("2024-00012-matter.json")));
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(MatterMetadata::decoded(bytes));
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
