/*
 * Loads two JSON lists, from local files or over HTTP, and joins them into one ScreeningDatasets
 * value, using copies on disk when either fetch fails. The service holds only its settings, a
 * cancellation token and a serial executor; datasets() copies what the work needs into a
 * ListLoader and runs it there. The loader checks the address first, then takes each list through
 * reading, parsing, verifying, decoding and caching. Failures travel up as expected values, and
 * the first one ends the fetch.
 */
#include "screening/CachedScreeningDataService.h"

#include "foundation/files/AtomicFile.h"
#include "foundation/logging/Logger.h"
#include "foundation/network/ReplySizeLimit.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/time/Clock.h"
#include "screening/ScreeningDataAddress.h"
#include "screening/ScreeningListAge.h"
#include "screening/ScreeningListFile.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QVariant>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString kSanctionsPath = u"data/sanctions.json"_s;
const QString kPEPPath = u"data/pep.json"_s;

// A list file with its entries decoded.
template <typename Dataset>
struct LoadedList
{
    ScreeningListFile file;
    Dataset dataset;
};

// Takes the file by value so that its text and its entries can leave together. The file is moved
// into the result only after the decoder has read `file.parsed`.
template <typename Dataset>
tl::expected<LoadedList<Dataset>, ScreeningError> decoded(ScreeningListFile file)
{
    auto dataset = Dataset::fromJson(file.parsed.object());
    if (!dataset)
        return tl::unexpected(
            ScreeningError::invalidData("dataset decode failed: "_L1 + dataset.error().description()));
    return LoadedList<Dataset>{std::move(file), std::move(*dataset)};
}

// The whole of one datasets() call, run on the service's serial thread: fetch both lists, else fall
// back to the cached ones.
class ListLoader final
{
public:
    ListLoader(QUrl baseUrl, QString cacheFolder, const Clock &clock, CancellationToken cancelled)
        : m_baseUrl(std::move(baseUrl)), m_cacheFolder(std::move(cacheFolder)), m_clock(clock),
          m_cancelled(std::move(cancelled))
    { }

    // A cancelled run returns its fetch failure at once, without touching the cache. Otherwise a
    // usable cached pair counts as success, and only its `fromCache` flag tells the caller what
    // happened.
    ScreeningResult<ScreeningDatasets> datasets()
    {
        ScreeningResult<ScreeningDatasets> fetched = fetchBoth();
        if (fetched || m_cancelled.isCancelled())
            return fetched;
        const ScreeningFailure failure = fetched.error();
        Logger::shared().warning("ScreeningDataService: fetch failed ("_L1 + failure.description()
                                 + u") — trying cache"_s);
        if (std::optional<ScreeningDatasets> cached = fromCache()) {
            Logger::shared().info(u"ScreeningDataService: using cached screening datasets (offline fallback)"_s);
            return *cached;
        }
        Logger::shared().error(u"ScreeningDataService: no cached screening data available"_s);
        // A failure of the screening kind, such as an HTTP 404, goes back unchanged. Other kinds,
        // such as a time-out, are wrapped as noDataAvailable with their description as the reason.
        if (failure.kind == ScreeningFailure::Kind::screening)
            return tl::unexpected(failure);
        return tl::unexpected(ScreeningFailure::of(ScreeningError::noDataAvailable(failure.description())));
    }

private:
    ScreeningResult<ScreeningDatasets> fetchBoth()
    {
        // Comes before anything is read, so a refused address costs no request. The refusal still
        // leads datasets() to the cache.
        if (const auto allowed = ScreeningDataAddress::check(m_baseUrl); !allowed)
            return tl::unexpected(ScreeningFailure::of(allowed.error()));
        auto sanctions = fetch<SanctionsDataset>(kSanctionsPath, ScreeningListKind::sanctions);
        if (!sanctions)
            return tl::unexpected(sanctions.error());
        // The new sanctions list has been handed to the cache by now. If this fetch fails, the
        // fallback can therefore pair that new copy with a PEP copy stored earlier.
        auto pep = fetch<PEPDataset>(kPEPPath, ScreeningListKind::pep);
        if (!pep)
            return tl::unexpected(pep.error());
        return assembled(*sanctions, *pep, false);
    }

    // Downloads (or reads) one list, checks it and, once its entries decode, caches it.
    template <typename Dataset>
    ScreeningResult<LoadedList<Dataset>> fetch(const QString &path, ScreeningListKind kind)
    {
        const QUrl url = ScreeningDataAddress::listUrl(m_baseUrl, path);
        Logger::shared().info("ScreeningDataService: fetching "_L1 + screeningListKindText(kind) + " dataset from "_L1
                              + url.toString());
        const ScreeningResult<QByteArray> bytes = url.isLocalFile() ? readLocal(url) : download(url);
        if (!bytes)
            return tl::unexpected(bytes.error());
        auto file = ScreeningListFile::parse(kind, *bytes);
        if (!file)
            return tl::unexpected(ScreeningFailure::of(file.error()));
        // Lists are verified only on the way in. cached() does not repeat this, so the check has
        // to stay ahead of writeCache().
        if (const auto verified = file->verify(); !verified)
            return tl::unexpected(ScreeningFailure::of(verified.error()));
        // A list that reads but does not decode never replaces the last good copy: the fallback
        // then still has one to serve.
        auto loaded = decoded<Dataset>(std::move(*file));
        if (!loaded)
            return tl::unexpected(ScreeningFailure::of(loaded.error()));
        // A failed write is only logged, so the list just fetched is still returned.
        writeCache(loaded->file);
        return std::move(*loaded);
    }

    ScreeningResult<QByteArray> readLocal(const QUrl &url) const
    {
        QFile file(url.toLocalFile());
        // A missing local file is reported as HTTP 404, giving the same error as a list missing
        // from a web server.
        if (!file.exists())
            return tl::unexpected(ScreeningFailure::of(httpStatusError(404, url)));
        if (!file.open(QIODevice::ReadOnly))
            return tl::unexpected(
                ScreeningFailure::transfer("could not read "_L1 + file.fileName() + ": "_L1 + file.errorString()));
        // Checked before readAll(), so the contents of an oversized file are not loaded. A file of
        // exactly 64 * 1024 * 1024 = 67108864 bytes still passes.
        if (file.size() > CachedScreeningDataService::kMaxListBytes)
            return tl::unexpected(ScreeningFailure::transfer(tooLargeText(url)));
        return file.readAll();
    }

    ScreeningResult<QByteArray> download(const QUrl &url) const
    {
        // This thread runs no event loop of its own: the request runs in one made for it here.
        QNetworkAccessManager network;
        // Redirects are followed, except from https down to http.
        network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkRequest request(url);
        request.setTransferTimeout(int(std::chrono::milliseconds(CachedScreeningDataService::kRequestTimeout).count()));
        request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
        // Declared after `network`, so the reply is deleted before the manager that made it.
        const std::unique_ptr<QNetworkReply> reply(network.get(request));
        auto *sizeLimit = new ReplySizeLimit(reply.get(), CachedScreeningDataService::kMaxListBytes);

        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        bool timedOut = false;
        // The transfer timeout starts again whenever bytes move, so a slow trickle could outlast
        // it indefinitely. This timer bounds the whole download, and the flag lets the checks
        // below tell its abort from others.
        QTimer overall;
        overall.setSingleShot(true);
        QObject::connect(&overall, &QTimer::timeout, &loop, [&timedOut, &reply] {
            timedOut = true;
            reply->abort();
        });
        overall.start(CachedScreeningDataService::kDownloadTimeout);
        QNetworkReply *const inFlight = reply.get();
        // The token can be cancelled from another thread, while the reply may be used only on its
        // own. The abort is therefore queued to the reply's thread. Being declared last, the
        // subscription ends before the reply it points at is deleted.
        const CancellationToken::Subscription cancel = m_cancelled.subscribe([inFlight] {
            QMetaObject::invokeMethod(
                inFlight, [inFlight] { inFlight->abort(); }, Qt::QueuedConnection);
        });
        // quit() has no effect on a loop that is not running yet, so a reply that has already
        // finished must not enter it.
        if (!reply->isFinished())
            loop.exec();

        // The order of these checks matters: an aborted reply also carries a network error, so the
        // size limit and the time-out are asked about first to keep their clearer messages.
        if (sizeLimit->exceeded())
            return tl::unexpected(ScreeningFailure::transfer(tooLargeText(url)));
        if (timedOut)
            return tl::unexpected(ScreeningFailure::transfer(u"The request timed out."_s));
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Asked before the reply's own error, which Qt also sets for 4xx and 5xx answers, so that
        // the failure names the status: 404 gives "HTTP 404 for" and the address.
        if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
            return tl::unexpected(ScreeningFailure::of(httpStatusError(status.toInt(), url)));
        if (reply->error() != QNetworkReply::NoError)
            return tl::unexpected(ScreeningFailure::transfer(reply->errorString()));
        // A reply with neither an error nor a status is still refused; -1 fills the status's place
        // in the text.
        if (!status.isValid())
            return tl::unexpected(ScreeningFailure::of(httpStatusError(-1, url)));
        return sizeLimit->takeBody();
    }

    static ScreeningError httpStatusError(int status, const QUrl &url)
    {
        return ScreeningError::invalidData("HTTP "_L1 + QString::number(status) + " for "_L1 + url.toString());
    }

    // The limit is shown in whole megabytes: 67108864 / (1024 * 1024) = 64.
    static QString tooLargeText(const QUrl &url)
    {
        return url.toString() + " is larger than "_L1
            + QString::number(CachedScreeningDataService::kMaxListBytes / (1024 * 1024)) + " MB and was not read"_L1;
    }

    void writeCache(const ScreeningListFile &file) const
    {
        // cached() builds the same path from the list's kind, so the two must change together.
        const QString path = QDir(m_cacheFolder).filePath(screeningListKindText(file.kind) + ".json"_L1);
        tl::expected<void, UserFacingError> written;
        if (!QDir().mkpath(m_cacheFolder))
            written = tl::unexpected(UserFacingError{"could not create the folder "_L1 + m_cacheFolder, {}});
        else
            written = writeFileAtomically(path, file.data);
        if (!written)
            Logger::shared().warning("ScreeningDataService: failed to write cache: "_L1 + written.error().message);
    }

    // A missing file, a parse failure and a decode failure all give none, because fromCache()
    // needs to know only whether there is a usable copy.
    template <typename Dataset>
    std::optional<LoadedList<Dataset>> cached(ScreeningListKind kind) const
    {
        QFile file(QDir(m_cacheFolder).filePath(screeningListKindText(kind) + ".json"_L1));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        auto parsed = ScreeningListFile::parse(kind, file.readAll());
        if (!parsed)
            return std::nullopt;
        auto loaded = decoded<Dataset>(std::move(*parsed));
        return loaded ? std::optional<LoadedList<Dataset>>(std::move(*loaded)) : std::nullopt;
    }

    // Both cached lists, as they were stored (not checked again).
    std::optional<ScreeningDatasets> fromCache() const
    {
        const auto sanctions = cached<SanctionsDataset>(ScreeningListKind::sanctions);
        if (!sanctions)
            return std::nullopt;
        const auto pep = cached<PEPDataset>(ScreeningListKind::pep);
        if (!pep)
            return std::nullopt;
        return assembled(*sanctions, *pep, true);
    }

    // The digests passed on are the ones the files declare; nothing is computed here.
    ScreeningDatasets assembled(const LoadedList<SanctionsDataset> &sanctions, const LoadedList<PEPDataset> &pep,
                                bool fromCache) const
    {
        ScreeningDatasets datasets;
        datasets.sanctions = sanctions.dataset;
        datasets.pep = pep.dataset;
        datasets.sanctionsRawJSON = sanctions.file.json;
        datasets.pepRawJSON = pep.file.json;
        datasets.sanctionsSHA256 = sanctions.file.declaredSHA256;
        datasets.pepSHA256 = pep.file.declaredSHA256;
        datasets.fromCache = fromCache;
        // Age is classified against the clock at this moment, so a cached pair is judged anew on
        // each load.
        datasets.staleness =
            ScreeningListAge::classify({sanctions.file.lastUpdated, pep.file.lastUpdated}, m_clock.now());
        return datasets;
    }

    const QUrl m_baseUrl;
    const QString m_cacheFolder;
    const Clock &m_clock;
    const CancellationToken m_cancelled;
};

} // namespace

CachedScreeningDataService::CachedScreeningDataService(QUrl baseUrl, QString cacheFolder, const Clock &clock)
    : m_baseUrl(std::move(baseUrl)), m_cacheFolder(std::move(cacheFolder)), m_clock(clock)
{ }

CachedScreeningDataService::~CachedScreeningDataService()
{
    // Cancelling has to come before waiting, or the destructor could block for the rest of the
    // downloads.
    m_cancelled.cancel();
    m_serial.waitForDone();
}

std::shared_ptr<CachedScreeningDataService> CachedScreeningDataService::makeDefault(
    const ConfigurationService &configuration, const Clock &clock)
{
    return std::make_shared<CachedScreeningDataService>(
        ScreeningDataAddress::baseUrl(configuration.screeningDataBaseURL()),
        QDir(configuration.applicationSupportDirectory()).filePath(u"Screening"_s), clock);
}

// Returns at once with a future. Calls on one service run one after another, so their cache writes
// do not overlap.
QFuture<ScreeningResult<ScreeningDatasets>> CachedScreeningDataService::datasets()
{
    // The work holds copies and the clock, which outlives every service; never this object.
    return m_serial.run(
        [loader = ListLoader(m_baseUrl, m_cacheFolder, m_clock, m_cancelled)]() mutable { return loader.datasets(); });
}
