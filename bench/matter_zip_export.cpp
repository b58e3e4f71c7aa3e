// bench-libs: vellox_matters z
// Exporting a matter folder of 1 GB (VELLOX_BENCH_ZIP_MB sets another size) as a zip archive:
// the walk, reading, checksums, deflating and writing the archive beside its destination.
//
// Each export is interleaved with its floor: reading every file once and deflating it with zlib at
// the archive's level into a buffer that is thrown away, which no archive of the same files can
// undercut. Reports the medians of 3 repetitions in CPU and wall time and their ratios (target:
// at most 1.3). The folder is made of 64 MiB files of text drawn from a fixed vocabulary, which
// deflates to about a sixth, as repetitive letters and forms do.
#include "FloorRatio.h"
#include "PlainDeflate.h"
#include "matters/MatterZipExporter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <random>

namespace {

constexpr qint64 kFileBytes = 64LL * 1024 * 1024;
constexpr qint64 kChunk = 1024 * 1024;

qint64 folderBytes()
{
    const char *megabytes = std::getenv("VELLOX_BENCH_ZIP_MB");
    const qint64 size = megabytes ? std::atoll(megabytes) : 1024;
    return std::max<qint64>(size, 1) * 1024 * 1024;
}

// Writes `total` bytes of text as files of kFileBytes in two subfolders; false on failure.
bool makeFolder(const QString &folder, qint64 total)
{
    static const char *const words[] = {"the",    "purchaser", "vendor",  "settlement", "contract", "deposit",
                                        "lot",    "plan",      "council", "rates",      "balance",  "solicitor",
                                        "estate", "probate",   "will",    "executor",   "notice",   "of"};
    std::mt19937 random(20251214);
    std::uniform_int_distribution<int> pick(0, int(std::size(words)) - 1);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int index = 0; qint64(index) * kFileBytes < total; ++index) {
        const QString sub =
            folder + (index % 2 ? QStringLiteral("/Working Documents") : QStringLiteral("/Correspondence"));
        QDir().mkpath(sub);
        QFile file(sub + QStringLiteral("/document-%1.txt").arg(index));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        QByteArray chunk;
        chunk.reserve(kChunk + 64);
        qint64 written = 0;
        while (written < std::min(kFileBytes, total - qint64(index) * kFileBytes)) {
            chunk.clear();
            while (chunk.size() < kChunk) {
                chunk.append(words[pick(random)]);
                chunk.append(' ');
                if (digit(random) == 0)
                    chunk.append(char('0' + digit(random))).append(char('0' + digit(random))).append(". ");
            }
            if (file.write(chunk) != chunk.size())
                return false;
            written += chunk.size();
        }
    }
    return true;
}

void BM_MatterZipExport(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("2025-00001 - Synthetic"));
    const qint64 total = folderBytes();
    if (!dir.isValid() || !makeFolder(folder, total)) {
        state.SkipWithError("the synthetic matter folder could not be written");
        return;
    }
    const QString archive = dir.filePath(QStringLiteral("2025-00001.zip"));
    FloorRatio::Samples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < 3; ++repetition) {
            bool floorDone = false;
            bool exported = false;
            const auto floor = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
                floorDone =
                    PlainDeflate::deflateFiles(PlainDeflate::filesBelow(folder), MatterZipExporter::kCompressionLevel);
            });
            const auto work = FloorRatio::measure(FloorRatio::CpuOf::process, [&] {
                exported = MatterZipExporter::writeArchive(folder, archive).has_value();
            });
            if (!floorDone || !exported) {
                state.SkipWithError(floorDone ? "the export failed" : "the floor could not read the folder");
                return;
            }
            samples.add(work, floor);
        }
    }
    samples.report(state, "export");
    state.counters["folder_mb"] = double(total) / (1024 * 1024);
    state.counters["archive_mb"] = double(QFileInfo(archive).size()) / (1024 * 1024);
}
BENCHMARK(BM_MatterZipExport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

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
