#include "Await.h"
#include "FakeClock.h"
#include "TestEnvironment.h"

#include "foundation/concurrency/WorkerPool.h"
#include "foundation/process/SystemProcessRunner.h"
#include "foundation/security/SetupPack.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

namespace {
const QString kPassphrase = QStringLiteral("correct horse battery");

SetupPack::Payload samplePayload()
{
    return {QStringLiteral("secret_notion_7f3a"), QStringLiteral(R"({"weatherCity":"Perth, Australia"})")};
}

QJsonObject envelopeOf(const QByteArray &pack)
{
    return QJsonDocument::fromJson(pack).object();
}

QByteArray packOf(const QJsonObject &envelope)
{
    return QJsonDocument(envelope).toJson();
}

// Runs the independent implementation in tests/fixtures/setuppack with Debian's interpreter.
ProcessResult runPackTool(const QStringList &arguments, const QString &passphrase, const QByteArray &plaintext = {})
{
    ProcessSpec request;
    request.executable = QStringLiteral("/usr/bin/python3");
    request.arguments =
        QStringList{QStringLiteral("-I"), fixturePath(QStringLiteral("setuppack/pack_tool.py"))} + arguments;
    request.environment = QMap<QString, QString>{{QStringLiteral("PACK_PASSPHRASE"), passphrase},
                                                 {QStringLiteral("PACK_PLAINTEXT"), QString::fromUtf8(plaintext)}};
    request.timeout = std::chrono::seconds(120);
    SystemProcessRunner runner{Clock::shared()};
    const ProcessRunResult result = runner.runBlocking(request);
    EXPECT_TRUE(result.has_value());
    return result.value_or(ProcessResult{});
}

class SetupPackTest : public TempFolderTest
{ };

TEST_F(SetupPackTest, SealedPackIsTheEnvelopeAndOpensWithItsPassphrase)
{
    const SetupPack::SealResult pack = SetupPack::seal(samplePayload(), kPassphrase);
    ASSERT_TRUE(pack);
    // Indented, keys sorted; neither the token nor the passphrase shows.
    const qsizetype data = pack->indexOf("\"data\""), format = pack->indexOf("\"format\""),
                    kdf = pack->indexOf("\"kdf\""), version = pack->indexOf("\"version\"");
    EXPECT_TRUE(data >= 0 && data < format && format < kdf && kdf < version);
    EXPECT_TRUE(pack->contains("\n    \""));
    EXPECT_FALSE(pack->contains("secret_notion_7f3a"));
    EXPECT_FALSE(pack->contains("horse"));

    const QJsonObject envelope = envelopeOf(*pack);
    EXPECT_EQ(envelope.keys(),
              (QStringList{QStringLiteral("data"), QStringLiteral("format"), QStringLiteral("kdf"),
                           QStringLiteral("version")}));
    EXPECT_EQ(envelope.value(QStringLiteral("format")), QStringLiteral("vellox-setup-pack"));
    EXPECT_EQ(envelope.value(QStringLiteral("version")), 1);
    const QJsonObject kdfObject = envelope.value(QStringLiteral("kdf")).toObject();
    EXPECT_EQ(kdfObject.value(QStringLiteral("iterations")), 210000);
    EXPECT_EQ(QByteArray::fromBase64(kdfObject.value(QStringLiteral("salt")).toString().toLatin1()).size(), 16);
    const QString dataText = envelope.value(QStringLiteral("data")).toString();
    EXPECT_FALSE(dataText.contains(QLatin1Char('\n')));
    // nonce + ciphertext + tag
    EXPECT_EQ(QByteArray::fromBase64(dataText.toLatin1()).size(), 12 + samplePayload().toJson().size() + 16);

    EXPECT_EQ(SetupPack::open(*pack, kPassphrase), samplePayload());

    const SetupPack::SealResult again = SetupPack::seal(samplePayload(), kPassphrase);
    ASSERT_TRUE(again);
    EXPECT_NE(envelopeOf(*again).value(QStringLiteral("kdf")), kdfObject);
    EXPECT_NE(envelopeOf(*again).value(QStringLiteral("data")).toString(), dataText);

    const SetupPack::SealResult empty = SetupPack::seal({}, QString());
    ASSERT_TRUE(empty);
    EXPECT_EQ(SetupPack::open(*empty, QString()), SetupPack::Payload{});
}

TEST_F(SetupPackTest, EachDefectGivesItsOwnError)
{
    const QByteArray pack = *SetupPack::seal(samplePayload(), kPassphrase);
    const QJsonObject good = envelopeOf(pack);
    const QByteArray combined = QByteArray::fromBase64(good.value(QStringLiteral("data")).toString().toLatin1());

    const auto with = [&good](const QString &key, const QJsonValue &value) {
        QJsonObject envelope = good;
        envelope.insert(key, value);
        return packOf(envelope);
    };
    const auto withKdf = [&good, &with](const QString &key, const QJsonValue &value) {
        QJsonObject kdf = good.value(QStringLiteral("kdf")).toObject();
        if (value.isUndefined())
            kdf.remove(key);
        else
            kdf.insert(key, value);
        return with(QStringLiteral("kdf"), kdf);
    };
    const auto withData = [&with](const QByteArray &bytes) {
        return with(QStringLiteral("data"), QString::fromLatin1(bytes.toBase64()));
    };
    QJsonObject noData = good;
    noData.remove(QStringLiteral("data"));
    QByteArray flipped = combined;
    flipped[20] = char(flipped[20] ^ 0x01);
    QString splitData = good.value(QStringLiteral("data")).toString();
    splitData.insert(16, QLatin1Char('\n'));

    struct Case
    {
        const char *name;
        QByteArray pack;
        QString passphrase;
        PackError::Kind expected;
    };
    const QList<Case> cases{
        {"not JSON", "vellox", kPassphrase, PackError::Kind::BadFormat},
        {"JSON array", "[]", kPassphrase, PackError::Kind::BadFormat},
        {"no data", packOf(noData), kPassphrase, PackError::Kind::BadFormat},
        {"no iterations", withKdf(QStringLiteral("iterations"), QJsonValue::Undefined), kPassphrase,
         PackError::Kind::BadFormat},
        {"format in other letter case", with(QStringLiteral("format"), QStringLiteral("Vellox-Setup-Pack")),
         kPassphrase, PackError::Kind::BadFormat},
        {"version 2", with(QStringLiteral("version"), 2), kPassphrase, PackError::Kind::BadFormat},
        {"99999 iterations", withKdf(QStringLiteral("iterations"), 99999), kPassphrase, PackError::Kind::BadFormat},
        {"2000001 iterations", withKdf(QStringLiteral("iterations"), 2000001), kPassphrase, PackError::Kind::BadFormat},
        {"salt not Base64", withKdf(QStringLiteral("salt"), QStringLiteral("c2FsdA*=")), kPassphrase,
         PackError::Kind::BadFormat},
        {"data over two lines", with(QStringLiteral("data"), splitData), kPassphrase, PackError::Kind::BadFormat},
        {"27 bytes of data", withData(combined.left(27)), kPassphrase, PackError::Kind::WrongPassphrase},
        {"28 bytes with a wrong tag", withData(combined.left(28)), kPassphrase, PackError::Kind::WrongPassphrase},
        {"damaged ciphertext", withData(flipped), kPassphrase, PackError::Kind::WrongPassphrase},
        {"wrong passphrase", pack, QStringLiteral("correct horse battery staple"), PackError::Kind::WrongPassphrase},
        {"trailing blank", pack, kPassphrase + QLatin1Char(' '), PackError::Kind::WrongPassphrase},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SetupPack::OpenResult opened = SetupPack::open(c.pack, c.passphrase);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().kind(), c.expected);
    }
}

TEST_F(SetupPackTest, APassphraseOpensItsPackInEitherUnicodeForm)
{
    // Sealed here, under either form, it opens under both: the key comes from the composed form.
    const QString composed = QStringLiteral("caf\u00e9 cr\u00e8me");
    const QString decomposed = QStringLiteral("cafe\u0301 cre\u0300me");
    for (const QString &sealedWith : {composed, decomposed}) {
        const QByteArray pack = *SetupPack::seal(samplePayload(), sealedWith);
        EXPECT_EQ(SetupPack::open(pack, composed), samplePayload());
        EXPECT_EQ(SetupPack::open(pack, decomposed), samplePayload());
        EXPECT_EQ(SetupPack::open(pack, QStringLiteral("cafe creme")), tl::unexpected(PackError::wrongPassphrase()));
    }

    // A pack whose key was made from the decomposed bytes as typed (as earlier versions sealed)
    // still opens with the passphrase typed that way.
    const ProcessResult sealed = runPackTool({QStringLiteral("seal"), QString::number(SetupPack::kMinimumIterations)},
                                             decomposed, samplePayload().toJson());
    ASSERT_EQ(sealed.exitStatus, 0) << sealed.stderrData.toStdString();
    EXPECT_EQ(SetupPack::open(sealed.stdoutData, decomposed), samplePayload());
}

TEST_F(SetupPackTest, PacksOpenBothWaysWithAnIndependentImplementation)
{
    // Sealed here, opened by the cryptography package.
    const QByteArray pack = *SetupPack::seal(samplePayload(), QStringLiteral("pa\u00df phrase"));
    const QString packPath = writeFile(QStringLiteral("firm.velloxsetup"), pack);
    const ProcessResult opened = runPackTool({QStringLiteral("open"), packPath}, QStringLiteral("pa\u00df phrase"));
    ASSERT_EQ(opened.exitStatus, 0) << opened.stderrData.toStdString();
    EXPECT_EQ(SetupPack::Payload::fromJson(opened.stdoutData), samplePayload());

    // Sealed there, opened here.
    struct Case
    {
        const char *name;
        int iterations;
        QByteArray plaintext;
        SetupPack::OpenResult expected;
    };
    const QList<Case> cases{
        {"500000 iterations", 500000, samplePayload().toJson(), samplePayload()},
        {"the fewest iterations", 100000, R"({"notionToken":"t","extra":{"a":1}})",
         SetupPack::Payload{QStringLiteral("t"), std::nullopt}},
        {"the most iterations", 2000000, "{}", SetupPack::Payload{}},
        {"plaintext not an object", 100000, "[1, 2]", tl::unexpected(PackError::badFormat())},
        {"token not a text", 100000, R"({"notionToken": 5})", tl::unexpected(PackError::badFormat())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult sealed =
            runPackTool({QStringLiteral("seal"), QString::number(c.iterations)}, kPassphrase, c.plaintext);
        ASSERT_EQ(sealed.exitStatus, 0) << sealed.stderrData.toStdString();
        EXPECT_EQ(SetupPack::open(sealed.stdoutData, kPassphrase), c.expected);
    }
}

TEST_F(SetupPackTest, RunOffMainDeliversExactlyOneOutcome)
{
    FakeClock clock;
    using Outcome = tl::expected<int, PackError>;

    // The operation outlives the time limit: the caller gets timedOut, the late value is dropped.
    QSemaphore release;
    std::atomic<bool> ran{false};
    QFuture<Outcome> slow = SetupPack::runOffMain<int>(clock, SetupPack::kOpenTimeout, [&]() -> Outcome {
        release.acquire();
        ran = true;
        return 42;
    });
    clock.advance(SetupPack::kOpenTimeout - std::chrono::milliseconds(1));
    EXPECT_FALSE(slow.isFinished());
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(slow.isFinished());
    release.release();
    workerPool().waitForDone();
    QCoreApplication::sendPostedEvents(); // the late outcome arrives, and is dropped
    EXPECT_TRUE(ran);
    EXPECT_EQ(slow.resultCount(), 1);
    EXPECT_EQ(slow.result(), Outcome(tl::unexpected(PackError::timedOut())));

    // The operation fails first: its own error, and the later deadline changes nothing.
    QFuture<Outcome> failing = SetupPack::runOffMain<int>(
        clock, SetupPack::kOpenTimeout, []() -> Outcome { return tl::unexpected(PackError::wrongPassphrase()); });
    EXPECT_EQ(await(failing), Outcome(tl::unexpected(PackError::wrongPassphrase())));
    clock.advance(SetupPack::kOpenTimeout * 2);
    EXPECT_EQ(failing.resultCount(), 1);
    EXPECT_EQ(failing.result(), Outcome(tl::unexpected(PackError::wrongPassphrase())));

    // Opening a pack off the main thread, as the import screens do.
    const QByteArray pack = *SetupPack::seal(samplePayload(), kPassphrase);
    QFuture<SetupPack::OpenResult> opening = SetupPack::runOffMain<SetupPack::Payload>(
        clock, SetupPack::kOpenTimeout, [pack] { return SetupPack::open(pack, kPassphrase); });
    EXPECT_EQ(await(opening), samplePayload());
}

TEST_F(SetupPackTest, ReadingAPackFile)
{
    FakeClock clock;
    writeFile(QStringLiteral("firm.velloxsetup"), "{\"format\": 1}");
    writeFile(QStringLiteral("empty.velloxsetup"), {});
    EXPECT_EQ(await(SetupPack::readPackFile(path(QStringLiteral("firm.velloxsetup")), clock)),
              QByteArray("{\"format\": 1}"));
    // A file the sync service has not brought down yet reads empty: the same as a read that never ends.
    EXPECT_EQ(await(SetupPack::readPackFile(path(QStringLiteral("empty.velloxsetup")), clock)),
              SetupPack::ReadResult(tl::unexpected(PackError::timedOut())));
    const SetupPack::ReadResult missing =
        await(SetupPack::readPackFile(path(QStringLiteral("missing.velloxsetup")), clock));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), PackError::Kind::FileUnreadable);
    EXPECT_FALSE(missing.error().systemError().isEmpty());
}

TEST_F(SetupPackTest, FindsPacksInDropboxFolders)
{
    const QString home = path(QStringLiteral("home"));
    writeFile(QStringLiteral("home/Dropbox (Brenquist Law)/b-firm.velloxsetup"), "x");
    writeFile(QStringLiteral("home/Dropbox (Brenquist Law)/a-setup/firm.velloxsetup"), "x");
    writeFile(QStringLiteral("home/Dropbox (Brenquist Law)/a-setup/deeper/too-deep.velloxsetup"), "x");
    writeFile(QStringLiteral("home/Dropbox (Brenquist Law)/SHOUTING.VELLOXSETUP"), "x");
    writeFile(QStringLiteral("home/Dropbox (Brenquist Law)/.hidden.velloxsetup"), "x");
    writeFile(QStringLiteral("home/Dropbox (Brenquist Law)/notes.txt"), "x");
    QDir().mkpath(path(QStringLiteral("home/Library/CloudStorage/Dropbox-Personal/folder.velloxsetup")));
    writeFile(QStringLiteral("home/Library/CloudStorage/Dropbox-Personal/folder.velloxsetup/inside.velloxsetup"), "x");
    writeFile(QStringLiteral("home/dropbox"), "a file, not a folder");
    writeFile(QStringLiteral("home/.dropbox-dist/pack.velloxsetup"), "x");
    writeFile(QStringLiteral("home/Documents/pack.velloxsetup"), "x");

    const QString top = home + QStringLiteral("/Dropbox (Brenquist Law)");
    const QString cloud = home + QStringLiteral("/Library/CloudStorage/Dropbox-Personal");
    EXPECT_EQ(SetupPack::dropboxFolders(home), (QStringList{top, cloud}));
    EXPECT_EQ(
        SetupPack::packFiles(top),
        (QStringList{top + QStringLiteral("/a-setup/firm.velloxsetup"), top + QStringLiteral("/b-firm.velloxsetup")}));
    EXPECT_EQ(
        SetupPack::findPacksInCloudFolders(home),
        (QStringList{top + QStringLiteral("/a-setup/firm.velloxsetup"), top + QStringLiteral("/b-firm.velloxsetup"),
                     cloud + QStringLiteral("/folder.velloxsetup")}));
    EXPECT_EQ(SetupPack::packFiles(path(QStringLiteral("nowhere"))), QStringList());
    EXPECT_EQ(SetupPack::dropboxFolders(path(QStringLiteral("nowhere"))), QStringList());
}
} // namespace
