#include "dashboard/ProcessingFeedService.h"

#include "dashboard/ProcessingFeeds.h"
#include "foundation/logging/Logger.h"
#include "foundation/network/ReplySizeLimit.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/testcontrol/TestBaseUrl.h"
#include "foundation/time/Clock.h"
#include "foundation/viewmodel/AssignAndNotify.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVariant>

#include <utility>

ProcessingFeedService::ProcessingFeedService(const char *fileName, const char *failurePrefix, const Services &services,
                                             Options options, QObject *parent)
    : QObject(parent), m_fileName(fileName), m_failurePrefix(failurePrefix), m_configuration(services.configuration),
      m_clock(services.clock),
      // A refused test base comes back empty (and is logged): the configured base serves then.
      m_testBaseUrl(TestBaseUrl::choose(options.testBaseUrl,
                                        TestBaseUrl::isTestRun(options.launchFlags, options.unitTestHost), QUrl(),
                                        QStringLiteral("processing feeds"))),
      m_network(new QNetworkAccessManager(this))
{
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

// The network access manager goes with this object and aborts a request in flight; its waiting
// callers' futures end then.
ProcessingFeedService::~ProcessingFeedService() = default;

tl::expected<QUrl, QString> ProcessingFeedService::endpointURL() const
{
    QUrl base;
    if (!m_testBaseUrl.isEmpty()) {
        base = m_testBaseUrl;
    } else {
        base = QUrl(m_configuration.processingFeedsBaseURL());
        if (!base.isValid() || base.scheme() != QLatin1String("https") || base.host().isEmpty() || base.hasQuery()
            || base.hasFragment())
            return tl::unexpected(QStringLiteral("the processing feeds address is not an https web address: ")
                                  + m_configuration.processingFeedsBaseURL());
    }
    QString path = base.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    base.setPath(path + QLatin1String(m_fileName));
    return base;
}

QFuture<void> ProcessingFeedService::fetchIfNeeded()
{
    if (m_running)
        return m_running->future();
    if (m_lastFetchDate && m_lastFetchDate->secsTo(m_clock.now()) < kCacheTTL.count())
        return QtFuture::makeReadyFuture();

    m_running = std::make_shared<QPromise<void>>();
    m_running->start();
    const QFuture<void> fetched = m_running->future();
    assignAndNotify(*this, m_isLoading, true, &ProcessingFeedService::isLoadingChanged);

    const tl::expected<QUrl, QString> url = endpointURL();
    if (!url) {
        finishFetch(tl::unexpected(url.error()));
        return fetched;
    }
    QNetworkRequest request(*url);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    QNetworkReply *reply = m_network->get(request);
    auto *sizeLimit = new ReplySizeLimit(reply, kMaxFeedBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply, sizeLimit] {
        reply->deleteLater();
        const QByteArray body = sizeLimit->takeBody();
        if (sizeLimit->exceeded())
            finishFetch(tl::unexpected(ReplySizeLimit::exceededText(QStringLiteral("the feed"), kMaxFeedBytes)));
        // Whatever body an answer carries is decoded, whatever its status; no answer is a failure.
        else if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            finishFetch(tl::unexpected(reply->errorString()));
        else
            finishFetch(body);
    });
    return fetched;
}

void ProcessingFeedService::finishFetch(const tl::expected<QByteArray, QString> &body)
{
    const tl::expected<QString, QString> updated = body ? take(*body) : tl::unexpected(body.error());
    if (updated) {
        assignAndNotify(*this, m_updatedDate, ProcessingFeeds::parseUpdated(*updated),
                        &ProcessingFeedService::updatedDateChanged);
        assignAndNotify(*this, m_hasFetched, true, &ProcessingFeedService::hasFetchedChanged);
        assignAndNotify(*this, m_lastFetchDate, std::optional<QDateTime>(m_clock.now()),
                        &ProcessingFeedService::lastFetchDateChanged);
    } else {
        Logger::shared().warning(QLatin1String(m_failurePrefix) + updated.error());
    }
    assignAndNotify(*this, m_isLoading, false, &ProcessingFeedService::isLoadingChanged);
    const std::shared_ptr<QPromise<void>> running = std::exchange(m_running, nullptr);
    running->finish();
}
