#include "notion/NotionDatabaseProbe.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "foundation/network/ReplySizeLimit.h"
#include "notion/NotionId.h"
#include "notion/NotionTransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>

#include <memory>

NotionDatabaseProbe::NotionDatabaseProbe(const QUrl &baseUrl, QObject *parent)
    : QObject(parent), m_baseUrl(baseUrl), m_network(new QNetworkAccessManager(this))
{ }

NotionDatabaseProbe::~NotionDatabaseProbe() = default;

QFuture<NotionDatabaseProbeResult> NotionDatabaseProbe::probe(const QString &databaseId, const QString &token,
                                                              const QStringList &required)
{
    if (!NotionId::isValid(databaseId))
        return QtFuture::makeReadyFuture(NotionDatabaseProbeResult::failedWith(QString::fromUtf8(kNotAnId)));
    const QString path = QStringLiteral("/databases/") + databaseId;
    return chainOnContext(
        this, send(QByteArrayLiteral("GET"), path, token, {}),
        [this, path, token, required](const Answer &answer) -> QFuture<NotionDatabaseProbeResult> {
            if (!answer.arrived)
                return QtFuture::makeReadyFuture(NotionDatabaseProbeResult::failedWith(answer.error));
            NotionDatabaseProbeResult result = readDatabaseAnswer(answer.status, answer.body, required);
            if (result.outcome != NotionDatabaseProbeResult::Outcome::readable)
                return QtFuture::makeReadyFuture(result);
            const QByteArray query =
                QJsonDocument(QJsonObject{{QStringLiteral("page_size"), 1}}).toJson(QJsonDocument::Compact);
            return continueOnContext(
                this, send(QByteArrayLiteral("POST"), path + QStringLiteral("/query"), token, query),
                [result](const Answer &counted) mutable {
                    if (!counted.arrived)
                        Logger::shared().warning(QStringLiteral("Failed to query database count: ") + counted.error);
                    else
                        result.rows = rowIndication(counted.body);
                    return result;
                });
        });
}

NotionDatabaseProbeResult NotionDatabaseProbe::readDatabaseAnswer(int status, const QByteArray &body,
                                                                  const QStringList &required)
{
    using Outcome = NotionDatabaseProbeResult::Outcome;
    if (status == 401)
        return {Outcome::tokenRejected, QString::fromUtf8(kTokenRejected), {}, 0};
    if (status == 404)
        return NotionDatabaseProbeResult::failedWith(
            QStringLiteral("Database not found \u2014 in Notion, share the database with your integration"));
    if (status < 200 || status > 299)
        return NotionDatabaseProbeResult::failedWith(QStringLiteral("HTTP ") + QString::number(status)
                                                     + QStringLiteral(" \u2014 check your connection and retry"));
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue properties = document.object().value(QStringLiteral("properties"));
    if (!document.isObject() || !properties.isObject())
        return NotionDatabaseProbeResult::failedWith(QStringLiteral("Invalid response format"));
    // Notion sometimes carries a zero-width no-break space in a property's name.
    QStringList present = properties.toObject().keys();
    for (QString &name : present)
        name.remove(QChar(0xFEFF));
    NotionDatabaseProbeResult result{Outcome::readable, {}, {}, 0};
    for (const QString &name : required) {
        if (!present.contains(QString(name).remove(QChar(0xFEFF))))
            result.missing.append(name);
    }
    return result;
}

int NotionDatabaseProbe::rowIndication(const QByteArray &body)
{
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    const QJsonValue results = answer.value(QStringLiteral("results"));
    if (!results.isArray() || results.toArray().isEmpty())
        return 0;
    if (answer.value(QStringLiteral("has_more")).toBool())
        return -1;
    return int(results.toArray().size());
}

QFuture<NotionDatabaseProbe::Answer> NotionDatabaseProbe::send(const QByteArray &verb, const QString &path,
                                                               const QString &token, const QByteArray &body)
{
    QNetworkRequest request(QUrl(m_baseUrl.toString() + path));
    request.setTransferTimeout(int(std::chrono::milliseconds(kTimeout).count()));
    request.setRawHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8());
    request.setRawHeader(QByteArrayLiteral("Notion-Version"), QByteArray(NotionTransport::kNotionVersion));
    if (!body.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
    QNetworkReply *reply = body.isEmpty() ? m_network->sendCustomRequest(request, verb)
                                          : m_network->sendCustomRequest(request, verb, body);
    auto *sizeLimit = new ReplySizeLimit(reply, NotionTransport::kMaxAnswerBytes);
    auto promise = std::make_shared<QPromise<Answer>>();
    promise->start();
    connect(reply, &QNetworkReply::finished, this, [reply, sizeLimit, promise] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        QByteArray answerBody = sizeLimit->takeBody();
        if (sizeLimit->exceeded())
            promise->addResult(Answer{false, 0, {}, ReplySizeLimit::exceededText(QStringLiteral("Notion"))});
        else if (!status.isValid())
            promise->addResult(Answer{false, 0, {}, reply->errorString()});
        else
            promise->addResult(Answer{true, status.toInt(), std::move(answerBody), {}});
        promise->finish();
    });
    return promise->future();
}
