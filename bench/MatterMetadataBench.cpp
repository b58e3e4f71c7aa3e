// bench-libs: vellox_records
// Reading, flattening and writing a matter metadata file of about 200 KB.
#include "foundation/files/AppPaths.h"
#include "records/MatterMetadata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include "vellox/SourcePaths.h"

namespace {

// The checked-in full matter file, grown to about 200 KB with field values, clients, blocks and
// institutions as a large estate matter has them.
QByteArray largeMetadataFile()
{
    QFile fixture(QStringLiteral(VELLOX_SOURCE_DIR "/tests/fixtures/metadata/2024-00012-matter.json"));
    if (!fixture.open(QIODevice::ReadOnly))
        qFatal("fixture missing");
    QJsonObject object = QJsonDocument::fromJson(fixture.readAll()).object();

    QJsonObject customData = object.value(QStringLiteral("customData")).toObject();
    for (int i = 0; i < 1700; ++i)
        customData.insert(QStringLiteral("estate.asset%1.description").arg(i), QStringLiteral("Shares in listed company number %1").arg(i));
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

void BM_LoadFlattenSave(benchmark::State &state)
{
    const QString folder = fixture().folder;
    for (auto _ : state) {
        auto metadata = MatterMetadata::load(folder);
        if (!metadata) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(metadata->flattenedFieldValues());
        if (!metadata->save(folder)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.counters["bytes"] = double(fixture().size);
}
BENCHMARK(BM_LoadFlattenSave)->Unit(benchmark::kMillisecond);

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
        benchmark::DoNotOptimize(metadata.save(fixture().folder));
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
