#pragma once

#include "foundation/concurrency/WorkerPool.h"
#include "foundation/security/PackError.h"
#include "foundation/time/Clock.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFuture>
#include <QMutex>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <tl/expected.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// A setup pack: one file ("*.velloxsetup") that configures a fresh installation with a practice's
// settings and its Notion connection, sealed under a passphrase shared by other means.
//
// The file is a JSON object (indented, keys sorted):
//   data     Base64 of the sealed payload: 12-byte nonce, AES-256-GCM ciphertext, 16-byte tag
//   format   "vellox-setup-pack"
//   kdf      {"iterations": PBKDF2-HMAC-SHA256 rounds, "salt": Base64 of the salt}
//   version  1
// The key is PBKDF2-HMAC-SHA256 over the UTF-8 bytes of the passphrase's composed Unicode form
// (NFC); opening tries that form and then the passphrase as typed, which packs sealed before the
// passphrase was composed need. The plaintext is the payload's compact JSON. seal() and open() are
// pure and safe on any thread, but the key derivation is slow: never call them on the main thread
// (use runOffMain()). Neither logs.
class SetupPack final
{
public:
    static constexpr auto kFormat = "vellox-setup-pack";
    static constexpr int kVersion = 1;
    static constexpr int kIterations = 210000;
    static constexpr int kMinimumIterations = 100000;
    static constexpr int kMaximumIterations = 2000000;
    static constexpr int kSaltLength = 16;
    static constexpr int kNonceLength = 12;
    static constexpr int kTagLength = 16;
    static constexpr auto kFileExtension = "velloxsetup";
    static constexpr auto kSuggestedFileName = "firm.velloxsetup";
    // The time limits the screens give a pack file read and a pack opening.
    static constexpr std::chrono::milliseconds kReadTimeout{20'000};
    static constexpr std::chrono::milliseconds kOpenTimeout{30'000};

    // What a pack carries. Absent members are left out of the JSON; unknown members are ignored.
    struct Payload
    {
        std::optional<QString> notionToken;
        // The text of a settings export file, as the installer prepares it.
        std::optional<QString> settingsJSON;

        QByteArray toJson() const;
        // badFormat unless the bytes are a JSON object whose two members, when present, are texts.
        static tl::expected<Payload, PackError> fromJson(const QByteArray &json);

        friend bool operator==(const Payload &, const Payload &) = default;
    };

    using SealResult = tl::expected<QByteArray, PackError>;
    using OpenResult = tl::expected<Payload, PackError>;
    using ReadResult = tl::expected<QByteArray, PackError>;

    // The pack file's bytes: fresh salt and nonce every time. Fails only with sealFailed.
    static SealResult seal(const Payload &payload, const QString &passphrase);
    // badFormat (not a pack, unsupported format/version/iterations, bad Base64, plaintext not a
    // payload), wrongPassphrase (authentication fails, which a damaged ciphertext also gives), or
    // sealFailed (key derivation failed).
    static OpenResult open(const QByteArray &bytes, const QString &passphrase);

    // Runs `operation` on the application's thread pool and finishes the returned future, on the main
    // thread, with exactly one outcome: the operation's own, or timedOut when `timeout` (on
    // `clock`) passes first. The operation is not stopped when the time limit wins; its
    // outcome is dropped. Call it from the main thread.
    template <typename T>
    static QFuture<tl::expected<T, PackError>> runOffMain(Clock &clock, std::chrono::milliseconds timeout,
                                                          std::function<tl::expected<T, PackError>()> operation);

    // The whole file, read off the main thread within `timeout`. A file that cannot be read fails
    // with fileUnreadable; an empty file, like a read that did not finish in time, with timedOut.
    static QFuture<ReadResult> readPackFile(const QString &path, Clock &clock,
                                            std::chrono::milliseconds timeout = kReadTimeout);

    // Pack files in the user's Dropbox folders, folder by folder (not merged).
    static QStringList findPacksInCloudFolders(const QString &homeFolder = defaultHomeFolder());
    // The folders directly in `homeFolder` and in `homeFolder`/Library/CloudStorage whose name
    // contains "dropbox" in any letter case, home folder first. Hidden entries are skipped.
    static QStringList dropboxFolders(const QString &homeFolder = defaultHomeFolder());
    // The "*.velloxsetup" entries (exact extension) in `folder` and in its direct subfolders,
    // sorted by path. Hidden entries are skipped; folders that cannot be listed are left out.
    static QStringList packFiles(const QString &folder);

private:
    static QString defaultHomeFolder();
};

template <typename T>
QFuture<tl::expected<T, PackError>> SetupPack::runOffMain(Clock &clock, std::chrono::milliseconds timeout,
                                                          std::function<tl::expected<T, PackError>()> operation)
{
    using Outcome = tl::expected<T, PackError>;
    // A one-shot latch: whichever of the operation and the deadline comes first finishes the future.
    struct Latch
    {
        QMutex mutex;
        bool finished = false;
        QPromise<Outcome> promise;

        void deliver(Outcome outcome)
        {
            {
                QMutexLocker lock(&mutex);
                if (finished)
                    return;
                finished = true;
            }
            promise.addResult(std::move(outcome));
            promise.finish();
        }
    };
    auto latch = std::make_shared<Latch>();
    latch->promise.start();
    QFuture<Outcome> future = latch->promise.future();

    QObject *mainThread = QCoreApplication::instance();
    const ScheduledCallPtr deadline = clock.callAfter(
        timeout, mainThread, [latch] { latch->deliver(Outcome(tl::unexpected(PackError::timedOut()))); });
    // Nothing waits for the work itself: its outcome comes back through the latch.
    (void)QtConcurrent::run(&workerPool(), [latch, deadline, mainThread, operation = std::move(operation)] {
        Outcome outcome = operation();
        // Back on the main thread, where the deadline lives and the caller continues.
        QMetaObject::invokeMethod(
            mainThread,
            [latch, deadline, outcome = std::move(outcome)] {
                deadline->cancel();
                latch->deliver(outcome);
            },
            Qt::QueuedConnection);
    });
    return future;
}
