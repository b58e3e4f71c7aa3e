/*
 * Downloads the two reference-data files and replaces a cached copy when the download carries a
 * higher data version. A refresh either ends at once with false, because the last one is recent
 * enough, or starts two fetches that share one Run. The last reply to finish records the time and
 * completes the future with true, which therefore means that both requests have ended, not that a
 * file was replaced.
 */
#include "estatelib/DataRefreshService.h"

#include "estatelib/DataCachePaths.h"
#include "foundation/files/AtomicFile.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "foundation/time/Clock.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The top-level integer "dataVersion" of a JSON object, if it has one.
std::optional<qint64> dataVersion(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue version = document.object().value("dataVersion"_L1);
    if (!version.isDouble())
        return std::nullopt;
    const double number = version.toDouble();
    // 3.0 passes as 3 and 3.5 is refused. The limit lies just under 2^53, up to which a double
    // holds each whole number exactly.
    if (std::trunc(number) != number || std::abs(number) > 9.0e15)
        return std::nullopt;
    return version.toInteger();
}

} // namespace

// Shared by the reply handlers of one refresh. The starting count must equal the number of fetch
// calls in refresh: too high and the future never finishes, too low and it finishes early.
struct DataRefreshService::Run
{
    QPromise<bool> promise;
    int pending = 2;
};

QUrl DataRefreshService::defaultCPIURL(const QUrl &base)
{
    // The leading slash replaces the whole path of the base, so a base ending in "/app/" still
    // leads to "/data/" on the same host.
    return base.resolved(QUrl(u"/data/nsw.cpi-quarterly.json"_s));
}

QUrl DataRefreshService::defaultRBAURL(const QUrl &base)
{
    return base.resolved(QUrl(u"/data/nsw.rba-cash-rate.json"_s));
}

DataRefreshService::DataRefreshService(const QUrl &cpiUrl, const QUrl &rbaUrl, QNetworkAccessManager &network,
                                       UserDefaults &defaults, const Clock &clock, double cacheSeconds, QObject *parent)
    : QObject(parent), m_cpiUrl(cpiUrl), m_rbaUrl(rbaUrl), m_network(network), m_defaults(defaults), m_clock(clock),
      m_cacheSeconds(cacheSeconds)
{ }

DataRefreshService::~DataRefreshService()
{
    for (const QPointer<QNetworkReply> &reply : m_replies) {
        if (!reply)
            continue;
        // Disconnected first because abort emits finished, which would run the handler during
        // destruction. Dropping the handlers also releases their Run, and a QPromise destroyed
        // unfinished cancels its future.
        reply->disconnect(this);
        reply->abort();
        delete reply.data();
    }
}

// Version 5 replaces a cached 4, a cached copy without a readable version or no copy at all, but
// not a cached 5 or 6. A download whose version is missing or below 1 is refused whatever is
// cached.
bool DataRefreshService::acceptsDownload(const QByteArray &downloaded, const std::optional<QByteArray> &cached)
{
    const std::optional<qint64> version = dataVersion(downloaded);
    if (!version || *version < 1)
        return false;
    const std::optional<qint64> cachedVersion = cached ? dataVersion(*cached) : std::nullopt;
    return !cachedVersion || *cachedVersion < *version;
}

QFuture<bool> DataRefreshService::refresh(bool force)
{
    auto run = std::make_shared<Run>();
    run->promise.start();
    QFuture<bool> future = run->promise.future();
    if (!force) {
        const std::optional<QDateTime> last = m_defaults.dateTimeValue(UserDefaultKeys::estateDataLastRefresh.key());
        // With a cache time of 3600 seconds, a refresh 3599 seconds ago is recent enough and one
        // 3600 seconds ago is not.
        if (last && last->isValid() && double(last->msecsTo(m_clock.now())) / 1000.0 < m_cacheSeconds) {
            run->promise.addResult(false);
            run->promise.finish();
            return future;
        }
    }
    // DataCachePaths only builds names, so the folder is made before a handler writes into it.
    QDir().mkpath(DataCachePaths::directory());
    fetch(m_cpiUrl, DataCachePaths::cpiFile(), run);
    fetch(m_rbaUrl, DataCachePaths::rbaFile(), run);
    return future;
}

void DataRefreshService::fetch(const QUrl &url, const QString &cachedFile, const std::shared_ptr<Run> &run)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(15'000);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply *reply = m_network.get(request);
    m_replies.emplace_back(reply);
    UserDefaults &defaults = m_defaults;
    const Clock &clock = m_clock;
    // The defaults and the clock are captured by reference and must outlive the pending replies.
    connect(reply, &QNetworkReply::finished, this, [reply, cachedFile, run, &defaults, &clock] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status == 200) {
            const QByteArray downloaded = reply->readAll();
            std::optional<QByteArray> cached;
            QFile file(cachedFile);
            if (file.exists() && file.open(QIODevice::ReadOnly))
                cached = file.readAll();
            if (acceptsDownload(downloaded, cached))
                (void)writeFileAtomically(cachedFile, downloaded); // a failed write keeps the old copy
        }
        // Failed and refused downloads count down too, so one bad reply cannot keep the future
        // from finishing.
        if (--run->pending > 0)
            return;
        defaults.setDateTime(UserDefaultKeys::estateDataLastRefresh.key(), clock.now());
        run->promise.addResult(true);
        run->promise.finish();
    });
}
