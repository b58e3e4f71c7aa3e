// bench-libs: vellox_foundation OpenSSL::Crypto
// Sealing and opening a Setup Pack (key derivation at 210,000 iterations, AES-256-GCM, the
// envelope's JSON) against their floor: one bare PBKDF2-HMAC-SHA256 call with the same passphrase,
// salt length and iteration count, which no pack of this format can undercut. Each seal and each
// open is interleaved with a floor call; reports the medians of 5 repetitions in CPU and wall time
// and their ratios (target: at most 1.2 each).
#include "FloorRatio.h"
#include "foundation/security/SetupPack.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <array>
#include <cstdlib>

namespace {

const QString kPassphrase = QStringLiteral("correct horse battery staple");

SetupPack::Payload payload()
{
    return {QStringLiteral("secret_notion_0123456789abcdef"),
            QString::fromLatin1(QByteArray(8 * 1024, 'x').prepend(R"({"weatherCity":")").append(R"("})"))};
}

// The floor: one key derivation.
bool bareKey()
{
    static const QByteArray password = kPassphrase.toUtf8();
    static const QByteArray salt(SetupPack::kSaltLength, '\x5a');
    std::array<unsigned char, 32> key{};
    return PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                             reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                             SetupPack::kIterations, EVP_sha256(), int(key.size()), key.data())
        == 1;
}

template <typename Work>
void againstTheFloor(benchmark::State &state, const std::string &name, Work &&work)
{
    FloorRatio::Samples samples;
    for (auto _ : state) {
        for (int repetition = 0; repetition < 5; ++repetition) {
            bool floorDone = false;
            bool workDone = false;
            const auto floor = FloorRatio::measure(FloorRatio::CpuOf::process, [&] { floorDone = bareKey(); });
            const auto cost = FloorRatio::measure(FloorRatio::CpuOf::process, [&] { workDone = work(); });
            if (!floorDone || !workDone) {
                state.SkipWithError(floorDone ? "the pack failed" : "the bare key derivation failed");
                return;
            }
            samples.add(cost, floor);
        }
    }
    samples.report(state, name);
}

void BM_SetupPackSeal(benchmark::State &state)
{
    againstTheFloor(state, "seal", [] { return SetupPack::seal(payload(), kPassphrase).has_value(); });
}
BENCHMARK(BM_SetupPackSeal)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_SetupPackOpen(benchmark::State &state)
{
    const QByteArray pack = *SetupPack::seal(payload(), kPassphrase);
    againstTheFloor(state, "open", [&pack] { return SetupPack::open(pack, kPassphrase).has_value(); });
}
BENCHMARK(BM_SetupPackOpen)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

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
