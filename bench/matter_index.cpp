// bench-libs: vellox_matters
// Builds the matter search index over 5,000 synthetic matter folders (about 20 KB of metadata
// each), then times a search and a command-palette query over the result.
#include "foundation/settings/ConfigurationService.h"
#include "matters/MatterSearchService.h"
#include "matters/MatterSpotlightIndexer.h"
#include "matters/PaletteSearch.h"
#include "SyntheticMatters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kMatters = 5000;

class SilentIndexer final : public MatterSpotlightIndexer
{
public:
    void refresh(const QList<MatterSearchResult> &) override { }
};

// Reads the few members the index needs from a metadata file.
MatterMetadataSource jsonSource()
{
    MatterMetadataSource source;
    source.metadataFileURL = [](const QString &folder) -> std::optional<QString> {
        const QString name = QFileInfo(folder).fileName().section(QLatin1Char(' '), 0, 0) + QStringLiteral("-matter.json");
        const QString file = QDir(folder).filePath(name);
        return QFile::exists(file) ? std::optional<QString>(file) : std::nullopt;
    };
    source.load = [metadataFileURL = source.metadataFileURL](const QString &folder)
        -> tl::expected<MatterMetadataSource::Metadata, MatterMetadataError> {
        const auto file = metadataFileURL(folder);
        if (!file)
            return tl::make_unexpected(MatterMetadataError::fileNotFound(folder));
        QFile in(*file);
        if (!in.open(QIODevice::ReadOnly))
            return tl::make_unexpected(MatterMetadataError::invalidFormat(in.errorString()));
        const QJsonObject object = QJsonDocument::fromJson(in.readAll()).object();
        MatterMetadataSource::Metadata metadata;
        metadata.matterNumber = object.value(QStringLiteral("matterNumber")).toString();
        metadata.matterTitle = object.value(QStringLiteral("matterTitle")).toString();
        metadata.matterType = object.value(QStringLiteral("matterType")).toString();
        for (const QJsonValue &value : object.value(QStringLiteral("clients")).toArray()) {
            if (auto client = Client::fromJson(value))
                metadata.clients.append(*client);
        }
        const QJsonObject custom = object.value(QStringLiteral("customData")).toObject();
        for (auto it = custom.begin(); it != custom.end(); ++it)
            metadata.customData.insert(it.key(), it.value().toString());
        if (auto calendar = MatterCalendar::fromJson(object.value(QStringLiteral("calendar"))))
            metadata.calendar = *calendar;
        return metadata;
    };
    return source;
}

struct Practice
{
    QTemporaryDir dir;
    std::unique_ptr<ConfigurationService> config;
    std::unique_ptr<MatterSearchService> service;
    SilentIndexer indexer;

    Practice()
    {
        const QString root = dir.filePath(QStringLiteral("Matters"));
        SyntheticMatters::write(root, kMatters);
        config = std::make_unique<ConfigurationService>(dir.filePath(QStringLiteral("AppSupport")),
                                                        ConfigurationEnvironment{.unitTestHost = false});
        config->assignMattersRootPath(root);
        service = std::make_unique<MatterSearchService>(*config, jsonSource(), indexer);
    }

    void build()
    {
        QFuture<void> built = service->buildIndex();
        while (!built.isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
};

Practice &practice()
{
    static Practice instance;
    return instance;
}

void BM_BuildIndex(benchmark::State &state)
{
    Practice &p = practice();
    for (auto _ : state)
        p.build();
    state.counters["matters"] = double(p.service->indexedMatters().size());
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Search(benchmark::State &state)
{
    Practice &p = practice();
    if (p.service->indexedMatters().isEmpty())
        p.build();
    for (auto _ : state) {
        p.service->search(QStringLiteral("mu"));  // folds "Müller"
        p.service->search(QStringLiteral("zzz")); // no match: a full pass
    }
}
BENCHMARK(BM_Search)->Unit(benchmark::kMicrosecond);

void BM_PaletteQuery(benchmark::State &state)
{
    Practice &p = practice();
    if (p.service->indexedMatters().isEmpty())
        p.build();
    QList<PaletteMatterInput> matters;
    for (const MatterSearchResult &entry : p.service->indexedMatters())
        matters.append({entry.matterNumber, entry.matterTitle, entry.matterType, entry.clientNames, entry.folderURL,
                        std::nullopt});
    const QList<PaletteAction> actions{{QStringLiteral("new"), QStringLiteral("New Matter"), QStringLiteral("plus"),
                                        std::nullopt, true, {}}};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        auto rows = PaletteSearch::search(QStringLiteral("as"), matters, actions, 8, now);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_PaletteQuery)->Unit(benchmark::kMicrosecond);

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
