#include "address/JsonRequest.h"

#include "foundation/network/ReplySizeLimit.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>

#include <memory>

namespace JsonRequest {

QUrl appended(const QUrl &base, const QString &path)
{
    QUrl url(base);
    QString own = url.path();
    while (own.endsWith(QLatin1Char('/')))
        own.chop(1);
    url.setPath(own + path);
    return url;
}

QFuture<Answer> get(QNetworkAccessManager &network, const QUrl &url, const Options &options)
{
    auto promise = std::make_shared<QPromise<Answer>>();
    promise->start();
    QNetworkRequest request(url);
    request.setTransferTimeout(options.transferTimeoutMs);
    if (!options.userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, options.userAgent);
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    QNetworkReply *reply = network.get(request);
    auto *sizeLimit = new ReplySizeLimit(reply, options.maxBytes);
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, sizeLimit, promise, service = options.serviceName, limit = options.maxBytes] {
                         reply->deleteLater();
                         const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                         Answer answer;
                         answer.body = sizeLimit->takeBody();
                         if (sizeLimit->exceeded())
                             answer.failure = ReplySizeLimit::exceededText(service, limit);
                         else if (!status.isValid())
                             answer.failure = reply->errorString();
                         else
                             answer.status = status.toInt();
                         promise->addResult(answer);
                         promise->finish();
                     });
    return promise->future();
}

} // namespace JsonRequest
