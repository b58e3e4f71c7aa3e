/*
 * Fetches logos by address through memory, disk and network, joining concurrent requests for the
 * same address. loadLogo settles what it can at once; otherwise it registers a waiter and starts
 * download, which tries the disk and falls back to fetch. The outcome returns to loadLogo's
 * continuation, where finish updates the memory cache or the failed set. loadFirstLogo walks a
 * list of addresses through loadLogo one at a time. Work given to m_background captures copies of
 * its data and does not touch the service's maps and caches.
 */
#include "estate/pdf/InstitutionLogoService.h"

#include "estate/InstitutionLogoText.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/files/AppPaths.h"
#include "foundation/files/AtomicFile.h"
#include "foundation/logging/Logger.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QUrl>

namespace {

// The image format is detected from the bytes, so the name of a cache file plays no part. An empty
// or damaged disk file gives no image, just like a missing one, and so leads to a new download.
std::optional<QImage> decode(const QByteArray &bytes)
{
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes) || image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> readDiskFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decode(file.readAll());
}

} // namespace

InstitutionLogoService::InstitutionLogoService(QString diskCacheDirectory, QObject *parent)
    : QObject(parent), m_diskCacheDirectory(std::move(diskCacheDirectory)), m_network(new QNetworkAccessManager(this))
{ }

InstitutionLogoService::~InstitutionLogoService()
{
    m_background.waitForFinished();
}

QString InstitutionLogoService::defaultDiskCacheDirectory()
{
    return QDir(AppPaths::appSupportDirectory()).filePath(QStringLiteral("InstitutionLogos"));
}

QFuture<std::optional<QImage>> InstitutionLogoService::loadLogo(const QString &address)
{
    if (!address.isEmpty()) {
        if (const QImage *cached = m_memoryCache.object(address))
            return QtFuture::makeReadyFuture(std::optional<QImage>(*cached));
    }
    if (m_failedURLs.contains(address))
        return QtFuture::makeReadyFuture(std::optional<QImage>());
    // An address has an entry here exactly while its download runs: wait adds it and the
    // continuation below takes it out.
    if (m_inFlight.contains(address))
        return wait(address);
    // Only web addresses: a catalog or matter file must not make us read local files or other schemes.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (address.isEmpty() || !url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Remembering a rejected address means that a repeat request stops at the failed check
        // above, without a second warning.
        m_failedURLs.insert(address);
        Logger::shared().warning(QStringLiteral("Invalid logo URL: ") + address);
        return QtFuture::makeReadyFuture(std::optional<QImage>());
    }
    // The waiter is registered before the download starts, so the outcome finds it and later
    // requests for the address join it.
    QFuture<std::optional<QImage>> waiting = wait(address);
    continueOnContext(this, download(url, QDir(m_diskCacheDirectory).filePath(logoCacheFileName(address))),
                      [this, address](const Outcome &outcome) {
                          // Every waiting caller applies the outcome, as each would have on its own.
                          for (const auto &waiter : m_inFlight.take(address)) {
                              // The entry has already left m_inFlight, and finish updates the
                              // cache or the failed set before the waiter is answered, so a caller
                              // that asks again at once sees the new state. With three callers, a
                              // failure is logged three times but stored once.
                              waiter->addResult(finish(outcome, address));
                              waiter->finish();
                          }
                      });
    return waiting;
}

QFuture<std::optional<QImage>> InstitutionLogoService::wait(const QString &address)
{
    auto waiter = std::make_shared<QPromise<std::optional<QImage>>>();
    waiter->start();
    // The index operator creates the list for the first caller, and that marks the address as
    // being downloaded.
    m_inFlight[address].append(waiter);
    return waiter->future();
}

QFuture<InstitutionLogoService::Outcome> InstitutionLogoService::download(const QUrl &url, const QString &diskFile)
{
    QFuture<std::optional<QImage>> fromDisk = m_background.run([diskFile] { return readDiskFile(diskFile); });
    auto outcome = std::make_shared<QPromise<Outcome>>();
    outcome->start();
    continueOnContext(this, fromDisk, [this, url, diskFile, outcome](const std::optional<QImage> &image) {
        // The fetch result is forwarded into the same promise, so loadLogo handles disk and
        // network images alike.
        if (!image)
            return forwardFuture(this, fetch(url, diskFile), outcome);
        outcome->addResult(Outcome{image, {}});
        outcome->finish();
    });
    return outcome->future();
}

// The shared promise is captured by the handlers and so lives until the reply, and then the
// decode, has finished. Each path through them adds one outcome and finishes the promise; a path
// that did not would leave the waiters pending.
QFuture<InstitutionLogoService::Outcome> InstitutionLogoService::fetch(const QUrl &url, const QString &diskFile)
{
    auto promise = std::make_shared<QPromise<Outcome>>();
    QFuture<Outcome> result = promise->future();
    promise->start();
    QNetworkReply *reply = m_network->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::finished, this, [this, reply, promise, diskFile] {
        // Deferred, because a reply must not be deleted directly inside its own finished signal.
        reply->deleteLater();
        const auto fail = [&promise](const QString &message) {
            promise->addResult(Outcome{std::nullopt, message});
            promise->finish();
        };
        // Tested first, as finish compares this exact text to keep a cancelled address out of the
        // failed set.
        if (reply->error() == QNetworkReply::OperationCanceledError)
            return fail(QStringLiteral("Cancelled"));
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Qt also reports an error for a status such as 404, so checking the status first gives
        // the short "HTTP 404" text. A failure without any response, such as an unknown host, has
        // no status and falls through to the error string.
        if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
            return fail(QStringLiteral("HTTP ") + QString::number(status.toInt()));
        if (reply->error() != QNetworkReply::NoError)
            return fail(reply->errorString());
        const QByteArray bytes = reply->readAll();
        QFuture<std::optional<QImage>> decoding = m_background.run([bytes] { return decode(bytes); });
        continueOnContext(this, decoding, [this, promise, bytes, diskFile](const std::optional<QImage> &image) {
            if (!image) {
                promise->addResult(Outcome{std::nullopt, QStringLiteral("The response was not a valid image")});
                promise->finish();
                return;
            }
            // Kept on disk for later launches; a failure to write only costs a download next time.
            m_background.run([bytes, diskFile] {
                QDir().mkpath(QFileInfo(diskFile).absolutePath());
                (void)writeFileAtomically(diskFile, bytes);
            });
            // The answer does not wait for the disk write started above. Only bytes that decoded
            // as an image get that far, so an error page sent with status 200 is not stored.
            promise->addResult(Outcome{image, {}});
            promise->finish();
        });
    });
    return result;
}

std::optional<QImage> InstitutionLogoService::finish(const Outcome &outcome, const QString &address)
{
    if (outcome.image) {
        m_memoryCache.insert(address, new QImage(*outcome.image));
        return outcome.image;
    }
    // Returns without marking the address, so a later request may try it again.
    if (outcome.failure == QLatin1String("Cancelled"))
        return std::nullopt;
    m_failedURLs.insert(address);
    Logger::shared().warning(QStringLiteral("Logo load failed for ") + address + QStringLiteral(": ")
                             + outcome.failure);
    return std::nullopt;
}

QFuture<std::optional<QImage>> InstitutionLogoService::loadFirstLogo(const QStringList &addresses)
{
    // A cached image further down the list beats an earlier address that would need loading: with
    // the first uncached and the second cached, the second is returned.
    for (const QString &address : addresses) {
        if (address.isEmpty())
            continue;
        if (const QImage *cached = m_memoryCache.object(address))
            return QtFuture::makeReadyFuture(std::optional<QImage>(*cached));
    }
    auto promise = std::make_shared<QPromise<std::optional<QImage>>>();
    promise->start();
    loadFrom(addresses, 0, promise);
    return promise->future();
}

// Each step starts the next from its continuation, so an address is tried only after the one
// before it gave no image. The list is captured by value because the caller's copy may be gone by
// then.
void InstitutionLogoService::loadFrom(const QStringList &addresses, qsizetype index,
                                      const std::shared_ptr<QPromise<std::optional<QImage>>> &promise)
{
    // Running out of addresses, or starting with an empty list, ends in an empty result and not an
    // error.
    if (index >= addresses.size()) {
        promise->addResult(std::optional<QImage>());
        promise->finish();
        return;
    }
    continueOnContext(this, loadLogo(addresses[index]),
                      [this, addresses, index, promise](const std::optional<QImage> &image) {
                          // A caller that gave up (cancelled the future) stops the cascade after the current address.
                          if (image || promise->isCanceled()) {
                              promise->addResult(image);
                              promise->finish();
                              return;
                          }
                          loadFrom(addresses, index + 1, promise);
                      });
}
