#include "notion/NotionRequest.h"

#include "notion/NotionId.h"

#include <QJsonDocument>

NotionRequest NotionRequest::make(Method method, const QString &path, std::optional<QJsonObject> body)
{
    NotionRequest request;
    request.method = method;
    request.path = path;
    request.body = std::move(body);
    return request;
}

tl::expected<NotionRequest, CRMError> NotionRequest::forObject(Method method, const QString &collection,
                                                               const QString &id, const QString &tail,
                                                               std::optional<QJsonObject> body)
{
    const auto checked = NotionId::checked(id);
    if (!checked)
        return tl::unexpected(checked.error());
    return make(method, QLatin1Char('/') + collection + QLatin1Char('/') + *checked + tail, std::move(body));
}

QByteArray NotionRequest::verb() const
{
    switch (method) {
    case Method::Get:
        return QByteArrayLiteral("GET");
    case Method::Post:
        return QByteArrayLiteral("POST");
    case Method::Patch:
        return QByteArrayLiteral("PATCH");
    }
    return {};
}

QByteArray NotionRequest::bodyBytes() const
{
    return body ? QJsonDocument(*body).toJson(QJsonDocument::Compact) : QByteArray();
}
